// Result inputs of a section element: what a section line computes results
// for (a Glaser EN ISO 13788 assessment, a Glaser assessment from the
// simulation, samples along the line). The query by identifier serves as a
// conversion to the subclass that tests the kind first: each class answers
// its own identifier, and the subclasses also the base's, with a plain
// pointer to itself as the asked class.
//
// Their data and archive items are filled in by the results subsystem; the
// classes, identifiers and export keys here are the file format's.
#pragma once

#include <boost/serialization/access.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>

#include "engine/core/forward_decls.h"
#include "engine/heat_conduction_2d/interfaces.h"

namespace ci::heat_conduction_2d {

class SectionElementResultsInput : public ci::i_unknown_t {
 public:
  static constexpr interface_id_t iid = make_interface_id("{9f480b29-753d-4ced-b155-3283448c1860}");

  SectionElementResultsInput() = default;
  ~SectionElementResultsInput() override = default;

  // Result variable: SectionElementResultsInput*.
  bool query_interface(const interface_id_t& id, void* result) override {
    if (id != iid) return false;
    *static_cast<SectionElementResultsInput**>(result) = this;
    return true;
  }

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

namespace detail {
// Answers the base's identifier and the class's own one.
template <class Derived>
bool query_results_input(Derived* self, const interface_id_t& id, void* result) {
  if (id == Derived::iid) {
    *static_cast<Derived**>(result) = self;
    return true;
  }
  if (id == SectionElementResultsInput::iid) {
    *static_cast<SectionElementResultsInput**>(result) = self;
    return true;
  }
  return false;
}
}  // namespace detail

class SectionElementResultsInputGlaser13788 : public SectionElementResultsInput {
 public:
  static constexpr interface_id_t iid = make_interface_id("{68f80e63-433e-4b99-8cfe-14246e8b0373}");
  bool query_interface(const interface_id_t& id, void* result) override {
    return detail::query_results_input(this, id, result);
  }

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar& boost::serialization::make_nvp("base", boost::serialization::base_object<SectionElementResultsInput>(*this));
  }
};

class SectionElementResultsInputGlaserSimulation : public SectionElementResultsInput {
 public:
  static constexpr interface_id_t iid = make_interface_id("{3a84ca17-bb3d-4920-8765-e4357f05c86d}");
  bool query_interface(const interface_id_t& id, void* result) override {
    return detail::query_results_input(this, id, result);
  }

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar& boost::serialization::make_nvp("base", boost::serialization::base_object<SectionElementResultsInput>(*this));
  }
};

class SectionElementResultsInputSample : public SectionElementResultsInput {
 public:
  static constexpr interface_id_t iid = make_interface_id("{3c78d769-14c7-4abd-baa3-8e3b3977bab0}");
  bool query_interface(const interface_id_t& id, void* result) override {
    return detail::query_results_input(this, id, result);
  }

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar& boost::serialization::make_nvp("base", boost::serialization::base_object<SectionElementResultsInput>(*this));
  }
};

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SectionElementResultsInput, "ci_heat_conduction_2d_seri")
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SectionElementResultsInputGlaser13788,
                        "ci_heat_conduction_2d_seri_glaser_13788")
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SectionElementResultsInputGlaserSimulation,
                        "ci_heat_conduction_2d_seri_glaser_simulation")
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SectionElementResultsInputSample, "ci_heat_conduction_2d_seri_sample")

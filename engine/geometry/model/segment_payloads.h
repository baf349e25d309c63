// Segment and cycle payloads of the heat-conduction graphs: an arch of the
// areas graph may carry its own material, an arch of the boundary graph
// also a boundary condition, and the elements graph carries element values.
// All are values; area and boundary segments share their material through a
// reference-counted pointer (a copy holds the same material object).
#pragma once

#include <stdexcept>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/core/math/vec.h"
#include "engine/geometry/base_vertex.h"
#include "engine/geometry/model/material.h"
#include "engine/core/math/vec_archive.h"
#include "engine/geometry/segment2d.h"

namespace ci::heat_conduction_2d {

namespace detail {
// Payload classes read their own versions and older ones only.
inline void check_payload_version(unsigned int version) {
  if (version > 1) throw std::runtime_error("Obsolete software");
}
}  // namespace detail

template <typename T, typename P>
class AreaSegment : public ci::geometry::Segment2D<T, P> {
 public:
  using segment_type = ci::geometry::Segment2D<T, P>;

  // The segment's own material; null when the segment has none.
  boost::shared_ptr<Material> material;

  AreaSegment() = default;
  AreaSegment(const AreaSegment&) = default;
  AreaSegment& operator=(const AreaSegment&) = default;
  ~AreaSegment() override = default;

  virtual bool HasMaterial() const { return material != nullptr; }

  // Class version 0. The material goes through Boost's shared-pointer form:
  // a material shared by several segments is stored once and comes back as
  // one shared object.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    detail::check_payload_version(version);
    ar & boost::serialization::make_nvp("segment2D", boost::serialization::base_object<segment_type>(*this));
    ar & boost::serialization::make_nvp("material", material);
  }
};

template <typename T, typename P>
class BoundarySegment : public AreaSegment<T, P> {
 public:
  int boundaryID = -1;  // the segment's boundary condition; -1 none

  BoundarySegment() = default;
  BoundarySegment(const BoundarySegment&) = default;
  BoundarySegment& operator=(const BoundarySegment&) = default;
  // Segment values and shared material of an areas-graph segment, no boundary.
  explicit BoundarySegment(const AreaSegment<T, P>& area) : AreaSegment<T, P>(area) {}
  ~BoundarySegment() override = default;

  // Class version 1.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    detail::check_payload_version(version);
    ar & boost::serialization::make_nvp("areaSegment", boost::serialization::base_object<AreaSegment<T, P>>(*this));
    ar & boost::serialization::make_nvp("boundaryID", boundaryID);
  }
};

template <typename T, typename P>
class ElementSegment : public ci::geometry::Segment2D<T, P> {
 public:
  using segment_type = ci::geometry::Segment2D<T, P>;

  // Set and read by the elements editor; copied with the segment, not stored.
  float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};

  ElementSegment() = default;
  ElementSegment(const ElementSegment&) = default;
  ElementSegment& operator=(const ElementSegment&) = default;
  ~ElementSegment() override = default;

  // Class version 1.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    detail::check_payload_version(version);
    ar & boost::serialization::make_nvp("segment2D", boost::serialization::base_object<segment_type>(*this));
  }
};

// Cycle data of an elements graph.
class Element {
 public:
  int value = 0;

  Element() = default;
  explicit Element(int v) : value(v) {}
  Element(const Element&) = default;
  Element& operator=(const Element&) = default;
  virtual ~Element() = default;

  friend bool operator==(const Element& a, const Element& b) { return a.value == b.value; }
  friend bool operator!=(const Element& a, const Element& b) { return !(a == b); }

  // Class version 1: the value alone, as an enumeration would be written.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    detail::check_payload_version(version);
    ar & value;
  }
};

// The instances the project's graphs use.
using AreaSegment2d = AreaSegment<double, ci::math::vec2<double>>;
using BoundarySegment2d = BoundarySegment<double, ci::math::vec2<double>>;
using ElementSegment2d = ElementSegment<double, ci::math::vec2<double>>;
using BaseVertex2d = BaseVertex<ci::math::vec2<double>>;

}  // namespace ci::heat_conduction_2d

namespace boost::serialization {

template <typename T, typename P>
struct version<ci::heat_conduction_2d::BoundarySegment<T, P>> {
  typedef mpl::int_<1> type;
  typedef mpl::integral_c_tag tag;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};

template <typename T, typename P>
struct version<ci::heat_conduction_2d::ElementSegment<T, P>> {
  typedef mpl::int_<1> type;
  typedef mpl::integral_c_tag tag;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};

}  // namespace boost::serialization

BOOST_CLASS_VERSION(ci::heat_conduction_2d::Element, 1)

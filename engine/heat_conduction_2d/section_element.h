// A section line of the drawing with its result inputs. The class, its
// export key and its default construction are the file format's; its data
// and archive items are filled in by the results subsystem.
#pragma once

#include <boost/serialization/access.hpp>
#include <boost/serialization/export.hpp>

namespace ci::heat_conduction_2d {

class SectionElement {
 public:
  SectionElement() = default;
  virtual ~SectionElement() = default;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {}
};

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::SectionElement, "ci_heat_conduction_2d_section_element")

// Archive form of the section element, class version 1 (files of version 0
// hold the same items).
#include <boost/serialization/nvp.hpp>
#include <stdexcept>
#include <utility>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/math/vec_archive.h"
#include "engine/core/registry/value_registry.h"
#include "engine/heat_conduction_2d/section_element.h"

namespace ci::heat_conduction_2d {

using boost::serialization::make_nvp;

template <class Archive>
void SectionElement::serialize(Archive& ar, const unsigned int version) {
  if constexpr (Archive::is_saving::value) {
    ar& make_nvp("v1", v1);
    ar& make_nvp("v2", v2);
    ar& make_nvp("width", width);
    ar& make_nvp("length_offset", length_offset);
    ar& make_nvp("width_offset", width_offset);
    ar& make_nvp("parameter_map", parameter_map);
  } else {
    if (version > 1) throw std::runtime_error("Obsolete software");
    // Everything is read before anything changes: a damaged file leaves the
    // element as it was.
    point a, b;
    double w = 0.0, lo = 0.0, wo = 0.0;
    ci::ParameterMap map;
    ar& make_nvp("v1", a);
    ar& make_nvp("v2", b);
    ar& make_nvp("width", w);
    ar& make_nvp("length_offset", lo);
    ar& make_nvp("width_offset", wo);
    ar& make_nvp("parameter_map", map);
    v1 = a;
    v2 = b;
    width = w;
    length_offset = lo;
    width_offset = wo;
    parameter_map = std::move(map);
    // The map is tracked: later references in the file mean this one.
    ar.reset_object_address(&parameter_map, &map);
  }
}

template void SectionElement::serialize(archive::text_oarchive&, const unsigned int);
template void SectionElement::serialize(archive::text_iarchive&, const unsigned int);
template void SectionElement::serialize(archive::binary_oarchive&, const unsigned int);
template void SectionElement::serialize(archive::binary_iarchive&, const unsigned int);

}  // namespace ci::heat_conduction_2d

// In this file because it is referenced (the explicit instantiations above):
// an export in an otherwise unreferenced object of a static library is
// dropped by the linker, and loading through a pointer then fails.
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::SectionElement)

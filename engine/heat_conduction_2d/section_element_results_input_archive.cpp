// Archive forms of the results inputs. Each class has its own version
// history, which is the files' compatibility contract; a kind writes its
// common part first, under "section_element_results_input".
//
// Common part (4):   0  start_boundary .. result_type
//                    2  + print_size, materials_params
//                    3  + result as wide text
//                    4  result as UTF-8
// Monthly (5):       0  temperatures .. worst_month
//                    2  + print_month, width_type, label_type
//                    3  + condensation_maximum_month
//                    4  + condensation_unit as wide text
//                    5  condensation_unit as UTF-8
// At simulation (3): 0, 1  temperatures .. the two print options, unit wide
//                    2  condensation_unit as UTF-8
//                    3  + month (older files: kGlaserMonthNotStored)
// Sample (1):        samples
//
// Their numbers are results: one a calculation could not give may be stored
// as it came (materials, stored by value, keep to their own rule).
// A newer version throws "Obsolete software" before anything is read. Objects
// are read in place: pointer loads (the only way files hold them) read into a
// fresh object that a failed load discards.
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <stdexcept>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/math/vec_archive.h"
#include "engine/core/registry/value_registry.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace ci::heat_conduction_2d {

using boost::serialization::make_nvp;

namespace {

void check_version(unsigned int version, unsigned int newest) {
  if (version > newest) throw std::runtime_error("Obsolete software");
}

// A wide field written as UTF-8 text from `utf8_from` on, as wide text before.
template <class Archive>
void wide_item(Archive& ar, const char* key, std::wstring& text, unsigned int version, unsigned int utf8_from) {
  if constexpr (Archive::is_saving::value) {
    const std::string utf8 = wide_to_utf8(text);
    ar << make_nvp(key, utf8);
  } else if (version >= utf8_from) {
    std::string utf8;
    ar >> make_nvp(key, utf8);
    text = utf8_to_wide(utf8);
  } else {
    ar >> make_nvp(key, text);
  }
}

template <class Archive, class Self>
void common_part(Archive& ar, Self& self) {
  ar& make_nvp("section_element_results_input", boost::serialization::base_object<SectionElementResultsInput>(self));
}

}  // namespace

template <class Archive>
void SectionElementResultsInput::serialize(Archive& ar, const unsigned int version) {
  // Boost's own archives, registered by the headers, never reach here; not
  // instantiating for them keeps the materials' archive code to ours.
  if constexpr (!ci::is_portable_archive_v<Archive>) {
    throw std::logic_error("results inputs are archived only through the portable archives");
  } else {
    if constexpr (Archive::is_loading::value) check_version(version, 4);
    const archive::non_finite_scope results(ar, archive::non_finite_numbers::allowed);
    ar& make_nvp("start_boundary", start_boundary);
    ar& make_nvp("end_boundary", end_boundary);
    ar& make_nvp("start", start);
    ar& make_nvp("end", end);
    ar& make_nvp("thicknesses", thicknesses);
    ar& make_nvp("extremities", extremities);
    ar& make_nvp("resistances", resistances);
    ar& make_nvp("vapour_diffusions", vapour_diffusions);
    ar& make_nvp("widths", widths);
    ar& make_nvp("materials", materials);
    ar& make_nvp("result_type", result_type);
    if (version >= 2) {
      ar& make_nvp("print_size", print_size);
      ar& make_nvp("materials_params", materials_params);
    }
    if (version >= 3) wide_item(ar, "result", result, version, 4);
  }
}

template <class Archive>
void SectionElementResultsInputGlaser13788::serialize(Archive& ar, const unsigned int version) {
  if constexpr (Archive::is_loading::value) check_version(version, 5);
  const archive::non_finite_scope results(ar, archive::non_finite_numbers::allowed);
  common_part(ar, *this);
  ar& make_nvp("temperatures", temperatures);
  ar& make_nvp("pressures", pressures);
  ar& make_nvp("intersected_pressures", intersected_pressures);
  ar& make_nvp("humidity_produced", humidity_produced);
  ar& make_nvp("humidity_content", humidity_content);
  ar& make_nvp("per_month_humidity_content", per_month_humidity_content);
  ar& make_nvp("relative_widths", relative_widths);
  ar& make_nvp("condensation_balance", condensation_balance);
  ar& make_nvp("condensation_maximum", condensation_maximum);
  ar& make_nvp("total_condensation", total_condensation);
  ar& make_nvp("maximum_condensation", maximum_condensation);
  ar& make_nvp("start_month", start_month);
  ar& make_nvp("evaporation_month", evaporation_month);
  ar& make_nvp("worst_month", worst_month);
  if (version >= 2) {
    ar& make_nvp("print_month", print_month);
    ar& make_nvp("width_type", width_type);
    ar& make_nvp("label_type", label_type);
  }
  if (version >= 3) ar& make_nvp("condensation_maximum_month", condensation_maximum_month);
  if (version >= 4) wide_item(ar, "condensation_unit", condensation_unit, version, 5);
}

template <class Archive>
void SectionElementResultsInputGlaserSimulation::serialize(Archive& ar, const unsigned int version) {
  if constexpr (Archive::is_loading::value) check_version(version, 3);
  const archive::non_finite_scope results(ar, archive::non_finite_numbers::allowed);
  common_part(ar, *this);
  ar& make_nvp("temperatures", temperatures);
  ar& make_nvp("pressures", pressures);
  ar& make_nvp("intersected_pressures", intersected_pressures);
  ar& make_nvp("humidity_content", humidity_content);
  ar& make_nvp("relative_widths", relative_widths);
  ar& make_nvp("total_condensation", total_condensation);
  ar& make_nvp("maximum_condensation", maximum_condensation);
  // The two enumerations have no keys in the files.
  ar& width_type;
  ar& label_type;
  wide_item(ar, "condensation_unit", condensation_unit, version, 2);
  if (version >= 3) {
    ar& make_nvp("month", month);
  } else if constexpr (Archive::is_loading::value) {
    month = kGlaserMonthNotStored;
  }
}

template <class Archive>
void SectionElementResultsInputSample::serialize(Archive& ar, const unsigned int version) {
  if constexpr (Archive::is_loading::value) check_version(version, 1);
  const archive::non_finite_scope results(ar, archive::non_finite_numbers::allowed);
  common_part(ar, *this);
  ar& make_nvp("samples", samples);
}

#define CI_SERI_INSTANTIATE(Class)                                               \
  template void Class::serialize(archive::text_oarchive&, const unsigned int);   \
  template void Class::serialize(archive::text_iarchive&, const unsigned int);   \
  template void Class::serialize(archive::binary_oarchive&, const unsigned int); \
  template void Class::serialize(archive::binary_iarchive&, const unsigned int);

CI_SERI_INSTANTIATE(SectionElementResultsInput)
CI_SERI_INSTANTIATE(SectionElementResultsInputGlaser13788)
CI_SERI_INSTANTIATE(SectionElementResultsInputGlaserSimulation)
CI_SERI_INSTANTIATE(SectionElementResultsInputSample)
#undef CI_SERI_INSTANTIATE

}  // namespace ci::heat_conduction_2d

// In this file because it is referenced (the explicit instantiations above):
// an export in an otherwise unreferenced object of a static library is
// dropped by the linker, and loading through a pointer then fails.
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::SectionElementResultsInput)
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::SectionElementResultsInputGlaser13788)
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::SectionElementResultsInputGlaserSimulation)
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::SectionElementResultsInputSample)

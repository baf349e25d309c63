// Archive form of the material. The class version history is the files'
// compatibility contract: every earlier version must keep loading.
//   <= 1  name as wide text, no layer thickness
//      2  + layer_thickness
//      3  + a specific-heat slot (read and dropped; specificThermalCapacity rules)
//      4  + cavity_heat_transmission
//      5  + notes as wide text
//      6  name as UTF-8
//      7  notes as UTF-8
//      8  + constant_conductivity and the two conductivity curves
#include "engine/core/archive/portable_archives.h"

#include "engine/geometry/model/material.h"

#include <stdexcept>
#include <utility>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include "engine/core/text_codec.h"
#include "engine/core/math/vec_archive.h"

namespace ci::heat_conduction_2d {

using boost::serialization::make_nvp;

namespace {

const bool named = (ci::archive::name_record<Material>("a material"), true);

}  // namespace

template <class Archive>
void Material::save(Archive& ar, const unsigned int /*version*/) const {
  const ci::archive::non_finite_scope numbers(ar, ci::archive::non_finite_numbers::refused);
  // Boost writes the three kinds as enumerations, which are plain ints.
  ar << type;
  ar << cavity_type;
  ar << flow_direction;
  const std::string name_utf8 = wide_to_utf8(name);
  ar << make_nvp("name", name_utf8);
  ar << make_nvp("conductivity", conductivity);
  ar << make_nvp("isotropic", isotropic);
  ar << make_nvp("constant_conductivity", constant_conductivity);
  ar << make_nvp("dy_conductivity_x", dy_conductivity_x);
  ar << make_nvp("dy_conductivity_y", dy_conductivity_y);
  ar << make_nvp("emissivity", emissivity);
  ar << make_nvp("vapourDiffusion", vapourDiffusion);
  ar << make_nvp("volumetricMass", volumetricMass);
  ar << make_nvp("dynamicViscosity", dynamicViscosity);
  ar << make_nvp("gasConductivity", gasConductivity);
  ar << make_nvp("specificThermalCapacity", specificThermalCapacity);
  ar << make_nvp("color", color);
  ar << make_nvp("textureLibraryID", textureLibraryID);
  ar << make_nvp("textureID", textureID);
  ar << make_nvp("textureSize", textureSize);
  ar << make_nvp("thickness", thickness);
  ar << make_nvp("layer_thickness", layer_thickness);
  // Kept for readers of version 3 to 7, which expect a value here.
  {
    const ci::archive::non_finite_scope unused(ar, ci::archive::non_finite_numbers::allowed);
    ar << make_nvp("specific_heat", specificThermalCapacity);
  }
  ar << make_nvp("cavity_heat_transmission", cavity_heat_transmission);
  const std::string notes_utf8 = wide_to_utf8(notes);
  ar << make_nvp("notes", notes_utf8);
}

template <class Archive>
void Material::load(Archive& ar, const unsigned int version) {
  if (version > kClassVersion) throw std::runtime_error("Obsolete software");
  // Every number of a material is a property or a size, wherever the
  // material is stored (results hold materials by value too).
  const ci::archive::non_finite_scope numbers(ar, ci::archive::non_finite_numbers::refused);
  rebuild_ = true;
  ar >> type;
  ar >> cavity_type;
  ar >> flow_direction;
  if (version >= 6) {
    std::string utf8;
    ar >> make_nvp("name", utf8);
    name = utf8_to_wide(utf8);
  } else {
    ar >> make_nvp("name", name);
  }
  ar >> make_nvp("conductivity", conductivity);
  ar >> make_nvp("isotropic", isotropic);
  if (version >= 8) {
    ar >> make_nvp("constant_conductivity", constant_conductivity);
    ar >> make_nvp("dy_conductivity_x", dy_conductivity_x);
    ar >> make_nvp("dy_conductivity_y", dy_conductivity_y);
  }
  ar >> make_nvp("emissivity", emissivity);
  ar >> make_nvp("vapourDiffusion", vapourDiffusion);
  ar >> make_nvp("volumetricMass", volumetricMass);
  ar >> make_nvp("dynamicViscosity", dynamicViscosity);
  ar >> make_nvp("gasConductivity", gasConductivity);
  ar >> make_nvp("specificThermalCapacity", specificThermalCapacity);
  ar >> make_nvp("color", color);
  ar >> make_nvp("textureLibraryID", textureLibraryID);
  ar >> make_nvp("textureID", textureID);
  ar >> make_nvp("textureSize", textureSize);
  ar >> make_nvp("thickness", thickness);
  if (version >= 2) ar >> make_nvp("layer_thickness", layer_thickness);
  if (version >= 3) {
    // Never used, so whatever a writer put here does not refuse the file.
    const ci::archive::non_finite_scope unused(ar, ci::archive::non_finite_numbers::allowed);
    double dropped = 0.0;
    ar >> make_nvp("specific_heat", dropped);
  }
  if (version >= 4) ar >> make_nvp("cavity_heat_transmission", cavity_heat_transmission);
  if (version >= 7) {
    std::string utf8;
    ar >> make_nvp("notes", utf8);
    notes = utf8_to_wide(utf8);
  } else if (version >= 5) {
    ar >> make_nvp("notes", notes);
  }
}

template void Material::save(ci::archive::text_oarchive&, const unsigned int) const;
template void Material::save(ci::archive::binary_oarchive&, const unsigned int) const;
template void Material::load(ci::archive::text_iarchive&, const unsigned int);
template void Material::load(ci::archive::binary_iarchive&, const unsigned int);

}  // namespace ci::heat_conduction_2d

// In this file because it is referenced (the explicit instantiations above):
// an export in an otherwise unreferenced object of a static library is
// dropped by the linker, and loading through a pointer then fails.
BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::Material)

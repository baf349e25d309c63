// The ranges of a material's numbers that the window's panels and the
// scripts take, kept in one place for them and for the run's check of a
// file's values.
#pragma once

#include <optional>
#include <string>

#include "engine/core/descriptor_range.h"

namespace ci::heat_conduction_2d {

// By the number's key (the numbers of build_material_descriptors, and
// "specific_heat" and "volumetric_mass"): none below 0, an emissivity of
// at most 1. Nothing for another key.
std::optional<ci::DescriptorRange> material_value_range(const std::string& bind);

}  // namespace ci::heat_conduction_2d

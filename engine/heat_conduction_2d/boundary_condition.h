// Boundary conditions are parameter maps, not classes: their keys, defaults,
// choices and captions come from the descriptor lists below. A condition
// holds three variants, the nested maps "flows", "dew" and "mold", each with
// the physical keys; a variant may inherit from another one through "base"
// (and "base_boundary_id" for a variant of another condition).
//
// The lists are process-wide, built on first use (thread-safe), trimmed once
// at start-up on the GUI thread before any worker exists, and only read
// afterwards.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

// "id", "name", "type", "color", "group".
std::vector<ParameterMap>& boundary_base_descriptors();
// Temperatures, surface resistance, humidity and their kinds.
std::vector<ParameterMap>& boundary_physical_descriptors();
// The base list followed by the physical list.
std::vector<ParameterMap>& boundary_condition_descriptors();
// The whole-condition list without the kind selectors and the air
// temperature entries: the columns of the boundary list grid.
std::vector<ParameterMap>& trim_boundary_descriptors();

// "flows", "dew", "mold".
const std::vector<std::string>& boundary_condition_variants();
// Their translated captions, in the same order.
const std::vector<std::wstring>& boundary_variant_names();

// Set once by trim_product_boundary_descriptors.
extern std::atomic<bool> boundary_descriptors_trimmed;

// Clears the map and fills it with a default condition and its variants.
void make_default_boundary_condition(ParameterMap& condition);

// Turns a condition of the older flat form into the variant form in place.
void convert_legacy_boundary_condition(ParameterMap& condition);

// Equal when the base keys (ignoring "id") and the three variants agree.
bool boundary_conditions_equal(const ParameterMap& a, const ParameterMap& b);

// Removes the entries this program does not offer; called once during
// start-up, before any condition is made.
void trim_product_boundary_descriptors();

}  // namespace ci::heat_conduction_2d

// Values a script hands the program, checked against the descriptors of
// their keys before anything changes: a value of the wrong kind is a type
// error, one outside the descriptor's range (or not finite, or not one of
// its choices) a value error, and a key that nothing describes a value
// error too; each names the key. Numbers are taken in the unit the
// descriptor names (the unit the program stores: °C, m²K/W, W/(m·K); a
// percentage as a fraction, 0.65 for 65 %), never converted. Accepted values are stored in the form the program keeps
// (numbers of "double" kinds as double, text of "string" kinds as wide
// text, colours as four floats).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

struct ScriptValueRefusal {
  bool typeError = false;  // else a value error
  std::string message;
};

// Checks every entry of `values` against the descriptor whose "bind" is its
// key. On a refusal `values` is left as it was.
std::optional<ScriptValueRefusal> check_script_values(ci::ParameterMap& values,
                                                      const std::vector<ci::ParameterMap>& descriptors);

// The refusal of a key that no descriptor binds (a value error naming the
// known keys); none for a known key.
std::optional<ScriptValueRefusal> check_script_key(const std::string& key,
                                                   const std::vector<ci::ParameterMap>& descriptors);

// What updateBoundaryVariant checks a variant's entries against: the
// physical keys of a condition this program offers, "base" (another
// variant's name, or empty) and "base_boundary_id" (-1 or an id).
std::vector<ci::ParameterMap> boundary_variant_script_descriptors();
// What setMaterialByName checks against: the material's own descriptors of
// what a script may set (its name and numbers; not its kind, cavity kind,
// flow direction or colour) and the two numbers its parameter form also
// takes ("specific_heat", "volumetric_mass"), all numbers at least 0 and
// the emissivity at most 1.
std::vector<ci::ParameterMap> material_script_descriptors();

}  // namespace Ombrelquasite

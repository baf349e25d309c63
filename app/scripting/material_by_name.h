// A script's "set a material by name": every area and every area segment
// whose material carries the name gets the given values over its own
// (properties the map does not name keep their values), one undoable step
// for the areas and one for the segments. A value that the simulation would
// not use (the conductivity of an insulation panel, of a cavity or of a
// material that follows temperature curves, a cavity's emissivity) is
// refused with its reason instead of being stored for nothing.
#pragma once

#include <string>

#include "app/editors/cyclic_editor.h"
#include "engine/core/parameter_map.h"
#include "engine/geometry/model/material.h"

namespace Ombrelquasite {

// Why the simulation would not see `key` (its value already checked and
// stored in `changed`, the material as the change leaves it); empty when it
// would.
std::wstring unused_material_value(const std::string& key, const ci::heat_conduction_2d::Material& changed);

// The name is the map's "name", or "Material" when it has none. True when
// the values were given; false, nothing recorded and `why` saying it, when
// nothing carries the name or when a value would reach none of the
// materials of that name.
bool set_material_by_name(ci::geometry::AreasGUIManager& editor, const ci::ParameterMap& values, std::wstring& why);

}  // namespace Ombrelquasite

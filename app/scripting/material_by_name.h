// A script's "set a material by name": every area and every area segment
// whose material carries the name gets the given values over its own
// (properties the map does not name keep their values), one undoable step
// for the areas and one for the segments.
#pragma once

#include "app/editors/cyclic_editor.h"
#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

// The name is the map's "name", or "Material" when it has none. Answers
// whether anything carried the name; nothing is recorded when nothing did.
bool set_material_by_name(ci::geometry::AreasGUIManager& editor, const ci::ParameterMap& values);

}  // namespace Ombrelquasite

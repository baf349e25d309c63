#include "app/scripting/material_by_name.h"

#include "app/drawing/material_matching.h"

namespace Ombrelquasite {

bool set_material_by_name(ci::geometry::AreasGUIManager& editor, const ci::ParameterMap& values) {
  if (!editor.graph) return false;
  ci::heat_conduction_2d::Material wanted;
  wanted.ReadParameterMap(values);
  const auto found = VexalmorinthapelWidgets::collect_by_material(*editor.graph,
                                                                  VexalmorinthapelWidgets::same_material_name, wanted);
  editor.SetAreaMaterialFromParameters(found.areas, values);
  editor.SetSegmentMaterialFromParameters(found.segments, values);
  return !found.areas.empty() || !found.segments.empty();
}

}  // namespace Ombrelquasite

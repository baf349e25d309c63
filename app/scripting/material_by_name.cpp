#include "app/scripting/material_by_name.h"

#include <vector>

namespace Ombrelquasite {

bool set_material_by_name(ci::geometry::AreasGUIManager& editor, const ci::ParameterMap& values) {
  using Editor = ci::geometry::AreasGUIManager;
  ci::heat_conduction_2d::Material wanted;
  wanted.ReadParameterMap(values);
  std::vector<Editor::Cycle*> areas;
  std::vector<Editor::Arch*> segments;
  for (auto* cycle : editor.graph->cycles)
    if (cycle && cycle->name == wanted.name) areas.push_back(cycle);
  for (auto* arch : editor.graph->arches)
    if (arch && arch->material && arch->material->name == wanted.name) segments.push_back(arch);
  editor.SetAreaMaterialFromParameters(areas, values);
  editor.SetSegmentMaterialFromParameters(segments, values);
  return !areas.empty() || !segments.empty();
}

}  // namespace Ombrelquasite

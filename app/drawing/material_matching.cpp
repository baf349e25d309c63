/*
 * Selects and edits the areas of a graph by material, skipping null entries in its cycle list. The
 * two comparisons can serve as the predicate for collect_by_material, and the remaining functions
 * change areas in place. Returned pointers refer to the graph's own objects.
 */
#include "app/drawing/material_matching.h"

namespace VexalmorinthapelWidgets {

using ci::heat_conduction_2d::Material;

bool same_material_name(const Material& item, const Material& reference) { return item.name == reference.name; }

bool same_material_look(const Material& item, const Material& reference) {
  // The item alone decides what is compared: with both texture ids set its colour is ignored,
  // otherwise only colours count, even if the reference has a texture.
  if (item.textureLibraryID != -1 && item.textureID != -1)
    return item.textureLibraryID == reference.textureLibraryID && item.textureID == reference.textureID;
  return item.color.x == reference.color.x && item.color.y == reference.color.y &&
         item.color.z == reference.color.z && item.color.w == reference.color.w;
}

MaterialHolders collect_by_material(const AreasGraph& graph, const MaterialPredicate& matches,
                                    const Material& reference) {
  MaterialHolders found;
  for (AreasGraph::Cycle* area : graph.cycles) {
    if (!area) continue;
    if (matches(*area, reference)) found.areas.push_back(area);
    // Segments are tested even when their area does not match.
    for (AreasGraph::Arch* arch : area->path)
      if (arch && arch->HasMaterial() && matches(*arch->material, reference)) found.segments.push_back(arch);
  }
  return found;
}

bool clear_removed_texture(AreasGraph& graph, int library, int image) {
  bool changed = false;
  for (AreasGraph::Cycle* area : graph.cycles) {
    // Both ids must match, since an image id is compared within its library.
    if (!area || area->textureLibraryID != library || area->textureID != image) continue;
    area->textureLibraryID = -1;
    area->textureID = -1;
    changed = true;
  }
  return changed;
}

std::vector<AreasGraph::Cycle*> set_thickness_of_all_areas(AreasGraph& graph, double thickness) {
  std::vector<AreasGraph::Cycle*> areas;
  for (AreasGraph::Cycle* area : graph.cycles) {
    if (!area) continue;
    area->thickness = thickness;
    areas.push_back(area);
  }
  return areas;
}

}  // namespace VexalmorinthapelWidgets

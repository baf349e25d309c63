// What the materials bridge asks of the areas graph without a window: which
// areas and area segments hold a material like a reference one (by name or
// by look), the pictures removed from an image library, and one thickness
// for every area.
#pragma once

#include <functional>
#include <vector>

#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"

namespace VexalmorinthapelWidgets {

using AreasGraph = ci::heat_conduction_2d::areas_graph_t;
using MaterialPredicate =
    std::function<bool(const ci::heat_conduction_2d::Material& item, const ci::heat_conduction_2d::Material& reference)>;

// The names are equal (exact, case-sensitive).
bool same_material_name(const ci::heat_conduction_2d::Material& item, const ci::heat_conduction_2d::Material& reference);
// A textured item (both texture ids set) matches the reference's two texture
// ids; an untextured one matches the reference's colour.
bool same_material_look(const ci::heat_conduction_2d::Material& item, const ci::heat_conduction_2d::Material& reference);

struct MaterialHolders {
  std::vector<AreasGraph::Cycle*> areas;
  // An arch between two matching areas is listed once per area.
  std::vector<AreasGraph::Arch*> segments;
};

// In graph order: each area the predicate accepts, then the segment
// materials along that area's outline that it accepts (the outline is
// walked for every area, matching or not).
MaterialHolders collect_by_material(const AreasGraph& graph, const MaterialPredicate& matches,
                                    const ci::heat_conduction_2d::Material& reference);

// The areas showing picture `image` of library `library` lose their texture
// (segment materials keep theirs); true when any area changed.
bool clear_removed_texture(AreasGraph& graph, int library, int image);

// Every area takes the thickness; the areas, in graph order.
std::vector<AreasGraph::Cycle*> set_thickness_of_all_areas(AreasGraph& graph, double thickness);

}  // namespace VexalmorinthapelWidgets

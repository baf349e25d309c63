/*
 * Builds the box that encloses what a view mode shows and hands group operations to the editors
 * that are installed. A box starts inverted, each graph of the mode widens it in place, and
 * finish_scene_bounds closes it with the mode's entry in the caller's depth array. That array
 * outlives a call, so a depth that is not recomputed is used again. Modes without an editor of
 * their own take graph and heights from the result manager.
 */
#include "app/canvas/canvas_editors.h"

#include <algorithm>
#include <cfloat>

#include "app/canvas/view_transition.h"
#include "engine/geometry/model/material.h"

namespace Ombrelquasite {
namespace {

using point3 = ci::math::vec3<double>;
using point2 = ci::math::vec2<double>;

// Widens [mn, mx] by the node box of a graph that holds nodes.
template <typename Graph>
bool extend_by_graph(Graph* graph, point3& mn, point3& mx) {
  if (!graph) return false;
  point2 gmn, gmx;
  graph->GetBounds(gmn, gmx, true);
  // The comparison is negated so that NaN bounds fail it as well. A single node gives a box of
  // zero size, which still counts.
  if (!graph->initialised || !(gmx.x >= gmn.x && gmx.y >= gmn.y)) return false;
  mn.x = std::min(mn.x, gmn.x);
  mn.y = std::min(mn.y, gmn.y);
  mx.x = std::max(mx.x, gmx.x);
  mx.y = std::max(mx.y, gmx.y);
  return true;
}

// Starting at 0 makes the result 0 for an empty vertex list and for vertices that all lie below
// the plane.
double max_rendering_height(const ci::heat_conduction_2d::SimulationSubRenderingData& r) {
  double z = 0.0;
  for (const auto& v : r.vertices) z = std::max(z, v.z);
  return z;
}

// Areas outside the solved field. The insulation panel of a frame run is
// solved with the frame and belongs in its pictures.
bool special_area(int type) {
  using namespace ci::heat_conduction_2d;
  return type == kMaterialAdiabatic || type == kMaterialTransparent;
}

}  // namespace

CanvasEditors::EditorBase* CanvasEditors::ForSlot(CanvasEditorSlot slot) const {
  switch (slot) {
    case CanvasEditorSlot::Construction: return construction.get();
    case CanvasEditorSlot::Elements: return elements.get();
    case CanvasEditorSlot::Areas: return areas.get();
    case CanvasEditorSlot::Boundary: return boundary.get();
    case CanvasEditorSlot::Labels: return labels.get();
  }
  return nullptr;
}

void CanvasEditors::InvalidateEditingRendering() const {
  for (const CanvasEditorSlot slot :
       {CanvasEditorSlot::Construction, CanvasEditorSlot::Elements, CanvasEditorSlot::Areas, CanvasEditorSlot::Boundary})
    if (EditorBase* editor = ForSlot(slot)) editor->InvalidateRendering();
}

bool CanvasEditors::ApplyWorkerEdits() const {
  bool any = false;
  // The call comes before the assignment to any, so an editor is asked even after an earlier one
  // has reported changes.
  for (EditorBase* e : {static_cast<EditorBase*>(construction.get()), static_cast<EditorBase*>(elements.get()),
                        static_cast<EditorBase*>(areas.get()), static_cast<EditorBase*>(boundary.get()),
                        static_cast<EditorBase*>(labels.get()), boxDimensions.get()})
    if (e && e->ApplyWorkerEdits()) any = true;
  return any;
}

bool BoundsWithoutSpecialAreas(const ci::heat_conduction_2d::boundary_graph_t& graph, point3& mn, point3& mx) {
  point2 bmn, bmx;
  // The predicate picks the areas to drop. With a frame over y 0..1 and an adiabatic strip over y
  // -0.1..0, the lower edge stays at 0.
  if (!ci::geometry::compute_cycles_bounds(graph.cycles, bmn, bmx, [](const auto& c) { return special_area(c.type); }))
    return false;
  mn.x = std::min(mn.x, bmn.x);
  mn.y = std::min(mn.y, bmn.y);
  mx.x = std::max(mx.x, bmx.x);
  mx.y = std::max(mx.y, bmx.y);
  return true;
}

bool SceneBounds(const CanvasEditors& e, int mode, bool exclude, DepthExtents& depth, point3& mn, point3& mx) {
  // The box starts inside out, so the first node found replaces both corners whatever its
  // coordinates.
  mn = point3(DBL_MAX, DBL_MAX, 0);
  mx = point3(-DBL_MAX, -DBL_MAX, 0);
  // This must precede the switch, because mode later serves as an index into depth.
  if (!is_valid_mode(mode)) return false;
  switch (mode) {
    case 0:
      if (e.construction) extend_by_graph(e.construction->graph.get(), mn, mx);
      break;
    case 1:
      // The elements page draws the construction lines under the elements;
      // with no element drawn yet they are the whole drawing.
      if (e.elements) {
        extend_by_graph(e.elements->graph.get(), mn, mx);
        extend_by_graph(e.elements->linesGraph.get(), mn, mx);
      }
      break;
    case 2:
      if (e.areas) {
        // The areas lie over the construction lines they were filled from.
        const bool areas = extend_by_graph(e.areas->graph.get(), mn, mx);
        // Both graphs are measured before the test below, so the lines widen the box even when the
        // areas already did. A negative depth also forces the thickness to be computed.
        const bool lines = extend_by_graph(e.areas->linesGraph.get(), mn, mx);
        if ((areas || lines || depth[2] < 0) && e.areas->graph) depth[2] = MaxAreaThickness(*e.areas->graph);
      }
      break;
    case 3:
      if (e.boundary && e.boundary->graph) {
        // The box is widened on the left of the test, so it never depends on the stored depth.
        if (extend_by_graph(e.boundary->graph.get(), mn, mx) || depth[3] < 0)
          depth[3] = MaxAreaThickness(*e.boundary->graph);
      }
      break;
    case 7:
    case 8:
    case 12:
      break;
    default: {
      // Without results or a current graph the box stays inverted and the depth entry keeps its
      // earlier value.
      if (!e.results) break;
      const auto graph = e.results->GetCurrentBoundaryGraph();
      if (!graph) break;
      if (exclude)
        BoundsWithoutSpecialAreas(*graph, mn, mx);
      else
        extend_by_graph(graph.get(), mn, mx);
      if (mode == 4 || mode == 5 || mode == 11)
        depth[mode] = max_rendering_height(e.results->UpdateTemperatureRendering());
      else if (mode == 6)
        depth[mode] = max_rendering_height(e.results->UpdateFluxFieldRendering());
      else
        depth[mode] = MaxAreaThickness(*graph);
      break;
    }
  }
  return finish_scene_bounds(mn, mx, depth[mode]);
}

// Reads the height stored with the rendering, whereas SceneBounds searches the vertices for their
// largest z.
double GetHeightScale(const CanvasEditors& e, int mode) {
  if (!e.results) return 0.0;
  if (mode == 4 || mode == 5) return e.results->UpdateTemperatureRendering().height;
  if (mode == 6) return e.results->UpdateFluxFieldRendering().height;
  return 0.0;
}

}  // namespace Ombrelquasite

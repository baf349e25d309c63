// The passes that draw the section: filled areas (colour, picture, error
// colours, 3-D extrusions), outlines, segment walls and lines, the boundary
// editor's and the boundary result view's drawing.
#include <cfloat>

#include "app/canvas/drawing_rules.h"
#include "app/canvas/gl/gl_batches.h"
#include "app/canvas/gl/gl_canvas.h"
#include "app/canvas/result_annotations.h"

namespace Ombrelquasite {
namespace {

using ci::math::vec4;

void set_lit_material(const vec4<float>& c) {
  const GLfloat diffuse[] = {c.x, c.y, c.z, c.w};
  const GLfloat specular[] = {0.3f, 0.3f, 0.3f, 1.0f};
  const GLfloat ambient[] = {0.1f * c.x, 0.1f * c.y, 0.1f * c.z, 0.1f * c.w};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
}

// `texturing` mirrors the GL state, so neighbouring areas of the same kind cost no state change.
// This works only if the flag and GL agree at the start; DrawAreas ensures it by disabling
// GL_TEXTURE_2D and passing false first.
void set_texturing(bool on, bool& texturing) {
  if (on == texturing) return;
  if (on) {
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  } else {
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  texturing = on;
}

}  // namespace

// Fills one area. The texture matrix must be current on entry, because the picture's scale is
// loaded into whichever matrix is selected. Client arrays for vertices, and for normals on the lit
// path, are pointed to here but not enabled.
template <typename Manager>
void GLCanvas::DrawAreaFill(const typename Manager::Batch& batch, bool& texturing) {
  const auto* cycle = batch.cycle;
  if (!cycle || batch.indices.empty()) return;
  const bool is3d = Camera().Is3D();
  const bool errorMode = !controller.errorAreas.empty();
  const bool listed = errorMode && controller.errorAreas.count(static_cast<int>(cycle->index)) > 0;
  std::uint32_t texture = 0;
  // Texture 0 stands for no picture. Error colours suppress pictures altogether, and a negative
  // textureID never reaches the library.
  if (!errorMode && projectData && projectData->GetImageLibrary() && cycle->textureID >= 0)
    texture = projectData->GetImageLibrary()->GetTexture(cycle->textureID);
  const bool highlighted = controller.highlightedMaterial == static_cast<const void*>(cycle);
  const AreaFillStyle style = area_fill_style(*cycle, is3d, errorMode, listed, highlighted, texture != 0);

  // Comes before the `fill` test, so the flag and GL still agree when an area is skipped.
  set_texturing(style.textured, texturing);
  if (style.textured) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexCoordPointer(2, GL_DOUBLE, 0, batch.texCoords.data());
    const auto scale = texture_scale(cycle->textureSize);
    glLoadIdentity();
    glScaled(scale[0], scale[1], scale[2]);
  }
  if (!style.fill) return;
  if (style.stippled) glEnable(GL_POLYGON_STIPPLE);
  glVertexPointer(3, GL_DOUBLE, 0, batch.vertices.data());
  // The lit path draws the whole index list with normals. The flat path draws just the leading
  // topIndexCount indices in one opaque colour. The clamp to 0 matters because a count of -1 cast
  // to size_t would become an enormous length.
  if (style.allTriangles) {
    set_lit_material(style.colour);
    glNormalPointer(GL_DOUBLE, 0, batch.normals.data());
    draw_elements_in_batches(GL_TRIANGLES, batch.indices.size(), batch.indices.data());
  } else {
    glColor4f(style.colour.x, style.colour.y, style.colour.z, 1.0f);
    draw_elements_in_batches(GL_TRIANGLES, static_cast<std::size_t>(std::max(batch.topIndexCount, 0)),
                             batch.indices.data());
  }
  if (style.stippled) glDisable(GL_POLYGON_STIPPLE);
}

// Draws the areas in two sweeps, then their outlines. It leaves the modelview matrix current, the
// depth test off and the line width at 1, whatever they were before, so a caller that needs depth
// testing has to enable it again.
template <typename Manager>
void GLCanvas::DrawAreas(Manager& manager, bool outlines, const float c[4], bool showCavities) {
  const bool is3d = Camera().Is3D();
  glLineWidth(static_cast<float>(base_line_width(drawScale)));
  if (is3d) {
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnableClientState(GL_NORMAL_ARRAY);
  }
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glDisable(GL_TEXTURE_2D);
  bool texturing = false;
  const auto& batches = manager.GetCycleBatches();
  const FillSweeps sweeps = fill_sweeps(batches, showCavities);
  for (std::size_t i : sweeps.first) DrawAreaFill<Manager>(batches[i], texturing);
  // Transparent areas in front of what they cover.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  // Shifting through the projection matrix moves the second sweep after the modelview transform,
  // so the offset keeps its direction when the model is rotated.
  glTranslated(0, 0, 0.001);
  // DrawAreaFill calls glLoadIdentity on the current matrix; without this switch a textured area
  // would wipe the projection.
  glMatrixMode(GL_TEXTURE);
  for (std::size_t i : sweeps.second) DrawAreaFill<Manager>(batches[i], texturing);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  // Switched off unconditionally, since the last area drawn may have left texturing on.
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_LIGHTING);
  glDisableClientState(GL_NORMAL_ARRAY);
  if (outlines) {
    glColor4f(c[0], c[1], c[2], c[3]);
    for (const auto& b : batches) {
      if (!b.cycle || b.outline.empty()) continue;
      if (CapturesOverlay()) {
        CapturePolyline(b.outline, c, base_line_width(drawScale));
        continue;
      }
      // Outline points have no z, so the translation supplies their height: half a pixel above the
      // top face, which keeps the line from fighting with it for depth. With a thickness of 0.2
      // and a pixel of 0.002 world units, d is 0.201.
      const double d = Camera().PixelsToWorld(0.5) + b.cycle->thickness;
      glTranslated(0, 0, d);
      glVertexPointer(2, GL_DOUBLE, 0, b.outline.data());
      draw_arrays_in_batches(GL_LINE_STRIP, b.outline.size());
      glTranslated(0, 0, -d);
    }
  }
  glDisable(GL_DEPTH_TEST);
  glLineWidth(1.0f);
}

// In 3-D, draws the areas upside down within `height`; in plan view it is a plain DrawAreas. The
// translation applies to the points first and the scale second, so z becomes height - z: with a
// height of 0.3, 0 goes to 0.3 and 0.3 goes to 0.
template <typename Manager>
void GLCanvas::DrawAreasMirrored(Manager& manager, bool, const float c[4], double height, bool showCavities) {
  const bool is3d = Camera().Is3D();
  glLineWidth(static_cast<float>(base_line_width(drawScale)));
  if (is3d) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScaled(1, 1, -1);
    glTranslated(0, 0, -height);
    // Negating one axis reverses the winding of every triangle, so the front-face rule is reversed
    // with it and put back afterwards.
    glFrontFace(GL_CW);
  }
  DrawAreas(manager, true, c, showCavities);
  if (is3d) {
    glFrontFace(GL_CCW);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
  }
  glLineWidth(1.0f);
}

// The editor shows cavities; the result view takes that choice from its rendering settings and
// draws nothing when there are none.
template <typename Manager, typename Graph>
void GLCanvas::DrawBoundaries(Manager& manager, Graph& graph, const float c[4], bool resultView) {
  bool showCavities = true;
  if (resultView) {
    const auto& results = controller.editors.results;
    const auto rendering = results ? results->GetCurrentRenderingSettings() : nullptr;
    if (!rendering) return;
    showCavities = read_show_cavities(&rendering->GetParameterMap(), "areas");
  }
  DrawAreas(manager, true, c, showCavities);
  if (!Camera().Is3D()) {
    glColor4f(c[0], c[1], c[2], c[3]);
    glDisable(GL_DEPTH_TEST);
    // Update runs before lineVertices is read.
    manager.Update();
    DrawOrCaptureSegments(manager.lineVertices, c, 1.0);
    glEnable(GL_DEPTH_TEST);
  }
  DrawSegmentRecords(graph, manager.GetSegmentRecords(), manager.GetSegmentArches());
  // Drawn after the segments, so in plan view, where the depth test is off, boundary records cover
  // segments they overlap.
  DrawSegmentRecords(graph, manager.GetBoundaryRecords(), manager.GetBoundaryArches());
}

// Record i belongs to item i; if the lists differ in length, the surplus is ignored. In 3-D each
// record is first a lit quad of its four vertices, and in both views a line along its first two.
template <typename Graph>
void GLCanvas::DrawSegmentRecords(const Graph& graph, const std::vector<ci::geometry::SegmentRenderRecord>& records,
                                  const std::vector<typename Graph::Arch*>& items) {
  if (records.empty()) return;
  const bool is3d = Camera().Is3D();
  if (is3d) {
    glEnable(GL_LIGHTING);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glEnableClientState(GL_COLOR_ARRAY);
  const void* highlight = controller.highlightedMaterial;
  const SegmentWidths widths = segment_line_widths(drawScale, highlight != nullptr);
  glLineWidth(static_cast<float>(widths.normal));
  const double lift = Camera().PixelsToWorld(1.0);
  const std::size_t n = std::min(records.size(), items.size());
  if (is3d) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto& r = records[i];
      // A wall is also stippled when the adjacent item is the highlighted one, while the line pass
      // below marks the item alone. Testing `highlight` first keeps a null highlight from matching
      // anything.
      const bool highlighted =
          highlight && (items[i] == highlight || ci::geometry::FindAdjacentItem(graph, items[i]) == highlight);
      if (highlighted) glEnable(GL_POLYGON_STIPPLE);
      set_lit_material(r.colors[0]);
      glVertexPointer(3, GL_DOUBLE, 0, r.vertices.data());
      glNormalPointer(GL_DOUBLE, 0, r.normals.data());
      glColorPointer(4, GL_FLOAT, 0, r.colors.data());
      glDrawArrays(GL_QUADS, 0, 4);
      if (highlighted) glDisable(GL_POLYGON_STIPPLE);
    }
    glDisable(GL_LIGHTING);
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto& r = records[i];
    const bool own = highlight && items[i] == highlight;
    // Just plan views are captured, with the first vertex's colour for the whole line; 3-D lines
    // are still drawn.
    if (CapturesOverlay() && !is3d) {
      const float colour[4] = {r.colors[0].x, r.colors[0].y, r.colors[0].z, r.colors[0].w};
      CaptureSegments({r.vertices[0], r.vertices[1]}, colour, own ? widths.highlighted : widths.normal);
      continue;
    }
    if (own) {
      glLineWidth(static_cast<float>(widths.highlighted));
      glEnable(GL_LINE_STIPPLE);
    }
    glVertexPointer(3, GL_DOUBLE, 0, r.vertices.data());
    glColorPointer(4, GL_FLOAT, 0, r.colors.data());
    // Raises the line by the third vertex's z plus one pixel. If the first two vertices lie at 0
    // and the third at 0.2, the line runs just above 0.2, clear of the wall's edge.
    const double d = lift + r.vertices[2].z;
    glTranslated(0, 0, d);
    glDrawArrays(GL_LINE_STRIP, 0, 2);
    glTranslated(0, 0, -d);
    if (own) {
      glLineWidth(static_cast<float>(widths.normal));
      glDisable(GL_LINE_STIPPLE);
    }
  }
  // After drawing with a colour array the current GL colour is undefined, so later code must set
  // its own.
  glDisableClientState(GL_COLOR_ARRAY);
  glLineWidth(1.0f);
  if (!is3d) glEnable(GL_DEPTH_TEST);
}

// The rendering data of the areas editor, of the boundary editor and of the
// result views.
using AreasRendering = ci::geometry::CyclicRenderingDataManager<ci::geometry::areas_graph_t>;
using BoundaryAreasRendering = ci::geometry::CyclicRenderingDataManager<ci::geometry::boundary_graph_t>;
using BoundaryRendering = ci::geometry::BoundaryRenderingDataManager<ci::geometry::boundary_graph_t>;

// The template bodies live in this source file, so other files can link only against the
// combinations instantiated here. A new manager or graph type needs its own line.
template void GLCanvas::DrawAreaFill<AreasRendering>(const AreasRendering::Batch&, bool&);
template void GLCanvas::DrawAreaFill<BoundaryAreasRendering>(const BoundaryAreasRendering::Batch&, bool&);
template void GLCanvas::DrawAreas<AreasRendering>(AreasRendering&, bool, const float*, bool);
template void GLCanvas::DrawAreas<BoundaryAreasRendering>(BoundaryAreasRendering&, bool, const float*, bool);
template void GLCanvas::DrawAreas<BoundaryRendering>(BoundaryRendering&, bool, const float*, bool);
template void GLCanvas::DrawAreasMirrored<AreasRendering>(AreasRendering&, bool, const float*, double, bool);
template void GLCanvas::DrawAreasMirrored<BoundaryAreasRendering>(BoundaryAreasRendering&, bool, const float*,
                                                                  double, bool);
template void GLCanvas::DrawBoundaries<BoundaryRendering, ci::geometry::boundary_graph_t>(
    BoundaryRendering&, ci::geometry::boundary_graph_t&, const float*, bool);
template void GLCanvas::DrawSegmentRecords<ci::geometry::areas_graph_t>(
    const ci::geometry::areas_graph_t&, const std::vector<ci::geometry::SegmentRenderRecord>&,
    const std::vector<ci::geometry::areas_graph_t::Arch*>&);
template void GLCanvas::DrawSegmentRecords<ci::geometry::boundary_graph_t>(
    const ci::geometry::boundary_graph_t&, const std::vector<ci::geometry::SegmentRenderRecord>&,
    const std::vector<ci::geometry::boundary_graph_t::Arch*>&);

}  // namespace Ombrelquasite

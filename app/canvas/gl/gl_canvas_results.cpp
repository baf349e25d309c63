// The result views: the temperature and heat-flux fields (modes 4 to 6)
// with the annotations drawn over them, the flow-direction, condensation,
// areas and areas-and-isotherms views, and the isotherms. What they draw
// is worked out in result_annotations.h; here it is replayed in GL.
#include <algorithm>
#include <cfloat>

#include "app/canvas/drawing_rules.h"
#include "app/canvas/gl/gl_batches.h"
#include "app/canvas/gl/gl_canvas.h"
#include "app/canvas/result_annotations.h"
#include "app/canvas/result_legend.h"
#include "app/project/gl/box_dimension_gl.h"

namespace Ombrelquasite {
namespace {

using ci::math::mat4;
using Iso = ci::heat_conduction_2d::SimulationIsothermsSubRenderingData;
using Field = ci::heat_conduction_2d::SimulationSubRenderingData;

const float kWhite[4] = {1, 1, 1, 1};
const float kInverse[4] = {-1, -1, -1, -1};

// Values other than Less and Equal end up as GL_GREATER.
GLenum alpha_function(AlphaCompare c) {
  switch (c) {
    case AlphaCompare::Less:
      return GL_LESS;
    case AlphaCompare::Equal:
      return GL_EQUAL;
    default:
      return GL_GREATER;
  }
}

TemperatureMesh field_mesh(const Field& f) {
  return {f.vertices, f.colours, f.shader_values, f.indices, f.shader_origin};
}

// Reads the points as tightly packed pairs of doubles. The caller must have the vertex array
// enabled and the colour set.
void draw_pairs(const std::vector<annotation_point>& v, GLenum primitive) {
  if (v.empty()) return;
  glVertexPointer(2, GL_DOUBLE, 0, v.data());
  draw_arrays_in_batches(primitive, v.size());
}

// Constant-colour blending where the driver has it (the areas under a field
// show through by `weight`), else blending by the source colour.
void blend_constant(const ci::rendering::GLCapabilities& caps, float weight) {
  if (caps.imaging) {
    // With weight 0.5 the result is half the new colour and half what is already there. The
    // fallback below ignores the weight and lets the source colour set the mix, channel by
    // channel.
    glBlendFunc(GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR);
    glBlendColor(weight, weight, weight, weight);
  } else {
    glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
  }
  glEnable(GL_BLEND);
}

// Restores the usual alpha blend function as well as turning blending off. The label text and the
// wire frame enable GL_BLEND without choosing a function, so they depend on it.
void blend_default() {
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Puts the camera's model matrix back however the isotherm pass ends.
class ModelMatrixSwap {
 public:
  // The old matrix is copied in the initialiser list, before the body replaces it. Swapping that
  // order would save the new matrix and lose the camera's own.
  ModelMatrixSwap(Camera2DGUIManager& camera, const mat4& model) : camera_(camera), saved_(camera.GetModelMatrix()) {
    camera_.SetModelMatrix(model);
  }
  ~ModelMatrixSwap() { camera_.SetModelMatrix(saved_); }
  // A copy would restore the saved matrix a second time, possibly over a later change.
  ModelMatrixSwap(const ModelMatrixSwap&) = delete;
  ModelMatrixSwap& operator=(const ModelMatrixSwap&) = delete;

 private:
  // Held by reference, so the camera must outlive the swap.
  Camera2DGUIManager& camera_;
  mat4 saved_;
};

// Relies on the four components lying next to each other in memory. The pointer is good only as
// long as the colour it came from.
const float* as_floats(const ci::math::vec4<float>& c) { return &c.x; }

}  // namespace

// Draws from back to front: areas, field, wire frame, outlines with annotations, isotherms, then
// overlay texts. The labels share the placed map, so what is placed early limits where later ones
// can go.
void GLCanvas::DrawResults(const float construction[4], const float contrast[4], const float handle[4],
                           const float elements[4], PlacedLabelMap& placed) {
  const auto results = controller.editors.results;
  if (!results || !has_current_simulation(results->GetSimulationIndex(), results->GetSimulationCount())) return;
  const auto settings = results->GetCurrentRenderingSettings();
  if (!settings) return;
  const int mode = GetMode();
  // Mode 6 shows the flux field; the other modes use the temperature field. An empty field ends
  // the pass before any drawing.
  const Field& field = mode == 6 ? results->UpdateFluxFieldRendering() : results->UpdateTemperatureRendering();
  if (field.vertices.empty()) return;
  if (timer.IsRunning()) controller.ApplyViewState();

  // Height: z is stretched before the camera transform.
  if (!timer.IsRunning()) savedHeightScale = field.height;
  // For example, a height of 2 takes a vertex at z 1.5 to z 3 before the camera's model matrix is
  // applied.
  const mat4 stretch = mat4::scale(1, 1, savedHeightScale);
  const mat4 model = stretch * Camera().GetModelMatrix();
  const ResultViewOptions options = read_result_view_options(&settings->GetParameterMap(), mode);
  const bool is3d = Camera().Is3D();
  // A flat opaque field covers the areas, so they are drawn beneath it just for 3D or
  // transparency.
  if (is3d || options.transparency)
    DrawAreasMirrored(results->GetCurrentRenderState(), true, construction, -Camera().PixelsToWorld(2.0),
                      options.showCavities);
  DrawResultField(field, stretch, options.transparency);
  ci::stop_point();
  if (is3d && options.showTriangulation3d) DrawWireFrame(field, model);
  // The flat opaque view gets its area outlines here instead, with the depth test off so that they
  // lie over the field.
  if (!is3d && !options.transparency) {
    glLineWidth(static_cast<float>(base_line_width(drawScale)));
    auto& areas = results->GetCurrentRenderState();
    // Update comes before the outline vertices are read, so that they belong to the current state.
    areas.Update();
    glDisable(GL_DEPTH_TEST);
    DrawOrCaptureSegments(areas.lineVertices, construction, base_line_width(drawScale));
    ci::stop_point();
    // Must stay inside the section where the line width is set, because the section elements read
    // their width back from GL.
    if (mode == 4) DrawTemperatureAnnotations(contrast, handle, elements, field.labels, placed);
    glLineWidth(1.0f);
  }
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);

  if (mode == 5) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The isotherm lines are drawn with whatever GL matrix is loaded, while their labels go
    // through the camera. Both need the same stretched model, hence this load and the swap below.
    glLoadMatrixd(model.data());
    {
      // Label points are projected with the height scale.
      ModelMatrixSwap swap(Camera(), model);
      DrawIsotherms(results->UpdateIsothermsRendering(controller.CoarseIsotherms()), placed, true);
      ci::stop_point();
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
  }
  if (mouseInside) {
    glDisable(GL_DEPTH_TEST);
    for (const auto& t : results->overlayTexts) {
      const point3 s = Camera().ProjectToScreen(point3(t.x, t.y, t.z));
      const float at[2] = {static_cast<float>(s.x), static_cast<float>(s.y - 15)};
      DrawScreenText(at, kWhite, t.text, 18, kInverse);
    }
    glEnable(GL_DEPTH_TEST);
  }
}

void GLCanvas::DrawResultField(const Field& field, const mat4& stretch, bool transparency) {
  const bool is3d = Camera().Is3D();
  glDisable(GL_CULL_FACE);
  if (is3d) glEnable(GL_DEPTH_TEST);
  // The cut depends on the mode option and slider; when enabled, the alpha test drops the
  // fragments that fail the comparison with its reference.
  const AlphaCut cut = alpha_cut(controller.GetModeOption(), controller.GetModeSliderPosition());
  if (cut.enabled) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(alpha_function(cut.compare), cut.reference);
  }
  if (transparency) blend_constant(shaders->Capabilities(), 0.5f);
  const TemperatureMesh mesh = field_mesh(field);
  const mat4 model = stretch * Camera().GetModelMatrix();
  // The flux field needs no value range, whereas the temperature shader also gets the colour and
  // value ranges and the combined matrix.
  if (GetMode() == 6) {
    shaders->DrawColourMap(mesh, model, Camera().GetProjection());
  } else {
    const TemperatureRange range{float(field.colour_min), float(field.colour_scale), float(field.value_min),
                                 float(field.value_scale)};
    shaders->DrawTemperature(mesh, stretch * Camera().GetCombined(), model, Camera().GetProjection(), range);
  }
  // Later code issues matrix calls without choosing a stack first, so the model-view stack is made
  // current again after the shader.
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
  // Tests the same flag as before the draw, so the blend function is put back exactly when it was
  // changed.
  if (transparency) blend_default();
  if (cut.enabled) glDisable(GL_ALPHA_TEST);
}

// Redraws the field's own triangles as lines. The alpha follows the view transition, so the mesh
// can fade in or out as the camera moves between flat and 3D.
void GLCanvas::DrawWireFrame(const Field& field, const mat4& model) {
  const double t = controller.Transition().fraction;
  const bool target3d = Camera().GetTargetView().is3d;
  const bool blends = wire_frame_blends(t, Camera().GetStartView().is3d, target3d);
  glLineWidth(static_cast<float>(base_line_width(drawScale)));
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixd(model.data());
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  // Applied to the projection stack, the shift acts after the model transform. The height scale
  // therefore does not stretch it.
  glTranslated(0, 0, 0.001);  // in front of the faces
  glColor4f(0, 0, 0, static_cast<float>(wire_frame_alpha(t, target3d)));
  if (blends) glEnable(GL_BLEND);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glVertexPointer(3, GL_DOUBLE, 0, field.vertices.data());
  draw_elements_in_batches(GL_TRIANGLES, field.indices.size(), field.indices.data());
  // The polygon mode is global GL state; left at GL_LINE, later faces would come out as outlines.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (blends) glDisable(GL_BLEND);
  // The projection stack is still current here, so it is popped first and the model-view stack
  // after the switch.
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glLineWidth(1.0f);
}

// Box dimensions go first and so get first choice of label places; section elements then have to
// fit around them.
void GLCanvas::DrawTemperatureAnnotations(const float contrast[4], const float handle[4], const float elements[4],
                                          const ci::heat_conduction_2d::LabelSettings& style, PlacedLabelMap& placed) {
  if (auto boxes = controller.editors.boxDimensions) {
    DrawBoxDimensionLabels(contrast, placed);
    DrawPreviewLines(boxes->GetPreviewGeometry(), handle);
  }
  const auto& results = controller.editors.results;
  // The group index is also the key to its results, so empty groups are skipped in place and the
  // list is not compacted.
  for (std::size_t i = 0; i < elementGroups.size(); ++i)
    if (elementGroups[i])
      DrawSectionElements(elements, handle, elementGroups[i]->SectionElements(),
                          results->GetElementResults(static_cast<int>(i)), false, style, &placed);
}

// Returns one entry per box in the project's order. DrawBoxDimensionLabels walks both lists in
// step, so leaving out a box here would shift the texts of those after it.
std::vector<BoxDimensionTexts> GLCanvas::BoxDimensionLabelTexts() const {
  std::vector<BoxDimensionTexts> out;
  if (!projectData) return out;
  const LengthTextFn length = [this](double m) {
    std::wstring text;
    FormatLength(m, text);
    return text;
  };
  for (const BoxDimension& box : projectData->GetBoxDimensions())
    out.push_back(box_dimension_label_texts(box.GetKind(), box.GetWidth(), box.GetLength(), length));
  return out;
}

// Gathers the texts the section elements would show, using the same marking and label rules as
// DrawSectionElements but without placing or stacking them.
std::vector<std::wstring> GLCanvas::SectionElementLabelTexts() {
  std::vector<std::wstring> out;
  const auto& results = controller.editors.results;
  if (!results) return out;
  const WorldToScreenFn toScreen = [this](const annotation_point& w) { return Camera().WorldToScreen(w.x, w.y); };
  const LengthTextFn length = [this](double m) {
    std::wstring text;
    FormatLength(m, text);
    return text;
  };
  for (std::size_t i = 0; i < elementGroups.size(); ++i) {
    if (!elementGroups[i]) continue;
    const auto& group = elementGroups[i]->SectionElements();
    // One entry per element of the group, so index j serves both lists, including the null
    // elements skipped below.
    const auto entries = section_element_results(results->GetElementResults(static_cast<int>(i)), group.size());
    for (std::size_t j = 0; j < group.size(); ++j) {
      if (!group[j]) continue;
      const bool marked = section_element_marked(*group[j], GetMode(), entries[j]);
      for (const ScreenLabel& l : section_element_labels(*group[j], marked, entries[j], toScreen, length,
                                                          unitsManager.get()))
        out.push_back(l.text);
    }
  }
  return out;
}

void GLCanvas::DrawBoxDimensionLabels(const float c[4], PlacedLabelMap& placed) {
  const auto results = controller.editors.results;
  if (!controller.editors.boxDimensions || !results || !projectData) return;
  // Copied by value, so the style stays as it is here even if the results update their rendering
  // again during the loop.
  const ci::heat_conduction_2d::LabelSettings style = results->UpdateTemperatureRendering().labels;
  glDisable(GL_DEPTH_TEST);
  glPointSize(static_cast<float>(pickTolerance));
  // Built once before the loop; the counter below pairs texts with boxes, so the third box takes
  // entry 2.
  const std::vector<BoxDimensionTexts> allTexts = BoxDimensionLabelTexts();
  std::size_t next = 0;
  // A box height of 0 means no background, and the same figure goes to both placing and drawing so
  // that the reserved space fits the drawn label.
  const int boxHeight = style.background ? 18 : 0;
  for (const BoxDimension& box : projectData->GetBoxDimensions()) {
    // A captured picture takes the outline as projected segments; on screen the box draws itself
    // in GL.
    if (CapturesOverlay()) {
      DrawOrCaptureSegments(box.GetOutline(), c, base_line_width(drawScale));
    } else {
      glColor4fv(c);
      draw_path_gl(box);
      glEnableClientState(GL_VERTEX_ARRAY);  // the box drawing turns it off
    }
    const BoxDimensionTexts& texts = allTexts[next++];
    const std::pair<const std::wstring*, BoxDimension::point> labels[] = {
        {&texts.width, box.GetWidthLabelPosition()}, {&texts.length, box.GetLengthLabelPosition()}};
    // A box's figures are read off the picture: a label that would lie on
    // another goes beside it rather than being left out.
    for (const auto& [text, position] : labels) {
      const point2 p = Camera().WorldToScreen(position.x, position.y);
      float w = 0, h = 0;
      // The width is measured before placing, because the placer needs the label's extent to keep
      // it clear of others.
      MeasureScreenText(*text, w, h);
      const auto at = place_label_near(p.x, p.y, w, placed, width, height, drawScale,
                                       label_text_box_height(h, boxHeight, drawScale));
      // With no place found, the figure is skipped while the box itself stays drawn.
      if (!at) continue;
      const float corner[2] = {static_cast<float>(at->x), static_cast<float>(at->y)};
      DrawScreenText(corner, as_floats(style.colour), *text, boxHeight, as_floats(style.background_colour));
    }
  }
  glPointSize(1.0f);
  glEnable(GL_DEPTH_TEST);
}

// Draws a group's lines, labels and, if asked, its handles. Labels are fitted around others when a
// placed map is given; with null they stay where the element puts them.
void GLCanvas::DrawSectionElements(const float line[4], const float handle[4],
                                   const std::vector<boost::shared_ptr<ci::heat_conduction_2d::SectionElement>>& group,
                                   const ci::ParameterMap& results, bool handles,
                                   const ci::heat_conduction_2d::LabelSettings& style, PlacedLabelMap* placed) {
  const int mode = GetMode();
  // From mode 4 up the labels depend on results, so a group without them is skipped whole. In
  // lower modes empty results are accepted.
  if (group.empty() || (mode >= 4 && results.empty())) return;
  const std::vector<const ci::ParameterMap*> entries = section_element_results(results, group.size());
  const WorldToScreenFn toScreen = [this](const annotation_point& w) { return Camera().WorldToScreen(w.x, w.y); };
  const LengthTextFn length = [this](double m) {
    std::wstring text;
    FormatLength(m, text);
    return text;
  };
  glDisable(GL_DEPTH_TEST);
  for (std::size_t i = 0; i < group.size(); ++i) {
    if (!group[i]) continue;
    const auto& e = *group[i];
    const bool marked = section_element_marked(e, mode, entries[i]);
    const SectionElementGlyph glyph = section_element_glyph(e, marked, handles);
    float lineWidth = 1.0f;
    // The width in force is read back from GL so that captured lines get the same width as drawn
    // ones. The caller chooses it by setting glLineWidth.
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    DrawOrCaptureSegments(glyph.lines, line, lineWidth);
    const int boxHeight = style.background ? 18 : 0;
    // Stacked before the placer sees them, so labels of one element start from separate positions.
    for (const ScreenLabel& l : stacked_labels(
             section_element_labels(e, marked, entries[i], toScreen, length, unitsManager.get(), drawScale))) {
      annotation_point p = l.at;
      if (placed) {
        float w = 0, h = 0;
        MeasureScreenText(l.text, w, h);
        const auto at = place_label_near(p.x, p.y, w, *placed, width, height, drawScale,
                                         label_text_box_height(h, boxHeight, drawScale));
        // A label without a free place is dropped, but the element's other labels and its handles
        // still follow.
        if (!at) continue;
        p = annotation_point(at->x, at->y);
      }
      const float at[2] = {static_cast<float>(p.x), static_cast<float>(p.y)};
      DrawScreenText(at, as_floats(style.colour), l.text, boxHeight, as_floats(style.background_colour));
    }
    if (handles) {
      glColor4fv(handle);
      // Drawn at whatever point size the caller has set.
      draw_pairs(glyph.handles, GL_POINTS);
    }
  }
  glEnable(GL_DEPTH_TEST);
}

// An isotherm line as vector lines: one line per run of points of one
// colour, in the stipple of its group.
void GLCanvas::CaptureIsotherm(const std::vector<point3>& points, const std::vector<ci::math::vec4<float>>& colours,
                               double lineWidth, int style) {
  // Follows the stipple choice in DrawIsotherms: 0 is solid, 1 dotted and other values dash-dot.
  // The two must change together or pictures will differ from the screen.
  const OverlayDash dash = style == 0 ? OverlayDash::Solid : style == 1 ? OverlayDash::Dotted : OverlayDash::DashDot;
  OverlayPolyline run;
  auto flush = [&] {
    // A run of one point makes no line and is dropped.
    if (run.points.size() > 1) vectorOverlay->AddPolyline(run);
    run.points.clear();
  };
  // Colours are read by the point's index, so there must be at least as many colours as points;
  // DrawIsotherms checks this before calling.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const OverlayColour c{colours[i].x, colours[i].y, colours[i].z, colours[i].w};
    const point3 s = Camera().ProjectToScreen(points[i]);
    // With points p0 to p3 coloured red, red, blue, blue, p2 ends the red run p0-p1-p2 and also
    // starts the blue run p2-p3. The shared point leaves no gap at the colour change.
    if (!run.points.empty() && c != run.colour) {
      // The segment into this point takes the colour of the run it ends.
      run.points.emplace_back(s.x, s.y);
      // Copied before flush, which clears the vector it comes from.
      const OverlayPoint last = run.points.back();
      flush();
      run.points.push_back(last);
    } else {
      run.points.emplace_back(s.x, s.y);
    }
    // Set after the comparison above; earlier, the run would already carry the new colour and no
    // change could be seen.
    run.colour = c;
    run.width = lineWidth;
    run.dash = dash;
  }
  flush();
}

void GLCanvas::DrawIsotherms(const Iso& data, PlacedLabelMap& placed, bool labels) {
  if (data.points.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glEnableClientState(GL_COLOR_ARRAY);
  // At scale 4 the factor is 2, so a group width of 1.5 is drawn 3 pixels wide. Below scale 2 the
  // widths stay as given.
  const double widthFactor = std::max(drawScale * 0.5, 1.0);
  if (CapturesOverlay()) {
    for (std::size_t g = 0; g < data.points.size() && g < data.colours.size(); ++g) {
      // The style and width lists may be shorter than the groups; what is lacking counts as solid
      // and width 1.
      const int style = g < data.styles.size() ? data.styles[g] : 0;
      const double w = g < data.widths.size() ? data.widths[g] : 1.0;
      for (std::size_t l = 0; l < data.points[g].size() && l < data.colours[g].size(); ++l)
        if (data.colours[g][l].size() >= data.points[g][l].size())
          CaptureIsotherm(data.points[g][l], data.colours[g][l], w * widthFactor, style);
    }
  }
  // The capture test in the condition skips this loop when the lines have been recorded above, so
  // they are not drawn twice.
  for (std::size_t g = 0; g < data.points.size() && !CapturesOverlay(); ++g) {
    const int style = g < data.styles.size() ? data.styles[g] : 0;
    if (style != 0) {
      glEnable(GL_LINE_STIPPLE);
      // A factor of 2 makes each pattern bit cover two pixels, so 0xAAAA alternates two pixels on
      // with two off.
      glLineStipple(2, style == 1 ? 0xAAAA : 0xAFAF);
    }
    const double w = g < data.widths.size() ? data.widths[g] : 1.0;
    glLineWidth(static_cast<float>(w * widthFactor));
    for (std::size_t l = 0; l < data.points[g].size(); ++l) {
      const auto& pts = data.points[g][l];
      // Every point needs its colour: the arrays are read without bounds.
      if (pts.empty() || g >= data.colours.size() || l >= data.colours[g].size() ||
          data.colours[g][l].size() < pts.size())
        continue;
      glColorPointer(4, GL_FLOAT, 0, data.colours[g][l].data());
      glVertexPointer(3, GL_DOUBLE, 0, pts.data());
      draw_arrays_in_batches(GL_LINE_STRIP, pts.size());
    }
    if (style != 0) {
      // The dotted pattern is left set on purpose of state alone: label outlines enable stippling
      // without a pattern and take whichever was set last.
      glLineStipple(2, 0xAAAA);
      glDisable(GL_LINE_STIPPLE);
    }
  }
  glLineWidth(1.0f);
  // Left enabled, the colour array would make later draws read colours through a pointer meant for
  // these lines.
  glDisableClientState(GL_COLOR_ARRAY);
  if (labels) {
    IsothermLabelView view;
    view.project = [this](const point3& p) { return Camera().ProjectToScreen(p); };
    view.measure = [this](const std::wstring& text) {
      float w = 0, h = 0;
      MeasureScreenText(text, w, h);
      return double(w);
    };
    view.drawScale = drawScale;
    // The height of a "0" stands for a text line, measured with the same box height the labels are
    // drawn with.
    view.lineHeight = ScreenTextExtent(L"0", data.label_settings.background ? 18 : 0);
    view.is3d = Camera().Is3D();
    view.width = width;
    view.height = height;
    view.units = unitsManager.get();
    // The labels keep off the areas' outlines.
    if (const auto results = controller.editors.results) {
      auto& areas = results->GetCurrentRenderState();
      // Brings the outlines up to date before they are projected to screen points for the placer.
      areas.Update();
      view.keepOff.reserve(areas.lineVertices.size());
      for (const point2& p : areas.lineVertices) {
        const point3 s = Camera().ProjectToScreen(point3(p.x, p.y, 0.0));
        view.keepOff.emplace_back(s.x, s.y);
      }
    }
    const auto& style = data.label_settings;
    for (const IsothermLabel& l : place_isotherm_labels(data, view, placed)) {
      // The leader is drawn before its text, so the label's background can cover the line's end.
      if (l.leader)
        DrawOrCaptureScreenLine(point2(l.leaderFrom.x, l.leaderFrom.y), point2(l.leaderTo.x, l.leaderTo.y),
                                as_floats(style.colour), base_line_width(drawScale));
      const float at[2] = {static_cast<float>(l.label.at.x), static_cast<float>(l.label.at.y)};
      DrawScreenText(at, as_floats(style.colour), l.label.text, style.background ? 18 : 0,
                     as_floats(style.background_colour));
      // A captured picture also records where the label sits, as its corner and size: a box from x
      // 100 to 142 gives width 42.
      if (CapturesOverlay()) {
        OverlayLabelPlace place;
        place.kind = OverlayLabelPlace::Kind::IsothermValue;
        place.text = l.label.text;
        place.corner = OverlayPoint(l.box.x0, l.box.y0);
        place.width = l.box.x1 - l.box.x0;
        place.height = l.box.y1 - l.box.y0;
        vectorOverlay->AddLabelPlace(std::move(place));
      }
    }
  }
  glEnable(GL_DEPTH_TEST);
}

// Draws the arrows over black areas in the flat view; in 3D the black fill is left out. The area
// outlines come last and depend on there being arrows to draw.
void GLCanvas::DrawFlowDirectionView(const float c[4]) {
  const auto results = controller.editors.results;
  if (!results) return;
  auto& data = results->GetCurrentRenderState();
  const auto& batches = data.GetCycleBatches();
  if (timer.IsRunning()) controller.ApplyViewState();
  glDisable(GL_DEPTH_TEST);
  glLineWidth(static_cast<float>(base_line_width(drawScale)));
  if (!Camera().Is3D()) {
    // The areas as a black background for the arrows.
    glColor3f(0, 0, 0);
    for (const auto& b : batches) {
      // The count is tested as a signed number first, because a negative one would turn into a
      // huge size in the conversion below.
      if (b.vertices.empty() || b.topIndexCount <= 0) continue;
      glVertexPointer(3, GL_DOUBLE, 0, b.vertices.data());
      // Draws the leading topIndexCount indices, capped at the list's real length so that GL does
      // not read past it.
      draw_elements_in_batches(GL_TRIANGLES, std::min<std::size_t>(b.topIndexCount, b.indices.size()),
                               b.indices.data());
    }
  }
  const Field& flux = results->UpdateFluxArrowsRendering();
  // Both arrays are read by vertex index, so arrows are skipped unless there is a colour for each
  // vertex.
  if (!flux.vertices.empty() && flux.colours.size() >= flux.vertices.size()) {
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, flux.vertices.data());
    glColorPointer(4, GL_FLOAT, 0, flux.colours.data());
    draw_arrays_in_batches(GL_LINES, flux.vertices.size());
    glDisableClientState(GL_COLOR_ARRAY);
    // Drawing with a colour array leaves GL's current colour undefined, so it is set again for the
    // outlines.
    glColor4fv(c);
    for (const auto& b : batches) draw_pairs(b.outline, GL_LINE_STRIP);
  }
  glEnable(GL_DEPTH_TEST);
  glLineWidth(1.0f);
}

void GLCanvas::DrawCondensationView(const float c[4], PlacedLabelMap& placed) {
  const auto results = controller.editors.results;
  if (!results) return;
  auto& data = results->GetCurrentRenderState();
  const auto& kind5 = results->UpdateKind5Rendering();
  const auto settings = results->GetCurrentRenderingSettings();
  if (!settings) return;
  DrawAreas(data, true, c, read_show_cavities(&settings->GetParameterMap(), "condensation"));
  // A group needs its vertices, colours and indices, so the shortest list sets the count: sizes 3,
  // 3 and 2 give 2 groups.
  const std::size_t groups =
      std::min({kind5.polyline_vertices.size(), kind5.polyline_colours.size(), kind5.polyline_indices.size()});
  if (groups > 0) {
    glLineWidth(static_cast<float>(base_line_width(drawScale)));
    glEnableClientState(GL_COLOR_ARRAY);
    if (Camera().Is3D()) {
      glEnable(GL_DEPTH_TEST);
      // The quads have to be visible from behind as well, so culling is off while they are drawn.
      glDisable(GL_CULL_FACE);
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      // The same small shift as for the wire frame, keeping the quads from flickering against
      // faces at the same depth.
      glTranslated(0, 0, 0.001);
      for (std::size_t g = 0; g < groups; ++g) {
        const auto& v = kind5.polyline_vertices[g];
        if (kind5.polyline_colours[g].size() < v.size()) continue;
        glColorPointer(4, GL_FLOAT, 0, kind5.polyline_colours[g].data());
        glVertexPointer(3, GL_DOUBLE, 0, v.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(v.size()));
      }
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_DEPTH_TEST);
      // Replaces the base width set above: the flat view shows the polylines as a fixed 4 pixel
      // line.
      glLineWidth(4.0f);
      for (std::size_t g = 0; g < groups; ++g) {
        const auto& v = kind5.polyline_vertices[g];
        const auto& idx = kind5.polyline_indices[g];
        // One index beyond the vertices rules out the group, since GL does not check: with 10
        // vertices, index 10 is already too large.
        if (kind5.polyline_colours[g].size() < v.size() ||
            std::any_of(idx.begin(), idx.end(), [&](std::uint32_t i) { return i >= v.size(); }))
          continue;
        glColorPointer(4, GL_FLOAT, 0, kind5.polyline_colours[g].data());
        glVertexPointer(3, GL_DOUBLE, 0, v.data());
        glDrawElements(GL_LINE_STRIP, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, idx.data());
      }
      glLineWidth(1.0f);
      glEnable(GL_DEPTH_TEST);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glLineWidth(1.0f);
  }
  // Comes last, so the isotherms lie over the polylines, and runs even when there are no polyline
  // groups.
  DrawIsotherms(results->UpdateCondensationIsothermsRendering(controller.CoarseIsotherms()), placed, true);
}

void GLCanvas::DrawAreasView(const float c[4], PlacedLabelMap& placed) {
  const auto results = controller.editors.results;
  if (!results) return;
  const auto settings = results->GetCurrentRenderingSettings();
  if (!settings) return;
  const AreaLabelOptions o = read_area_label_options(&settings->GetParameterMap());
  auto& data = results->GetCurrentRenderState();
  DrawAreas(data, true, c, o.showCavities);
  glDisable(GL_DEPTH_TEST);
  if (o.showLabels) {
    const auto project = [this](const point3& p) { return Camera().ProjectToScreen(p); };
    const auto measure = [this](const std::wstring& text) {
      float w = 0, h = 0;
      MeasureScreenText(text, w, h);
      return double(w);
    };
    // Filled by place_area_numbers through the last argument; each label's area number is an index
    // into it, used for the rings below.
    std::vector<AreaNumberInput> areas;
    for (const AreaNumberLabel& l :
         place_area_numbers(data.GetCycleBatches(), o.showCavities, project, measure, placed, width, height,
                            drawScale, ScreenTextExtent(L"0", o.background ? 18 : 0), &areas)) {
      // A number that fits inside its area needs no leader; one set outside is tied to the area by
      // a line.
      if (!l.inside)
        DrawOrCaptureScreenLine(point2(l.leaderFrom.x, l.leaderFrom.y), point2(l.leaderTo.x, l.leaderTo.y),
                                as_floats(o.colour), base_line_width(drawScale));
      const float at[2] = {static_cast<float>(l.label.at.x), static_cast<float>(l.label.at.y)};
      DrawScreenText(at, as_floats(o.colour), l.label.text, o.background ? 18 : 0, as_floats(o.backgroundColour));
      if (CapturesOverlay()) {
        OverlayLabelPlace place;
        place.text = l.label.text;
        place.corner = OverlayPoint(l.box.x0, l.box.y0);
        place.width = l.box.x1 - l.box.x0;
        place.height = l.box.y1 - l.box.y0;
        // The picture also gets the area's rings and the leader's end, so that the label's place
        // stays linked to its region.
        place.region = areas[l.area].rings;
        place.leader = !l.inside;
        place.leaderEnd = l.leaderTo;
        vectorOverlay->AddLabelPlace(std::move(place));
      }
    }
  }
  glEnable(GL_DEPTH_TEST);
  // Without a boundary graph the segment records are skipped and the view ends with the areas and
  // their numbers.
  if (const auto graph = results->GetCurrentBoundaryGraph())
    DrawSegmentRecords(*graph, data.GetSegmentRecords(), data.GetSegmentArches());
}

// Blends the temperature field over the areas, then adds isotherms without labels. An empty field
// returns early, before even the areas are drawn.
void GLCanvas::DrawAreasAndIsothermsView(const float c[4], PlacedLabelMap& placed, const point3& sceneMax) {
  const auto results = controller.editors.results;
  if (!results) return;
  auto& data = results->GetCurrentRenderState();
  const Field& temperature = results->UpdateTemperatureRendering();
  if (temperature.vertices.empty()) return;
  const auto settings = results->GetCurrentRenderingSettings();
  if (!settings) return;
  const auto& caps = shaders->Capabilities();
  blend_constant(caps, 0.5f);
  // The areas are laid down first at weight 0.5, because the field's blending works on what is
  // already in the frame.
  DrawAreasMirrored(data, true, c, sceneMax.z, read_show_cavities(&settings->GetParameterMap(), "areas"));
  if (caps.imaging)
    glBlendColor(0.7f, 0.7f, 0.7f, 0.7f);
  else
    glDisable(GL_BLEND);
  // The field flattened onto a plane just above the scene.
  const mat4 flatten = mat4::scale(1, 1, 0) * mat4::translation(0, 0, 1.001 * sceneMax.z);
  const mat4 model = flatten * Camera().GetModelMatrix();
  const bool is3d = Camera().Is3D();
  const TemperatureRange range{float(temperature.colour_min), float(temperature.colour_scale),
                               float(temperature.value_min), float(temperature.value_scale)};
  // The flat view has no height to remove, so it uses the camera's matrices unchanged.
  shaders->DrawTemperature(field_mesh(temperature), is3d ? flatten * Camera().GetCombined() : Camera().GetCombined(),
                           is3d ? model : Camera().GetModelMatrix(), Camera().GetProjection(), range);
  blend_default();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  // DrawIsotherms sets no matrices of its own, so the projection and the flattened model are
  // loaded here to put the lines on the field's plane.
  glLoadMatrixd(Camera().GetProjection().data());
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixd(model.data());
  // With labels off, nothing is projected through the camera, so its model matrix need not be
  // swapped as it is for mode 5.
  DrawIsotherms(results->UpdateIsothermsRendering(controller.CoarseIsotherms()), placed, false);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  // The pops end on the projection stack; model-view is made current again for the drawing that
  // follows.
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace Ombrelquasite

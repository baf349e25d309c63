// The frame of the drawing canvas, phase by phase.
#include <cmath>
#include <new>
#include <tuple>
#include <utility>

#include "app/canvas/drawing_rules.h"
#include "app/canvas/gl/gl_batches.h"
#include "app/canvas/gl/gl_canvas.h"
#include "app/canvas/temperature_shading.h"
#include "engine/core/stop_request.h"

namespace Ombrelquasite {
namespace {

// Draws one whole picture of the canvas in fixed-function OpenGL from client-side vertex arrays.
// Render wraps DrawFrame, which clears the window, lets BeginScene set the light, the scene box
// and the camera, then runs background, grid, the pass of the current mode and the overlays, and
// closes with EndScene. The passes share the GL state, so those here put line width, stippling and
// culling back after changing them. sceneBegun and three matrix stack depths, recorded in
// BeginScene, let GiveFrameStateBack unwind a frame that broke off. While controller.modelBusy is
// set, busySection is drawn in place of the editors' graphs.
const float kRed[4] = {1, 0, 0, 1};
const float kNoBox[4] = {-1, -1, -1, -1};

void set_colour(const ci::math::vec4<float>& c) { glColor4f(c.x, c.y, c.z, c.w); }

// GL reads v's own storage during the draw calls, so v must stay unchanged until they return.
// Stride 0 means the pairs are packed, which relies on a vec2<double> being exactly two doubles.
// An empty v draws nothing, so callers need not test for it.
void draw_lines2(const std::vector<ci::math::vec2<double>>& v, GLenum primitive) {
  if (v.empty()) return;
  glVertexPointer(2, GL_DOUBLE, 0, v.data());
  draw_arrays_in_batches(primitive, v.size());
}

// One point of the given size at p.
void draw_point(const ci::math::vec3<double>& p, double size) {
  // The size stays set after the call, so whoever draws points next must set their own.
  glPointSize(static_cast<float>(size));
  glVertexPointer(3, GL_DOUBLE, 0, &p);
  glDrawArrays(GL_POINTS, 0, 1);
}

}  // namespace

// A failed allocation or a requested stop can leave the frame at an arbitrary pass. The state is
// given back first and the exception then goes on, so the caller still learns that the picture is
// incomplete.
void GLCanvas::Render() {
  try {
    DrawFrame();
  } catch (const std::bad_alloc&) {
    GiveFrameStateBack();
    throw;
  } catch (const ci::WorkStopped&) {
    GiveFrameStateBack();
    throw;
  }
}

// The frame's own state taken back as its end would: the next frame starts
// from the same state as after a whole one, whichever pass it ended in.
void GLCanvas::GiveFrameStateBack() {
  // Which of these switches the broken-off pass had changed is not known here, so they are set
  // without asking. Turning off what is already off does no harm in OpenGL.
  glUseProgram(0);
  glDisableVertexAttribArray(kQuadraticLowAttribute);
  glDisableVertexAttribArray(kQuadraticHighAttribute);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindTexture(GL_TEXTURE_1D, 0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_LINE_STIPPLE);
  glDisable(GL_POLYGON_STIPPLE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_NORMAL_ARRAY);
  glEnable(GL_CULL_FACE);
  // The exchange tests and clears the flag in one step. A frame that failed before the camera's
  // BeginFrame returned has nothing to take down here, and a second call does not end the camera's
  // frame twice.
  if (std::exchange(sceneBegun, false)) {
    // Matrices a pass pushed and had not yet popped.
    for (auto [mode, depth, kept] : {std::tuple{GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH, sceneModelDepth},
                                     std::tuple{GL_PROJECTION, GL_PROJECTION_STACK_DEPTH, sceneProjectionDepth},
                                     std::tuple{GL_TEXTURE, GL_TEXTURE_STACK_DEPTH, sceneTextureDepth}}) {
      // glPopMatrix acts on the stack of the current matrix mode, so the mode is chosen before the
      // pops.
      glMatrixMode(mode);
      // Starting from the recorded depth means that a failed query pops nothing. With a recorded
      // depth of 2 and a present depth of 4, two matrices are popped.
      GLint now = kept;
      glGetIntegerv(depth, &now);
      for (; now > kept; --now) glPopMatrix();
    }
    // The depths were recorded after BeginFrame, so the loop above leaves the camera's own
    // matrices in place and EndFrame finds the stacks as it does in a whole frame.
    Camera().EndFrame();
  }
  // Where a whole frame's end leaves it: the camera's last pop.
  glMatrixMode(GL_PROJECTION);
  glEnable(GL_DEPTH_TEST);
  glPointSize(1.0f);
  glLineWidth(1.0f);
  // EndScene, which normally clears this, was not completed. stepChanged is not touched here, so a
  // change of step stays marked for the next frame.
  controller.rendering = false;
}

// Where the depth test is off, later drawing covers earlier drawing, so the order of the calls is
// also the layering: background, grid and axes, the mode's own pass, marked edges and labels, then
// overlays.
void GLCanvas::DrawFrame() {
  const CanvasSettings s = read_canvas_settings(controller.GetRenderingSettings().get());
  controller.rendering = true;
  VexalGLCanvas::Render();
  glClearColor(s.background.x, s.background.y, s.background.z, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  point3 sceneMin, sceneMax;
  bool haveScene = false;
  BeginScene(s, sceneMin, sceneMax, haveScene);
  const bool busy = controller.modelBusy;
  if (!busy && frame_draws_background(controller.GetMode(), haveScene)) {
    set_colour(s.background);
    glEnable(GL_DEPTH_TEST);
    // Vertices given with two coordinates land at z = 0. The background lies slightly below that
    // plane so that the two do not compete for the same depth.
    const double z = -0.0005;
    const double quad[] = {sceneMin.x, sceneMin.y, z, sceneMax.x, sceneMin.y, z,
                           sceneMax.x, sceneMax.y, z, sceneMin.x, sceneMax.y, z};
    glVertexPointer(3, GL_DOUBLE, 0, quad);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisable(GL_DEPTH_TEST);
  }
  DrawGridAndAxes(s);
  // While a worker edits the graphs nothing of theirs is read: the section
  // as the task found it stands in for them.
  if (busy && !controller.busySection.lines.empty()) {
    glDisable(GL_DEPTH_TEST);
    set_colour(s.constructionLines);
    glLineWidth(s.constructionLineWidth);
    draw_lines2(controller.busySection.lines, GL_LINES);
    glLineWidth(1.0f);
    glEnable(GL_DEPTH_TEST);
  }
  if (!busy) {
    PlacedLabelMap placed;
    // A picture may be stopped between the passes (stop_request.h).
    DrawModePass(s, placed, sceneMax);
    ci::stop_point();
    if (is_result_mode(controller.GetMode())) {
      DrawMarkedEdges();
      DrawLabels();
      ci::stop_point();
    }
    DrawOverlays(s);
  }
  EndScene();
}

void GLCanvas::BeginScene(const CanvasSettings&, point3& sceneMin, point3& sceneMax, bool& haveScene) {
  const CanvasViewState& state = controller.Transition().currentState;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // OpenGL transforms a light's position by the modelview matrix in force at the glLightfv call.
  // With the identity loaded, the direction is relative to the viewer and does not turn with the
  // scene; the fourth component 0 makes it a direction and not a place.
  glLoadIdentity();
  const GLfloat light[] = {state.lightDirection.x, state.lightDirection.y, state.lightDirection.z, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glPopMatrix();
  // Zeroed first, so a busy frame without a section hands the camera a box of no size at the
  // origin.
  sceneMin = point3(0, 0, 0);
  sceneMax = point3(0, 0, 0);
  if (controller.modelBusy) {
    haveScene = !controller.busySection.lines.empty();
    if (haveScene) {
      sceneMin = controller.busySection.min;
      sceneMax = controller.busySection.max;
    }
  } else {
    haveScene = controller.SceneBounds(sceneMin, sceneMax, false);
  }
  // In the editing modes the pivot is half-way up the scene box, 1.5 for a box from z = 0 to z =
  // 3. The other modes, and a canvas without a scene, use 0.
  const double pivot = haveScene && is_editing_mode(controller.GetMode()) ? (sceneMin.z + sceneMax.z) / 2 : 0.0;
  Camera().BeginFrame(controller.Transition().fraction, sceneMin, sceneMax, pivot);
  // Set only after BeginFrame has returned, because from here on a broken-off frame owes the
  // camera an EndFrame. The depths must also be read after it, so that they include the matrices
  // the camera pushed.
  sceneBegun = true;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &sceneModelDepth);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &sceneProjectionDepth);
  glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &sceneTextureDepth);
  const GLfloat specular[] = {state.specularColour.x, state.specularColour.y, state.specularColour.z,
                              state.specularColour.w};
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  // Stays on until EndScene. draw_lines2, draw_point and the direct glVertexPointer calls in the
  // passes rely on it.
  glEnableClientState(GL_VERTEX_ARRAY);
}

void GLCanvas::DrawGridAndAxes(const CanvasSettings& s) {
  const bool target3d = Camera().GetTargetView().is3d;
  if (!frame_draws_grid(target3d, controller.Transition().fraction)) return;
  const CanvasViewState& state = controller.Transition().currentState;
  // With the depth test off OpenGL writes no depth either, so the grid and axes are not hidden by
  // the background and do not hide what the later passes draw.
  glDisable(GL_DEPTH_TEST);
  if (s.gridVisible) {
    // The inactive colour is for a flat grid that the mouse does not snap to. When the target view
    // is 3-D, the grid keeps the view's own colour whether or not snapping is on.
    set_colour(gridSnapEnabled || target3d ? state.gridColour : s.inactiveGrid);
    glPointSize(1.0f);
    double factor = 1.0;
    Camera().DrawGrid(s.gridSize, 10, &factor);
  }
  if (s.axisVisible) {
    set_colour(state.axisColour);
    Camera().DrawAxes();
  }
  glEnable(GL_DEPTH_TEST);
}

// Modes 0, 2, 3, 10, 11 and 12 draw nothing while the editor or results they need are absent, and
// mode 1 deals with a missing elements editor itself. sceneMax is needed by mode 13 alone.
void GLCanvas::DrawModePass(const CanvasSettings& s, PlacedLabelMap& placed, const point3& sceneMax) {
  const CanvasEditors& e = controller.editors;
  const float construction[4] = {s.constructionLines.x, s.constructionLines.y, s.constructionLines.z,
                                 s.constructionLines.w};
  switch (controller.GetMode()) {
    case 0:
      if (e.construction) DrawConstructionPass(s);
      break;
    case 1:
      DrawElementsPass(s);
      break;
    case 2:
      if (e.areas) DrawAreasPass(s);
      break;
    case 3:
      if (e.boundary && e.boundary->graph) {
        const float c[4] = {s.constructionLines.x, s.constructionLines.y, s.constructionLines.z, s.constructionLines.w};
        DrawBoundaries(e.boundary->rendering, *e.boundary->graph, c, false);
      }
      break;
    case 4:
    case 5:
    case 6: {
      const colour contrast = contrast_colour(s.background);
      const float contrastColour[4] = {contrast.x, contrast.y, contrast.z, contrast.w};
      const float elements[4] = {s.elements.x, s.elements.y, s.elements.z, s.elements.w};
      DrawResults(construction, contrastColour, kRed, elements, placed);
      break;
    }
    case 7:
      DrawFlowDirectionView(construction);
      break;
    case 8:
      DrawCondensationView(construction, placed);
      break;
    case 9:
      DrawAreasView(construction, placed);
      break;
    case 13:
      DrawAreasAndIsothermsView(construction, placed, sceneMax);
      break;
    case 10:
      if (e.results)
        if (const auto graph = e.results->GetCurrentBoundaryGraph()) {
          const float c[4] = {s.constructionLines.x, s.constructionLines.y, s.constructionLines.z,
                              s.constructionLines.w};
          DrawBoundaries(e.results->GetCurrentBoundaryRenderingData(), *graph, c, true);
        }
      break;
    case 11:
      if (e.results) DrawMeshPass(s, false);
      break;
    case 12:
      if (e.results) DrawMeshPass(s, true);
      break;
    default:
      // The other result views are drawn by the result passes.
      break;
  }
}

void GLCanvas::DrawConstructionPass(const CanvasSettings& s) {
  auto& editor = *controller.editors.construction;
  // Runs before the vertex list is read, so that the lines drawn follow the latest edits.
  editor.renderingData.Update();
  const auto& lines = editor.renderingData.lineVertices;
  if (!lines.empty()) {
    set_colour(s.constructionLines);
    glLineWidth(s.constructionLineWidth);
    draw_lines2(lines, GL_LINES);
    glPointSize(static_cast<float>(pickTolerance));
    // The list holds two ends for each line, so drawing it again as points marks the ends. A
    // corner shared by three lines is simply drawn three times in one place.
    draw_lines2(lines, GL_POINTS);
    glLineWidth(1.0f);
  }
  const auto& selected = editor.selector.Positions();
  if (!selected.empty()) {
    glColor4fv(kRed);
    // Twice the size of the ordinary end marks, so a selected point covers the one beneath it: 10
    // over 5 with a tolerance of 5.
    glPointSize(static_cast<float>(2 * pickTolerance));
    draw_lines2(selected, GL_POINTS);
  }
  DrawPreviewLines(editor.GetPreviewGeometry(), kRed);
  for (const auto& t : editor.overlayTexts) {
    const point2 p = Camera().WorldToScreen(t.x, t.y);
    const float at[2] = {static_cast<float>(p.x), static_cast<float>(p.y)};
    DrawScreenText(at, kRed, t.text, 0, kNoBox);
  }
}

void GLCanvas::DrawElementsPass(const CanvasSettings& s) {
  const CanvasEditors& e = controller.editors;
  glDisable(GL_DEPTH_TEST);
  // Without an elements editor the construction lines stand in, in the residual colour. This early
  // way out must turn the depth test on again just as the end of the method does.
  if (!e.elements) {
    if (e.construction) {
      e.construction->renderingData.Update();
      set_colour(s.residualLines);
      draw_lines2(e.construction->renderingData.lineVertices, GL_LINES);
    }
    glEnable(GL_DEPTH_TEST);
    return;
  }
  auto& editor = *e.elements;
  editor.linesRendering.Update();
  set_colour(s.residualLines);
  draw_lines2(editor.linesRendering.lineVertices, GL_LINES);
  set_colour(s.elements);
  glLineWidth(static_cast<float>(2 * base_line_width(drawScale)));
  // One draw for each outline, because a line loop closes back to its own first vertex and two
  // outlines in one loop would be joined.
  for (const auto& batch : editor.rendering.GetCycleBatches()) draw_lines2(batch.outline, GL_LINE_LOOP);
  glPointSize(static_cast<float>(pickTolerance));
  glLineWidth(1.0f);
  {
    // Section lines with their drag handles, labelled white on black.
    ci::heat_conduction_2d::LabelSettings style;
    style.colour = colour(1, 1, 1, 1);
    style.background_colour = colour(0, 0, 0, 1);
    style.background = true;
    const float elements[4] = {s.elements.x, s.elements.y, s.elements.z, s.elements.w};
    // Placed clear of each other, as on the result views.
    PlacedLabelMap placed;
    DrawSectionElements(elements, kRed, editor.SectionElements(), ci::ParameterMap(), true, style, &placed);
    // Repeated in case the section drawing turned the test on; the selection and preview below
    // count on painting over what is already there.
    glDisable(GL_DEPTH_TEST);
  }
  glPointSize(1.0f);
  const auto& selected = editor.selector.Positions();
  if (!selected.empty()) {
    glColor4fv(kRed);
    glPointSize(static_cast<float>(2 * pickTolerance));
    draw_lines2(selected, GL_POINTS);
  }
  glPointSize(1.0f);
  // The outline under way in the colour of the paths it makes, its corners
  // marked: in the lines' colour it could not be told from the lines under it.
  glLineWidth(static_cast<float>(2 * base_line_width(drawScale)));
  const float c[4] = {s.elements.x, s.elements.y, s.elements.z, s.elements.w};
  DrawPreviewLines(editor.GetPreviewGeometry(), c);
  if (editor.tool == ci::geometry::Graph2DElementsGUIManager::PolygonTool && !editor.collectedPoints.empty()) {
    set_colour(s.elements);
    glPointSize(static_cast<float>(2 * pickTolerance));
    draw_lines2(editor.collectedPoints, GL_POINTS);
    glPointSize(1.0f);
  }
  glLineWidth(1.0f);
  glEnable(GL_DEPTH_TEST);
}

void GLCanvas::DrawAreasPass(const CanvasSettings& s) {
  auto& editor = *controller.editors.areas;
  const bool is3d = Camera().Is3D();
  editor.linesRendering.Update();
  // Shared by two places in the order. In 3-D the lines go first and the areas may cover them; in
  // 2-D they go last with the depth test off, so that the filled areas cannot hide them.
  auto constructionLines = [&] {
    set_colour(s.constructionLines);
    glLineWidth(s.constructionLineWidth);
    draw_lines2(editor.linesRendering.lineVertices, GL_LINES);
    glLineWidth(1.0f);
  };
  if (is3d) constructionLines();
  const float c[4] = {s.constructionLines.x, s.constructionLines.y, s.constructionLines.z, s.constructionLines.w};
  DrawAreas(editor.rendering, is3d, c, true);
  if (editor.graph)
    DrawSegmentRecords(*editor.graph, editor.rendering.GetSegmentRecords(), editor.rendering.GetSegmentArches());
  if (!is3d) {
    glDisable(GL_DEPTH_TEST);
    constructionLines();
    const auto& background = editor.GetBackgroundLineVertices();
    if (!background.empty()) {
      glEnable(GL_LINE_STIPPLE);
      set_colour(s.residualLines);
      glLineWidth(s.residualLineWidth);
      draw_lines2(background, GL_LINES);
      glLineWidth(1.0f);
      glDisable(GL_LINE_STIPPLE);
    }
    DrawPreviewLines(editor.GetPreviewGeometry(), kRed);
    glEnable(GL_DEPTH_TEST);
  }
}

void GLCanvas::DrawMeshPass(const CanvasSettings& s, bool errorColours) {
  auto& results = *controller.editors.results;
  const auto& r = errorColours ? results.UpdateKind7Rendering() : results.UpdateKind0Rendering();
  if (r.vertices.empty() || r.indices.empty()) return;
  // Triangles show whichever way round their corners run.
  glDisable(GL_CULL_FACE);
  // GL reads a colour for each vertex an index names and checks no bounds, so a short list must
  // not be used. With 100 vertices and 99 colours the mesh is drawn as a wire frame instead.
  if (errorColours && r.colours.size() >= r.vertices.size()) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, r.colours.data());
  } else {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    set_colour(s.constructionLines);
  }
  glVertexPointer(3, GL_DOUBLE, 0, r.vertices.data());
  draw_elements_in_batches(GL_TRIANGLES, r.indices.size(), r.indices.data());
  glDisableClientState(GL_COLOR_ARRAY);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_CULL_FACE);
}

std::wstring GLCanvas::ScaleBarText() {
  const CanvasSettings s = read_canvas_settings(controller.GetRenderingSettings().get());
  std::wstring text;
  // The length is one grid step after scaling: a grid size of 0.1 with a factor of 10 is formatted
  // as 1 metre.
  FormatLength(Camera().GetGridFactor() * s.gridSize, text);
  return text;
}

// Dashes of white over a black line, wide enough to be told from the
// drawing's own lines on any colour of the result views.
void GLCanvas::DrawMarkedEdges() {
  const auto& ends = controller.markedEdges;
  // The points are taken in pairs, one pair for each edge, so fewer than two make no line.
  if (ends.size() < 2) return;
  const double width = base_line_width(drawScale);
  glDisable(GL_DEPTH_TEST);
  glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
  // The black line is wider than the white dashes above it and leaves a rim on both sides: at a
  // base width of 1, 5 under 3 leaves 1 on each side.
  glLineWidth(static_cast<float>(5 * width));
  draw_lines2(ends, GL_LINES);
  glEnable(GL_LINE_STIPPLE);
  // The pattern alternates single bits and the factor repeats each of them, so a base width of 1
  // gives dashes and gaps of 4 pixels. OpenGL raises a factor below 1 to 1.
  glLineStipple(static_cast<GLint>(4 * width), 0xAAAA);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glLineWidth(static_cast<float>(3 * width));
  draw_lines2(ends, GL_LINES);
  // The zoom rectangle and the background lines of the areas pass turn stippling on without
  // setting a pattern, so this wider one must not be left behind.
  glLineStipple(2, 0xAAAA);
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(1.0f);
  glEnable(GL_DEPTH_TEST);
}

void GLCanvas::DrawOverlays(const CanvasSettings& s) {
  const ci::math::vec4<float> contrast = contrast_colour(s.background);
  // Stays off to the end of the method, so each overlay covers the drawing; EndScene turns it on
  // again.
  glDisable(GL_DEPTH_TEST);
  const auto& rectangle = Camera().GetZoomRectangle();
  if (!rectangle.empty()) {
    glEnable(GL_LINE_STIPPLE);
    set_colour(contrast);
    draw_lines2(rectangle, GL_LINES);
    glDisable(GL_LINE_STIPPLE);
  }
  const bool hover = mouseInside && NeedsHoverFeedback();
  if (hover) {
    set_colour(contrast);
    draw_point(snappedMouseWorld, 2 * pickTolerance);
    if (snapHit) {
      // Converted from pixels, so the cross keeps its size on the screen at any zoom. With a
      // tolerance of 5 each arm reaches 20 pixels from the centre.
      const double d = Camera().PixelsToWorld(4 * pickTolerance);
      const point3& m = snappedMouseWorld;
      const double cross[] = {m.x - d, m.y, m.z, m.x + d, m.y, m.z, m.x, m.y - d, m.z, m.x, m.y + d, m.z};
      glVertexPointer(3, GL_DOUBLE, 0, cross);
      glDrawArrays(GL_LINES, 0, 4);
    }
  }
  const bool target3d = Camera().GetTargetView().is3d;
  // The same test as in DrawGridAndAxes, so the scale bar goes with the grid it measures.
  if (s.gridVisible && frame_draws_grid(target3d, controller.Transition().fraction)) {
    const CanvasViewState& state = controller.Transition().currentState;
    const double factor = Camera().GetGridFactor();
    set_colour(gridSnapEnabled || target3d ? state.gridColour : s.inactiveGrid);
    point2 origin;
    Camera().DrawScaleBar(factor, &origin);
    point2 p = Camera().WorldToScreen(origin.x, origin.y);
    p.y -= 20 * drawScale;
    const std::wstring text = ScaleBarText();
    const float at[2] = {static_cast<float>(p.x), static_cast<float>(p.y)};
    const float c[4] = {state.gridColour.x, state.gridColour.y, state.gridColour.z, state.gridColour.w};
    DrawScreenText(at, c, text, 0, kNoBox);
  }
  if (controller.rulerState == 2) {
    point2 d(mouseWorld.x - rulerStart.x, mouseWorld.y - rulerStart.y);
    // The constraint is applied before the end point is built, so the line drawn and the length
    // shown agree. An offset of (3, 4) reads as 5; the height plays no part, since the end keeps
    // the start's z.
    if (auto* active = controller.GetActiveManager()) active->ApplyAxisConstraint(d);
    const point3 end(rulerStart.x + d.x, rulerStart.y + d.y, rulerStart.z);
    set_colour(contrast);
    const double segment[] = {rulerStart.x, rulerStart.y, rulerStart.z, end.x, end.y, end.z};
    glVertexPointer(3, GL_DOUBLE, 0, segment);
    glDrawArrays(GL_LINES, 0, 2);
    const std::wstring text = ruler_text(std::sqrt(d.x * d.x + d.y * d.y));
    const point3 mid = Camera().ProjectToScreen(
        point3((rulerStart.x + end.x) / 2, (rulerStart.y + end.y) / 2, (rulerStart.z + end.z) / 2));
    const float at[2] = {static_cast<float>(mid.x), static_cast<float>(mid.y)};
    const float white[4] = {1, 1, 1, 1};
    DrawScreenText(at, white, text, 18, kNoBox);
    // The ruler's line runs over the hover spot, so a smaller spot in the background colour is put
    // on top: 7.5 over 10 with a tolerance of 5 leaves a ring.
    if (hover) {
      set_colour(s.background);
      draw_point(snappedMouseWorld, 1.5 * pickTolerance);
    }
  }
}

void GLCanvas::EndScene() {
  glEnable(GL_DEPTH_TEST);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  Camera().EndFrame();
  // Cleared as soon as the camera's frame has ended, so a failure in the depth copy below does not
  // make GiveFrameStateBack end it again.
  sceneBegun = false;
  glPointSize(1.0f);
  // GLX leaves the depth buffer undefined after the swap; 3-D picks read
  // this copy.
  cameraSink.CaptureDepth(width, height, Camera().Is3D());
  controller.rendering = false;
  controller.stepChanged = false;
}

}  // namespace Ombrelquasite

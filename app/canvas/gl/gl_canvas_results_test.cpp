// Pictures of the result views on one fixture: a slab 1 m x 0.2 m solved at
// 0 and 20 °C on its ends with adiabatic sides, T = 20 x exactly (a coarse
// mesh of four columns reproduces it), drawn with RenderToImage at 400 x 300
// under Xvfb. Chosen pixels only: fonts and rasterisation details may
// change, the colours of the field, the cut, the blends and the places of
// lines and label boxes may not.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <boost/make_shared.hpp>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "app/canvas/gl/testing/canvas_window.h"
#include "app/canvas/gl/texture_label_font.h"
#include "app/canvas/result_annotations.h"
#include "app/editors/testing/areas_editor.h"
#include "app/labels/label_descriptors.h"
#include "app/labels/label_editor.h"
#include "app/labels/label_kinds.h"
#include "app/labels/report_label_tags.h"
#include "app/reports/report_tag_factory.h"
#include "app/project/project_data.h"
#include "app/results_view/testing/result_editor.h"
#include "engine/heat_conduction_2d/rendering/colour_maps.h"
#include "engine/core/stop_request.h"
#include "engine/heat_conduction_2d/testing/mesh_evaluator.h"

namespace Ombrelquasite {
namespace {

using namespace ci::heat_conduction_2d;
using ci::ParameterMap;
using testing::Pixel;
using testing::keep_picture;
using testing::pixel_text;
using testing::ramp_pixel;
using P = ci::math::vec2<double>;
namespace t = ci::heat_conduction_2d::testing;
using Window = testing::CanvasWindow<>;

constexpr int kResultsW = 400, kResultsH = 300;
const Pixel kResultsBackground{178, 178, 178};  // 0.7 of 255, truncated
const ci::math::vec4<float> kAreaBlue{0, 0, 1, 1};

boost::shared_ptr<boundary_graph_t> slab_graph() {
  auto g = boost::make_shared<boundary_graph_t>(P(16, 16), false);
  auto* c = g->AddCycle(std::vector<P>{P(0, 0), P(1, 0), P(1, 0.2), P(0, 0.2)});
  Material m = t::Conductor(1.0);
  m.color = kAreaBlue;
  g->SetCycleData(c, m);
  return g;
}

ParameterMap slab_simulation() {
  auto mesh = t::GridMesh(4, 1, 0, 0, 1, 0.2);
  auto result = t::FieldResult(*mesh, 1, [](P p) { return 20 * p.x; });
  ParameterMap s;
  s["simulation_result"] = result;
  s["simulation_analysis"] = boost::make_shared<t::Analysis>(mesh, result);
  s["simulation_data"] = mesh;
  s["boundary_graph"] = slab_graph();
  ParameterMap global;
  global["min_t"] = 0.0;
  global["max_t"] = 20.0;
  global["min_flux"] = 0.0;
  global["max_flux"] = 40.0;  // |q| = 20 W/m2 everywhere: the middle of the scale
  ParameterMap advanced;
  advanced["static_and_dynamic_global_analysis"] = global;
  s["advanced_results"] = advanced;
  return s;
}

// The result editor over a simulator holding the slab (or nothing).
struct SlabResults : t::ResultEditor {
  explicit SlabResults(bool withSimulation) {
    if (withSimulation) Add(slab_simulation());
    Open();
  }
  ParameterMap& Group(const char* key) { return Sub(settings->GetParameterMap(), key); }
  static ParameterMap& Sub(ParameterMap& m, const char* key) {
    if (!ci::find_parameter_map(key, m)) m[key] = ParameterMap();
    return *ci::find_parameter_map(key, m);
  }
  ParameterMap& Simulation() { return SimulationMap(1); }
  // Settings that change the drawing records take effect on a rebuild.
  void Rebuild() { manager->InvalidateRendering(); }
};

class ResultViews : public ::testing::Test {
 protected:
  explicit ResultViews(bool withSimulation = true) : results(withSimulation) {}
  void SetUp() override {
    canvas = window.Canvas();
    window.SetColour("background", {0.7f, 0.7f, 0.7f, 1.f});
    window.SetColour("elements", {1, 0, 1, 1});
    canvas->SetResultManager(results.manager);
    ASSERT_TRUE(window.Show());
    Mode(4);
  }
  void Mode(int mode) {
    canvas->SetMode(mode, false);
    canvas->ZoomToExtents(false, 1.05);
    window.Paint();
  }
  // Switches to per-vertex colours for the rest of the test.
  void UseColourPath() {
    window.Image();  // leaves the canvas's context current
    canvas->Shaders().Release();
    ASSERT_FALSE(canvas->Shaders().UsesShaders());
  }
  Pixel At(const wxImage& image, double x, double y) { return window.AtWorld(image, x, y); }
  // The field value (0..1) under the pixel that shows world x.
  double ValueAtPixel(double x) {
    const auto s = canvas->Camera().WorldToScreen(x, 0.1);
    const double left = canvas->Camera().WorldToScreen(0, 0.1).x, right = canvas->Camera().WorldToScreen(1, 0.1).x;
    return (std::floor(s.x) + 0.5 - left) / (right - left);
  }
  static bool Near(const Pixel& a, const Pixel& b, int tolerance = 3) { return Window::Near(a, b, tolerance); }
  // A pixel of a screen label's box between the end of its text and the
  // box's right edge.
  Pixel InBox(const wxImage& image, const ScreenLabel& l) {
    float w = 0, h = 0;
    canvas->MeasureScreenText(l.text, w, h);
    return window.At(image, int(l.at.x + w) + 2, int(l.at.y) + 9);
  }

  SlabResults results;
  Window window{kResultsW, kResultsH};
  GLCanvas* canvas = nullptr;
};

class NoResults : public ResultViews {
 protected:
  NoResults() : ResultViews(false) {}
};

// The shader path evaluates the field per pixel; per-vertex colours agree
// with it at the vertices (x = 0.5) and not between them, where the ramp
// bends (x = 0.375 lies between vertices at 0.25 and 0.5).
// What a picture leaves of the canvas's GL state: the matrix stacks'
// depths, the program, the framebuffer, the client arrays and the size.
std::vector<int> frame_state(GLCanvas& canvas) {
  std::vector<int> state;
  for (GLenum what : {GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH, GL_TEXTURE_STACK_DEPTH, GL_CURRENT_PROGRAM,
                      GL_FRAMEBUFFER_BINDING, GL_TEXTURE_BINDING_1D, GL_MATRIX_MODE}) {
    GLint value = -1;
    glGetIntegerv(what, &value);
    state.push_back(value);
  }
  for (GLenum what : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE,
                      GL_LINE_STIPPLE, GL_LIGHTING})
    state.push_back(glIsEnabled(what));
  state.push_back(canvas.GetViewportWidth());
  state.push_back(canvas.GetViewportHeight());
  return state;
}

// A report's picture of a result view looks for a stop at its checks (the
// fit and the records it builds, the batches it draws, between its
// passes). Stopped at any one of them it ends there, its image untouched,
// and leaves nothing half made: the records it was building are built
// whole by the next picture, which is the one never stopped, pixel for
// pixel, and the canvas's GL state and size are those of before.
TEST_F(ResultViews, APictureStoppedAtAnyCheckLeavesNothingHalfMade) {
  std::atomic<bool> stop{false};
  int turns = 0, stopAt = 0;
  const std::function<void()> turn = [&] {
    if (++turns == stopAt) stop = true;
  };
  auto picture = [&](wxImage& image, bool underStops) {
    results.Rebuild();
    stop = false;
    turns = 0;
    if (!underStops) return canvas->RenderToImage(image, kResultsW, kResultsH);
    const ci::StopScope scope(stop);
    const ci::StopTurn turning(turn);
    return canvas->RenderToImage(image, kResultsW, kResultsH);
  };
  for (const int mode : {4, 5, 6, 9, 11}) {
    SCOPED_TRACE(mode);
    Mode(mode);
    wxImage whole;
    ASSERT_TRUE(picture(whole, false));
    ASSERT_TRUE(canvas->MakeCurrent());
    const std::vector<int> before = frame_state(*canvas);
    stopAt = 0;
    wxImage counted;
    ASSERT_TRUE(picture(counted, true));
    const int checks = turns;
    EXPECT_GE(checks, 4) << "the builds, the drawing and the passes look for a stop";
    for (stopAt = 1; stopAt <= checks; ++stopAt) {
      SCOPED_TRACE(stopAt);
      wxImage untouched(3, 2);
      EXPECT_THROW(picture(untouched, true), ci::WorkStopped);
      EXPECT_EQ(turns, stopAt) << "no check after the stop";
      EXPECT_EQ(untouched.GetWidth(), 3);
      EXPECT_EQ(frame_state(*canvas), before);
      wxImage again;
      stop = false;
      ASSERT_TRUE(canvas->RenderToImage(again, kResultsW, kResultsH)) << "the records left as the stop found them";
      ASSERT_EQ(again.GetWidth(), whole.GetWidth());
      EXPECT_TRUE(std::equal(again.GetData(), again.GetData() + 3 * kResultsW * kResultsH, whole.GetData()));
    }
  }
}

TEST_F(ResultViews, TemperatureViewShaderAndColourPaths) {
  ASSERT_TRUE(canvas->Shaders().UsesShaders());
  wxImage image = window.Image();
  for (double x : {0.5, 0.375, 0.8}) {
    const Pixel want = ramp_pixel(ValueAtPixel(x));
    EXPECT_TRUE(Near(At(image, x, 0.1), want))
        << x << ": " << pixel_text(At(image, x, 0.1)) << " want " << pixel_text(want);
  }
  UseColourPath();
  image = window.Image();
  EXPECT_TRUE(Near(At(image, 0.5, 0.1), ramp_pixel(0.5), 6)) << pixel_text(At(image, 0.5, 0.1));
  const Pixel between = At(image, 0.375, 0.1);
  EXPECT_GT(std::abs(between[2] - ramp_pixel(0.375)[2]), 20)
      << "vertex colours blend linearly: " << pixel_text(between);
}

// A result whose range has no span (minimum = maximum) is a uniform field:
// the whole field shows one colour, the middle of the ramp, on both paths.
TEST_F(ResultViews, RangeWithoutSpanShowsTheRampsMiddle) {
  ParameterMap& advanced = *ci::find_parameter_map("advanced_results", results.Simulation());
  (*ci::find_parameter_map("static_and_dynamic_global_analysis", advanced))["min_t"] = 20.0;
  results.Rebuild();
  for (const char* path : {"shader", "colour"}) {
    if (std::string(path) == "colour") UseColourPath();
    Mode(4);
    const wxImage image = window.Image();
    for (double x : {0.2, 0.8})
      EXPECT_TRUE(Near(At(image, x, 0.1), ramp_pixel(0.5))) << path << " " << x << ": " << pixel_text(At(image, x, 0.1));
  }
  // Its legend: one value and a bar of that one colour.
  wxBitmap bar;
  std::wstring minimum, maximum;
  ASSERT_TRUE(canvas->GetResultLegend(bar, minimum, maximum));
  EXPECT_EQ(minimum, L"20.00 \u00B0C");
  EXPECT_EQ(maximum, L"");
  const wxImage legend = bar.ConvertToImage();
  ASSERT_EQ(legend.GetWidth(), 150);
  EXPECT_TRUE(Near(Pixel{legend.GetRed(2, 8), legend.GetGreen(2, 8), legend.GetBlue(2, 8)},
                   Pixel{legend.GetRed(147, 8), legend.GetGreen(147, 8), legend.GetBlue(147, 8)}, 0))
      << "the bar is one colour";
}

// |q| = 20 W/m2 everywhere: one colour, the middle of the heat-flux scale.
TEST_F(ResultViews, FlowRateViewOfAUniformFieldIsOneColour) {
  Mode(6);
  const wxImage image = window.Image();
  rgba c;
  gradient_colour(0.5, c);
  const Pixel want{int(c.x * 255), int(c.y * 255), int(c.z * 255)};
  for (double x : {0.1, 0.5, 0.9})
    EXPECT_TRUE(Near(At(image, x, 0.1), want)) << x << ": " << pixel_text(At(image, x, 0.1));
}

// The alpha cut keeps what the slider's option says, on both paths: Less
// below the slider, More above it, Equal a thin band at it; Less at 1 and
// More at 0 keep everything.
TEST_F(ResultViews, AlphaCutByOptionAndSlider) {
  struct Case {
    int option;
    float slider;
    bool keepLow, keepHigh;  // x = 0.25 and x = 0.75
  };
  const Case cases[] = {{0, 0.5f, true, false},
                        {0, 1.0f, true, true},
                        {2, 0.0f, true, true},
                        {2, 0.5f, false, true},
                        {1, 0.5f, false, false}};
  for (const char* path : {"shader", "colour"}) {
    if (std::string(path) == "colour") UseColourPath();
    for (const Case& c : cases) {
      canvas->SetModeOption(c.option);
      canvas->SetModeSliderPosition(c.slider);
      const wxImage image = window.Image();
      const std::string what =
          std::string(path) + " option " + std::to_string(c.option) + " at " + std::to_string(c.slider);
      EXPECT_EQ(!Near(At(image, 0.25, 0.1), kResultsBackground), c.keepLow) << what;
      EXPECT_EQ(!Near(At(image, 0.75, 0.1), kResultsBackground), c.keepHigh) << what;
      if (c.option != 1) continue;
      // The band: some pixel within three of x = 0.5 passes.
      const auto s = window.Screen(0.5, 0.1);
      int kept = 0;
      for (int dx = -3; dx <= 3; ++dx) kept += !Near(window.At(image, s[0] + dx, s[1]), kResultsBackground);
      EXPECT_GE(kept, 1) << what;
      EXPECT_LE(kept, 3) << what << ": a thin band";
    }
  }
}

// Isotherms of the default sequence (9 over 0..20 °C) lie at x = 0.1 ...
// 0.9; between them the field shows. Value labels in boxes appear where the
// placement puts them.
TEST_F(ResultViews, IsothermLinesAndLabels) {
  ParameterMap& general = SlabResults::Sub(results.Group("isotherms"), "general");
  general["labels_background"] = true;
  general["labels_bk_color"] = rgba(1, 1, 0, 1);
  general["labels_distance"] = 4.0;
  ParameterMap& sequence = SlabResults::Sub(results.Group("isotherms"), "sequence");
  sequence["count"] = 9;
  sequence["color"] = rgba(0, 0, 0, 1);
  results.Rebuild();
  Mode(5);
  const wxImage image = window.Image();
  keep_picture(image, "isotherms");
  auto blackNear = [&](double x, double y) {
    const auto s = window.Screen(x, y);
    for (int dx = -2; dx <= 2; ++dx)
      if (Near(window.At(image, s[0] + dx, s[1]), {0, 0, 0}, 10)) return true;
    return false;
  };
  // Each line shows over most of its height (its label covers a stretch).
  for (int i = 1; i <= 9; ++i) {
    int shown = 0;
    for (int j = 1; j <= 9; ++j) shown += blackNear(0.1 * i, 0.02 * j);
    EXPECT_GE(shown, 6) << "line at x = " << 0.1 * i;
  }
  for (double x : {0.15, 0.55}) EXPECT_FALSE(blackNear(x, 0.1)) << "field at " << x;

  // The label boxes where the canvas's own placement puts them: one on each
  // line, off the outlines.
  IsothermLabelView view;
  view.project = [&](const ci::math::vec3<double>& p) { return canvas->Camera().ProjectToScreen(p); };
  view.measure = [&](const std::wstring& text) {
    float w = 0, h = 0;
    canvas->MeasureScreenText(text, w, h);
    return double(w);
  };
  view.width = kResultsW;
  view.height = kResultsH;
  view.lineHeight = canvas->ScreenTextExtent(L"0", 18);
  for (const auto& p : results.manager->GetCurrentRenderState().lineVertices) {
    const auto s = canvas->Camera().ProjectToScreen({p.x, p.y, 0.0});
    view.keepOff.emplace_back(s.x, s.y);
  }
  PlacedLabelMap placed;
  const auto labels = place_isotherm_labels(results.manager->UpdateIsothermsRendering(false), view, placed);
  ASSERT_EQ(labels.size(), 9u) << "every line gets one label";
  EXPECT_EQ(labels[0].label.text, L"2.0 \u00B0C");
  for (const auto& l : labels) {
    const Pixel p = InBox(image, l.label);
    EXPECT_TRUE(Near(p, {255, 255, 0})) << "box of " << ci::wide_to_utf8(l.label.text) << ": " << pixel_text(p);
  }
}

// Styled isotherms: solid, dotted (factor 2, 0xAAAA: half the pixels) and
// dash-dotted (0xAFAF: three quarters), counted down a vertical line.
TEST_F(ResultViews, IsothermStyles) {
  SlabResults::Sub(results.Group("isotherms"), "sequence")["active"] = false;
  struct Case {
    const char* style;
    double lit;
  };
  for (const Case& c : {Case{"solid", 1.0}, Case{"dot", 0.5}, Case{"dot_line", 0.75}}) {
    ParameterMap line{
        {"temperature", 11.0}, {"color", rgba(0, 0, 0, 1)}, {"width", 1.0}, {"style", std::string(c.style)}};
    SlabResults::Sub(results.Group("isotherms"), "custom")["line"] = line;
    results.Rebuild();
    Mode(5);
    const wxImage image = window.Image();
    const auto top = window.Screen(0.55, 0.19), bottom = window.Screen(0.55, 0.01);
    int lit = 0, rows = 0;
    for (int y = top[1]; y <= bottom[1]; ++y, ++rows) {
      bool black = false;
      for (int dx = -1; dx <= 1; ++dx) black |= Near(window.At(image, top[0] + dx, y), {0, 0, 0}, 10);
      lit += black;
    }
    ASSERT_GT(rows, 40);
    EXPECT_NEAR(double(lit) / rows, c.lit, 0.12) << c.style;
  }
}

// The isotherms view stretches the camera's model matrix for its labels
// and gives it back, in plan and in 3-D views.
TEST_F(ResultViews, IsothermsViewRestoresTheModelMatrix) {
  for (bool threeD : {false, true}) {
    canvas->ResetCamera(threeD, false);
    Mode(4);
    const ci::math::mat4 before = canvas->Camera().GetModelMatrix();
    canvas->SetMode(5, false);
    window.Paint();
    EXPECT_TRUE(canvas->Camera().GetModelMatrix() == before) << "3-D " << threeD;
  }
}

// In a 3-D view the field's triangles are outlined in black, unless the
// view's settings say otherwise; the isotherms view leaves them off by
// default.
TEST_F(ResultViews, WireFrameIn3D) {
  SlabResults::Sub(results.Group("isotherms"), "sequence")["active"] = false;  // black lines of their own
  results.Rebuild();
  canvas->ResetCamera(true, false);
  auto blackPixels = [&](int mode) {
    Mode(mode);
    const wxImage image = window.Image();
    keep_picture(image, "wire_" + std::to_string(mode));
    int black = 0;
    for (int y = 0; y < kResultsH; y += 2)
      for (int x = 0; x < kResultsW; x += 2) black += Near(window.At(image, x, y), {0, 0, 0}, 12);
    return black;
  };
  EXPECT_GT(blackPixels(4), 20) << "temperature view";
  EXPECT_EQ(blackPixels(5), 0) << "isotherms view";
  results.Group("temperature")["show_triangulation_in_3d"] = false;
  EXPECT_EQ(blackPixels(4), 0) << "switched off";
}

// Transparency shows the areas through the field at the constant blend 0.5;
// the areas-and-isotherms view blends the areas at 0.5 over the background
// and the flattened field at 0.7 over them.
TEST_F(ResultViews, TransparencyBlends) {
  ASSERT_TRUE(canvas->Shaders().Capabilities().imaging);
  results.Group("temperature")["transparency"] = true;
  Mode(4);
  wxImage image = window.Image();
  const Pixel field = ramp_pixel(ValueAtPixel(0.5));
  const Pixel half{field[0] / 2, (field[1] + 0) / 2, (field[2] + 255) / 2};
  EXPECT_TRUE(Near(At(image, 0.5, 0.1), half, 4)) << pixel_text(At(image, 0.5, 0.1)) << " want " << pixel_text(half);

  Mode(13);
  image = window.Image();
  keep_picture(image, "areas_and_isotherms");
  const double area[3] = {0.5 * 178, 0.5 * 178, 0.5 * 178 + 0.5 * 255};
  Pixel want;
  for (int i = 0; i < 3; ++i) want[i] = int(std::lround(0.7 * field[i] + 0.3 * area[i]));
  EXPECT_TRUE(Near(At(image, 0.5, 0.1), want, 5)) << pixel_text(At(image, 0.5, 0.1)) << " want " << pixel_text(want);
}

// Section elements over the temperature view: an element with results
// shows its arrow shaft; without results nothing of the group is drawn; an
// element that does not affect the heat flow shows its band but no arrow.
TEST_F(ResultViews, SectionElementsInTheTemperatureView) {
  ci::geometry::testing::ManualClock clock;
  auto lines = ci::geometry::testing::make_project_lines_graph();
  auto group = ci::geometry::testing::make_cyclic_editor<ci::geometry::Graph2DElementsGUIManager>(
      lines, ci::geometry::testing::make_cyclic_graph<ci::geometry::testing::ElementsGraphT>(), clock);
  auto element = boost::make_shared<SectionElement>();
  element->v1 = P(0.2, 0.1);
  element->v2 = P(0.8, 0.1);
  element->width = 0.1;
  group->SectionElements().push_back(element);
  canvas->SetElementGroups({group});
  const Pixel magenta{255, 0, 255};
  struct Case {
    bool results, affects;
    bool shaft, cross;
  };
  for (const Case& c :
       {Case{true, true, true, true}, Case{false, true, false, false}, Case{true, false, false, true}}) {
    ParameterMap& advanced = *ci::find_parameter_map("advanced_results", results.Simulation());
    if (c.results)
      advanced["elements_1"] = ParameterMap{{"a", ParameterMap{{"length", 0.6}, {"u", 1.5}}}};
    else
      advanced.erase("elements_1");
    element->parameter_map["affect_heat_flow"] = c.affects;
    Mode(4);
    const wxImage image = window.Image();
    const std::string what = "results " + std::to_string(c.results) + " affects " + std::to_string(c.affects);
    keep_picture(image, "elements_" + std::to_string(c.results) + std::to_string(c.affects));
    // Lines are one pixel wide: look two pixels either side across them.
    auto magentaNear = [&](double x, double y, bool acrossX) {
      const auto p = window.Screen(x, y);
      for (int d = -2; d <= 2; ++d)
        if (Near(window.At(image, p[0] + (acrossX ? d : 0), p[1] + (acrossX ? 0 : d)), magenta, 10)) return true;
      return false;
    };
    EXPECT_EQ(magentaNear(0.35, 0.1, false), c.shaft) << what << ": the arrow's shaft";
    EXPECT_EQ(magentaNear(0.5, 0.07, true), c.cross) << what << ": the cross line";
  }
}

// While the elements are edited the section lines carry their red drag
// handles (the ends among them), whatever results exist.
TEST_F(ResultViews, SectionElementHandlesWhileEditing) {
  ci::geometry::testing::ManualClock clock;
  auto lines = ci::geometry::testing::make_project_lines_graph();
  auto editor = ci::geometry::testing::make_cyclic_editor<ci::geometry::Graph2DElementsGUIManager>(
      lines, ci::geometry::testing::make_cyclic_graph<ci::geometry::testing::ElementsGraphT>(), clock);
  auto element = boost::make_shared<SectionElement>();
  element->v1 = P(0.2, 0.1);
  element->v2 = P(0.8, 0.1);
  element->width = 0.1;
  editor->SectionElements().push_back(element);
  canvas->SetElementsManager(editor);
  canvas->SetMode(1, false);
  window.Paint();
  const wxImage image = window.Image();
  keep_picture(image, "elements_editing");
  for (const P& end : {element->v1, element->v2, element->GetUpperEdgeCenter()})
    EXPECT_TRUE(Near(At(image, end.x, end.y), {255, 0, 0}))
        << end.x << ", " << end.y << ": " << pixel_text(At(image, end.x, end.y));
}

// A measuring box draws its outline in the contrast colour and its width
// label in the temperature view's label box.
TEST_F(ResultViews, DimensionBoxes) {
  class Boxes : public CanvasEditors::EditorBase {
   public:
    Boxes() : CanvasEditors::EditorBase(nullptr) {}
    void CancelOperation() override {}
    const std::vector<point>* GetPreviewGeometry() override { return &preview; }
    bool Snap(const point&, const point&, point&, point&, double, double, const ci::geometry::SnapSwitches&,
              bool&) override {
      return false;
    }
    std::vector<point> preview;
  };
  auto project = std::make_shared<ProjectData>();
  project->GetBoxDimensions().push_back(BoxDimension(BoxDimension::kFrame, 0.1, P(0.2, 0.1), P(0.8, 0.1), 0.0));
  canvas->SetProjectData(project);
  canvas->SetBoxDimensionManager(std::make_shared<Boxes>());
  results.Group("temperature")["labels_background"] = true;
  results.Group("temperature")["labels_bk_color"] = rgba(1, 1, 0, 1);
  results.Rebuild();
  const BoxDimension box = project->GetBoxDimensions().front();
  const Pixel contrast{255 - 178, 255 - 178, 255 - 178};
  // The end of the box's length axis away from its labels (the labels'
  // boxes, which hold both their lines, lie over the depth axis's end).
  const auto v0 = window.Screen(box.GetV0().x, box.GetV0().y);
  const auto at = canvas->Camera().WorldToScreen(box.GetWidthLabelPosition().x, box.GetWidthLabelPosition().y);
  const auto lengthAt = canvas->Camera().WorldToScreen(box.GetLengthLabelPosition().x, box.GetLengthLabelPosition().y);
  std::wstring width, length;
  canvas->FormatLength(box.GetWidth(), width);
  canvas->FormatLength(box.GetLength(), length);
  const auto outline_near_v0 = [&](const wxImage& image) {
    int outline = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) outline += Near(window.At(image, v0[0] + dx, v0[1] + dy), contrast, 4);
    return outline;
  };
  Mode(4);
  const wxImage wall = window.Image();
  // A frame box alone is drawn too: a glazed frame has no panel box.
  EXPECT_GT(outline_near_v0(wall), 0) << "a frame box without a panel box";
  // Both its labels, the bf one too (it was left out where the two came
  // close; the report's figure lacked "Frame bf").
  const Pixel bf = InBox(wall, {lengthAt, L"bf: " + length});
  EXPECT_TRUE(Near(bf, {255, 255, 0})) << pixel_text(bf);

  // With a second box at the same place (an insulation panel) the frame box
  // is drawn, and the panel box finds its label places taken: right of
  // "Frame" the first line stays without ink where "Insulation Panel" would
  // run on.
  project->GetBoxDimensions().push_back(
      BoxDimension(BoxDimension::kInsulationPanel, 0.1, P(0.2, 0.1), P(0.8, 0.1), 0.04));
  Mode(4);
  const wxImage both = window.Image();
  EXPECT_GT(outline_near_v0(both), 0) << "a corner point of the box";
  // The second line of "Frame" / "Depth: ..." is the wider.
  const Pixel p = InBox(both, {at, L"Depth: " + width});
  EXPECT_TRUE(Near(p, {255, 255, 0})) << pixel_text(p);
  keep_picture(both, "boxes");
  float frame = 0, panel = 0, h = 0;
  canvas->MeasureScreenText(L"Frame", frame, h);
  canvas->MeasureScreenText(L"Insulation Panel", panel, h);
  ASSERT_GT(panel, frame + 20);
  int ink = 0;
  for (int y = int(at.y) + 2; y < int(at.y) + 12; ++y)
    for (int x = int(at.x + frame) + 4; x < int(at.x + panel) - 2; ++x)
      ink += Near(window.At(both, x, y), {0, 0, 0}, 40);  // black text; the boxes' lines are grey
  EXPECT_EQ(ink, 0);
}

// Area numbers sit in white boxes in the middle of their areas unless the
// settings hide them.
TEST_F(ResultViews, AreaNumbers) {
  for (bool show : {true, false}) {
    ParameterMap& areas = results.Group("areas");
    areas["show_labels"] = show;
    areas["labels_background"] = true;
    areas["labels_bk_color"] = ci::math::vec4<float>(1, 1, 1, 1);
    Mode(9);
    const wxImage image = window.Image();
    keep_picture(image, show ? "areas_numbered" : "areas");
    // Where the canvas's own placement puts the number: at the middle of
    // the slab, the point farthest from its edges.
    PlacedLabelMap placed;
    const auto project = [&](const ci::math::vec3<double>& p) { return canvas->Camera().ProjectToScreen(p); };
    const auto measure = [&](const std::wstring& text) {
      float w = 0, h = 0;
      canvas->MeasureScreenText(text, w, h);
      return double(w);
    };
    const auto labels = place_area_numbers(results.manager->GetCurrentRenderState().GetCycleBatches(), true, project,
                                           measure, placed, kResultsW, kResultsH, 1.0, canvas->ScreenTextExtent(L"0", 18));
    ASSERT_FALSE(labels.empty());
    EXPECT_TRUE(labels[0].inside);
    const auto middle = canvas->Camera().WorldToScreen(0.5, 0.1);
    EXPECT_NEAR((labels[0].box.x0 + labels[0].box.x1) / 2, middle.x, 2.0);
    const Pixel p = InBox(image, labels[0].label);
    EXPECT_EQ(Near(p, {255, 255, 255}), show) << pixel_text(p);
    if (!show) {
      EXPECT_TRUE(Near(p, {0, 0, 255})) << "the area's own colour " << pixel_text(p);
    }
  }
}

// The condensation view draws the wet stretch of a surface as a 4 px line
// in the colour of its factors (dew at both ends here) over the areas.
TEST_F(ResultViews, CondensationLineFourPixelsWide) {
  auto analysis = boost::any_cast<boost::shared_ptr<t::Analysis>>(results.Simulation().at("simulation_analysis"));
  auto& g = analysis->global_analysis;
  g.condensation_segments = {{P(0.1, 0.0), P(0.9, 0.0)}};
  g.condensation_factors = {{1.0, 1.0}};
  g.condensation_areas = {0};
  results.Group("condensation")["dew_color"] = rgba(1, 0, 1, 1);
  results.Rebuild();
  Mode(8);
  const wxImage image = window.Image();
  keep_picture(image, "condensation");
  const auto edge = window.Screen(0.5, 0.0);
  int wide = 0;
  for (int dy = -5; dy <= 5; ++dy) wide += Near(window.At(image, edge[0], edge[1] + dy), {255, 0, 255}, 10);
  EXPECT_EQ(wide, 4);
  EXPECT_TRUE(Near(At(image, 0.5, 0.1), {0, 0, 255})) << "the area's fill away from the line";
}

// The flow-direction view lays the areas out black under the arrows.
TEST_F(ResultViews, FlowDirectionViewOnBlackAreas) {
  Mode(7);
  const wxImage image = window.Image();
  keep_picture(image, "flow_direction");
  int black = 0;
  for (double x = 0.05; x < 1; x += 0.1) black += Near(At(image, x, 0.03), {0, 0, 0}, 6);
  EXPECT_GT(black, 3);
  EXPECT_TRUE(Near(window.At(image, 2, 2), kResultsBackground)) << "outside the section";
}

// The legend of the temperature and flow views: the colour range in the
// user's units on a 150 x 16 bar; none in other views.
TEST_F(ResultViews, Legend) {
  wxBitmap bar;
  std::wstring minimum, maximum;
  ASSERT_TRUE(canvas->GetResultLegend(bar, minimum, maximum));
  EXPECT_EQ(minimum, L"0.00 \u00B0C");
  EXPECT_EQ(maximum, L"20.00 \u00B0C");
  EXPECT_EQ(bar.GetWidth(), 150);
  EXPECT_EQ(bar.GetHeight(), 16);
  canvas->SetMode(6, false);
  ASSERT_TRUE(canvas->GetResultLegend(bar, minimum, maximum));
  EXPECT_EQ(maximum, L"40.000 W/m\u00B2");
  canvas->SetMode(7, false);
  minimum = L"-";
  EXPECT_FALSE(canvas->GetResultLegend(bar, minimum, maximum));
  EXPECT_EQ(minimum, L"-");
  // None while a task runs: the simulator may be rewriting the results.
  canvas->SetMode(4, false);
  canvas->SetModelBusy(true);
  EXPECT_FALSE(canvas->GetResultLegend(bar, minimum, maximum));
  canvas->SetModelBusy(false);
  EXPECT_TRUE(canvas->GetResultLegend(bar, minimum, maximum));
}

// A label editor over a simulator dictionary of its own.
struct CanvasLabels {
  class Host : public LabelEditorHost {
   public:
    boost::shared_ptr<ci::DictionaryAlgorithmValidator> dictionary =
        boost::make_shared<ci::DictionaryAlgorithmValidator>("simulator");
    boost::shared_ptr<ci::DictionaryAlgorithmValidator> GetSimulatorValidator() override { return dictionary; }
    boost::shared_ptr<LabelSampleSource> GetSampleSource() override { return nullptr; }
    bool SnapToBoundary(const point2&, const point2*, const point2&, double, point2&) override { return false; }
  };
  boost::shared_ptr<Host> host = boost::make_shared<Host>();
  boost::shared_ptr<LabelGUIManager> editor =
      boost::make_shared<LabelGUIManager>(nullptr, boost::weak_ptr<const LabelTagSource>(), host);

  // A world label in a yellow box at (x, y) on `layer`.
  LabelPtr Add(const std::wstring& text, float x, float y, int layer) {
    LabelPtr label = make_label_of_kind(kWorldLabelKind, text);
    reset_label_map_to_kind(*label, kWorldLabelKind);
    ParameterMap& m = *label->GetLabelMap();
    m["text"] = text;
    m["position"] = label_vec3(x, y, 0);
    m["background_active"] = true;
    m["background_color"] = label_color(1, 1, 0, 1);
    m["layer"] = layer;
    host->dictionary->Add(label, "labels", "label_" + std::to_string(++count));
    return label;
  }
  int count = 0;
};

// Dark pixels inside a label's box (pixels from the bottom left).
int ink_in_box(const wxImage& image, const LabelValidator::Layout& l) {
  int ink = 0;
  for (int y = int(l.corner.y) + 2; y < int(l.corner.y + l.size.y) - 2; ++y)
    for (int x = int(l.corner.x) + 2; x < int(l.corner.x + l.size.x) - 2; ++x)
      ink += Window::Near(Window::At(image, x, kResultsH - 1 - y), {0, 0, 0}, 100);
  return ink;
}

// The user's labels: a label's box and text appear where its layout puts
// them; a label on a hidden layer draws nothing.
TEST_F(ResultViews, LabelsOfVisibleLayers) {
  CanvasLabels labels;
  LabelPtr label = labels.Add(L"Slab", 0.5f, 0.1f, 1);
  auto editor = labels.editor;
  canvas->SetLabelManager(editor);
  for (bool visible : {true, false}) {
    editor->SetVisibleLayers({true, visible});
    Mode(4);
    const wxImage image = window.Image();
    keep_picture(image, std::string("label_") + (visible ? "shown" : "hidden"));
    // The box from the label's own layout (pixels from the bottom left).
    const LabelValidator::Layout l =
        label->ComputeLayout(label_fonts(canvas->Fonts()), canvas->Camera().GetCombined(), 1);
    ASSERT_GT(l.size.x, 10);
    const Pixel corner = window.At(image, int(l.corner.x) + 2, kResultsH - 1 - (int(l.corner.y) + 2));
    EXPECT_EQ(Near(corner, {255, 255, 0}), visible) << pixel_text(corner);
    EXPECT_EQ(ink_in_box(image, l) > 5, visible) << "the text";
  }
}

// A label whose text is one drawable report tag (a plot) shows the tag's
// picture, drawn by the painter of its font, once the canvas has the
// report's tags; without them only its box.
TEST_F(ResultViews, LabelTagPictures) {
  using List = std::vector<boost::any>;
  auto factory = std::make_shared<ReportTagFactory>(nullptr, nullptr);
  const ParameterMap plot{{"__seed__", 1},
                          {"curves", List{ParameterMap{{"points", List{List{0.0, 0.0}, List{1.0, 1.0}}}}}}};
  factory->BuildCatalogue(
      ParameterMap{{"p", plot}},
      {{{"bind", std::string("p")}, {"type", std::string("plot")}, {"__tag__", std::wstring(L"p")}}}, nullptr, L"slab");
  CanvasLabels labels;
  LabelPtr label = labels.Add(L"<p?width=120:height=60>", 0.5f, 0.1f, 0);
  const LabelFonts fonts = label_fonts(canvas->Fonts());
  label->SetReportTagFactory(boost::make_shared<ReportLabelTags>(factory, fonts.at(0)));
  canvas->SetLabelManager(labels.editor);
  for (bool withTags : {false, true}) {
    canvas->SetReportTagFactory(withTags ? factory : nullptr);
    Mode(4);
    const wxImage image = window.Image();
    keep_picture(image, std::string("tag_label_") + (withTags ? "drawn" : "missing"));
    const LabelValidator::Layout l = label->ComputeLayout(fonts, canvas->Camera().GetCombined(), 1);
    ASSERT_TRUE(l.tag);
    EXPECT_TRUE(Near(window.At(image, int(l.corner.x) + 1, kResultsH - 1 - (int(l.corner.y) + 1)), {255, 255, 0}))
        << "the box either way";
    int picture = 0;  // anything but the yellow box inside it
    for (int y = int(l.corner.y) + 4; y < int(l.corner.y + l.size.y) - 4; ++y)
      for (int x = int(l.corner.x) + 4; x < int(l.corner.x + l.size.x) - 4; ++x)
        picture += !Near(window.At(image, x, kResultsH - 1 - y), {255, 255, 0}, 30);
    EXPECT_EQ(picture > 100, withTags) << picture << " pixels of the plot";
  }
}

// Without a current simulation no result view draws anything, and there is
// no legend.
TEST_F(NoResults, NothingIsDrawn) {
  for (int mode : {4, 5, 6, 7, 8, 9, 13}) {
    Mode(mode);
    const wxImage image = window.Image();
    EXPECT_TRUE(Near(window.At(image, kResultsW / 2, kResultsH / 2), kResultsBackground)) << mode;
    wxBitmap bar;
    std::wstring minimum, maximum;
    EXPECT_FALSE(canvas->GetResultLegend(bar, minimum, maximum)) << mode;
  }
}

}  // namespace
}  // namespace Ombrelquasite

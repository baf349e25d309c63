#include "app/canvas/gl/gl_canvas.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/canvas/gl/testing/canvas_window.h"
#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "app/startup/settings.h"

namespace Ombrelquasite {
namespace {

using ci::geometry::testing::ManualClock;
using P = ci::math::vec2<double>;
using testing::Pixel;

constexpr int kCanvasW = 400, kCanvasH = 300;

// A canvas whose frame can be replaced by a single pass, drawn inside the
// camera's matrices like the frame's own passes.
class TestCanvas : public GLCanvas {
 public:
  using GLCanvas::GLCanvas;
  void Render() override {
    if (!pass) return GLCanvas::Render();
    VexalGLCanvas::Render();
    glClearColor(0.7f, 0.7f, 0.7f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera().BeginFrame(1.0, {0, 0, 0}, {2, 1, 0.1}, 0.05);
    glEnableClientState(GL_VERTEX_ARRAY);
    pass();
    glDisableClientState(GL_VERTEX_ARRAY);
    Camera().EndFrame();
  }
  std::function<void()> pass;
};

// A 400 x 300 canvas in a shown frame with the program's settings (grid and
// axes off unless a test turns them on), fonts and shaders from the build
// tree, a construction of two unit squares side by side, and an areas
// editor over it.
class Canvas : public ::testing::Test {
 protected:
  using Window = testing::CanvasWindow<TestCanvas>;
  void SetUp() override {
    canvas = window.Canvas();
    settings = window.ParametersPointer();
    lines = ci::geometry::testing::make_project_lines_graph();
    // Two unit squares sharing the edge x = 1 (one arch for it).
    ci::geometry::testing::add_closed_lines(*lines, {P(0, 0), P(1, 0), P(2, 0), P(2, 1), P(1, 1), P(0, 1)});
    lines->AddArch(lines->AddNode(P(1, 0), true, 0.0), lines->AddNode(P(1, 1), true, 0.0));
    construction = ci::geometry::testing::make_lines_editor(lines, clock);
    areasGraph = ci::geometry::testing::make_cyclic_graph<ci::geometry::testing::AreasGraphT>();
    areas = ci::geometry::testing::make_cyclic_editor<ci::geometry::AreasGUIManager>(lines, areasGraph, clock);
    canvas->SetConstructionManager(construction);
    canvas->SetAreasManager(areas);
    ASSERT_TRUE(window.Show());
  }

  void SetGrid(bool grid, bool axes) { window.SetGrid(grid, axes); }
  void SetBackground(ci::math::vec4<float> c) { window.SetColour("background", c); }
  void Paint() { window.Paint(); }
  // Fills the square whose lower left corner is x with the material.
  ci::geometry::testing::AreaCycle* Fill(double x, const ci::heat_conduction_2d::Material& m) {
    EXPECT_TRUE(areas->FillRegionAt(P(x + 0.5, 0.5), m));
    for (auto* c : areasGraph->cycles)
      if (c->name == m.name) return c;
    return nullptr;
  }
  wxImage Image(int w = kCanvasW, int h = kCanvasH) { return window.Image(w, h); }
  static Pixel At(const wxImage& image, int x, int y) { return Window::At(image, x, y); }
  std::array<int, 2> Screen(double x, double y) { return window.Screen(x, y); }
  Pixel AtWorld(const wxImage& image, double x, double y) { return window.AtWorld(image, x, y); }
  static bool Near(const Pixel& a, const Pixel& b, int tolerance = 2) { return Window::Near(a, b, tolerance); }

  Window window{kCanvasW, kCanvasH};
  TestCanvas* canvas = nullptr;
  std::shared_ptr<ci::ParameterMap> settings;
  ManualClock clock;
  std::shared_ptr<ci::geometry::testing::LinesGraphT> lines;
  std::shared_ptr<ci::geometry::testing::AreasGraphT> areasGraph;
  std::shared_ptr<ci::geometry::LinesGUIManager> construction;
  std::shared_ptr<ci::geometry::AreasGUIManager> areas;
};

const Pixel kBackground{178, 178, 178};  // 0.7 of 255, truncated

// The attribute list the toolkit receives for each surface choice.
TEST(GLAttributes, ListPerFlags) {
  EXPECT_EQ(make_gl_attributes(1, 16, 4), (std::vector<int>{WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0}));
  EXPECT_EQ(make_gl_attributes(0, 24, 4), (std::vector<int>{WX_GL_RGBA, WX_GL_DEPTH_SIZE, 24, 0}));
  EXPECT_EQ(make_gl_attributes(3, 16, 8),
            (std::vector<int>{WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, WX_GL_SAMPLE_BUFFERS, 1,
                              WX_GL_SAMPLES, 8, 0}));
  // The main window's choice drops multisampling where the display has none.
  ci::ParameterMap settings, gui;
  gui["fsaa"] = std::string("high");
  settings["gui"] = gui;
  const std::vector<int> chosen = choose_gl_attributes(&settings);
  const std::vector<int> multi = make_gl_attributes(3, 16, 16);
  if (wxGLCanvas::IsDisplaySupported(multi.data()))
    EXPECT_EQ(chosen, multi);
  else
    EXPECT_EQ(chosen, make_gl_attributes(1, 16, 16));
}

// The set-up of the first paint, read back from the context; the fonts of
// the build tree are loaded.
TEST_F(Canvas, InitialisationState) {
  ASSERT_TRUE(canvas->IsGLInitialized());
  ASSERT_TRUE(canvas->MakeCurrent());
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  GLint pattern = 0, repeat = 0, source = 0;
  glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
  glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
  glGetIntegerv(GL_BLEND_SRC, &source);
  EXPECT_EQ(pattern, 0xAAAA);
  EXPECT_EQ(repeat, 2);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  GLubyte mask[128] = {};
  glGetPolygonStipple(mask);
  EXPECT_EQ(mask[0], 0xAA);
  EXPECT_EQ(mask[4], 0x55);
  GLfloat ambient[4] = {};
  glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  EXPECT_FLOAT_EQ(ambient[0], 0.3f);
  ASSERT_EQ(canvas->Fonts().size(), 3u);
  EXPECT_NE(canvas->Fonts()[0]->Texture(), 0u);
  EXPECT_EQ(canvas->ColourBars().GetImageCount(), 2);
}

// Nothing is rendered into an image before the canvas was painted once.
TEST(CanvasBeforePaint, RenderToImageDoesNothing) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "hidden");
  GLCanvas* canvas = create_gl_canvas(frame, wxID_ANY, 1, 16, 4, wxDefaultPosition, wxSize(kCanvasW, kCanvasH), 0, "c");
  wxImage image(3, 2);
  EXPECT_FALSE(canvas->RenderToImage(image, kCanvasW, kCanvasH));
  EXPECT_EQ(image.GetWidth(), 3);
  frame->Destroy();
}

// With grid and axes switched off in the settings the view shows the
// background and the drawing only; with the grid on, grid dots sit on the
// world lattice of the grid size times the camera's factor (and not between
// its points), and a finished 3-D view shows none.
TEST_F(Canvas, BackgroundAndGrid) {
  wxImage plain = Image();
  EXPECT_TRUE(Near(At(plain, 0, 0), kBackground));
  EXPECT_TRUE(Near(At(plain, kCanvasW - 1, kCanvasH - 1), kBackground));
  auto isDark = [](const wxImage& image, int x, int y) {
    return image.GetRed(x, y) < 40 && image.GetGreen(x, y) < 40;
  };
  auto dark = [&](const wxImage& image) {
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) n += isDark(image, x, y);
    return n;
  };
  // Any dark pixel in the 3 x 3 block around a world point.
  auto darkNear = [&](const wxImage& image, double x, double y) {
    const auto s = Screen(x, y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (isDark(image, s[0] + dx, s[1] + dy)) return true;
    return false;
  };
  EXPECT_EQ(dark(plain), 0);
  SetGrid(true, false);
  canvas->SetRenderingSettings(settings);
  const wxImage grid = Image();
  EXPECT_GT(dark(grid), 4);
  const double step = 0.001 * canvas->Camera().GetGridFactor();
  ASSERT_GT(step, 0.0);
  EXPECT_TRUE(darkNear(grid, step, step));
  EXPECT_TRUE(darkNear(grid, 2 * step, 3 * step));
  EXPECT_FALSE(darkNear(grid, 1.5 * step, 1.5 * step));
  canvas->SetMode(4, false);
  canvas->ResetCamera(true, false);
  EXPECT_EQ(dark(Image()), 0);
}

// Areas are filled in their material's colour; in error mode the listed one
// is red and the others light grey and stippled; the highlighted area is
// checkerboarded.
TEST_F(Canvas, AreaFills) {
  auto* left = Fill(0, ci::geometry::testing::material_named(L"blue"));
  auto* right = Fill(1, ci::geometry::testing::material_named(L"green"));
  ASSERT_TRUE(left && right);
  left->color = {0, 0, 1, 1};
  right->color = {0, 1, 0, 1};
  areas->InvalidateRendering();
  canvas->SetMode(2, false);
  wxImage image = Image();
  EXPECT_TRUE(Near(AtWorld(image, 0.5, 0.5), {0, 0, 255}));
  EXPECT_TRUE(Near(AtWorld(image, 1.5, 0.5), {0, 255, 0}));

  ErrorAreas errors;
  errors[static_cast<int>(left->index)] = L"zero conductivity";
  canvas->SetErrorAreas(errors);
  image = Image();
  EXPECT_TRUE(Near(AtWorld(image, 0.5, 0.5), {255, 0, 0}));
  const auto s = Screen(1.5, 0.5);
  const Pixel a = At(image, s[0], s[1]), b = At(image, s[0] + 1, s[1]);
  EXPECT_TRUE((Near(a, {229, 229, 229}) && Near(b, kBackground)) || (Near(b, {229, 229, 229}) && Near(a, kBackground)))
      << a[0] << " " << b[0];

  canvas->SetErrorAreas({});
  canvas->SetHighlightedMaterial(right);
  image = Image();
  const Pixel c = At(image, s[0], s[1]), d = At(image, s[0] + 1, s[1]);
  EXPECT_TRUE((Near(c, {0, 255, 0}) && Near(d, kBackground)) || (Near(d, {0, 255, 0}) && Near(c, kBackground)));
}

// A picture on the material: its colour modulated by white; the area keeps
// its plain colour when the slot holds no picture.
TEST_F(Canvas, TexturedArea) {
  auto project = std::make_shared<ProjectData>();
  ci::image::bmp_image picture;
  const std::vector<std::uint8_t> green(4 * 4 * 3, 0);
  std::vector<std::uint8_t> px = green;
  for (std::size_t i = 1; i < px.size(); i += 3) px[i] = 200;
  picture.set(1, 1, 4, 4, px.data());
  const int slot = project->GetImageLibrary()->Add(picture, {1, 2, "green"}, false);
  ASSERT_GE(slot, 0);
  canvas->SetProjectData(project);
  auto material = ci::geometry::testing::material_named(L"pictured");
  material.textureID = slot;
  material.textureSize = 0;  // once per world unit
  Fill(0, material);
  auto plain = ci::geometry::testing::material_named(L"no picture");
  plain.textureID = slot + 5;
  plain.color = {1, 0, 0, 1};
  Fill(1, plain);
  canvas->SetMode(2, false);
  const wxImage image = Image();
  EXPECT_TRUE(Near(AtWorld(image, 0.5, 0.5), {0, 200, 0}, 4));
  EXPECT_TRUE(Near(AtWorld(image, 1.5, 0.5), {255, 0, 0}));
}

// Hidden cavities are outlined but not filled; in 3-D an area without
// thickness is outlined only, a thick one filled.
TEST_F(Canvas, CavitiesAndThinAreasIn3D) {
  auto cavity = ci::geometry::testing::material_named(L"cavity", ci::heat_conduction_2d::kMaterialCavity);
  cavity.color = {0, 0, 1, 1};
  Fill(0, cavity);
  auto wall = ci::geometry::testing::material_named(L"wall");
  wall.color = {0, 1, 0, 1};
  Fill(1, wall);
  const float black[4] = {0, 0, 0, 1};
  canvas->pass = [&] { canvas->DrawAreas(areas->rendering, true, black, false); };
  wxImage image = Image();
  EXPECT_TRUE(Near(AtWorld(image, 0.5, 0.5), kBackground));
  EXPECT_TRUE(Near(AtWorld(image, 1.5, 0.5), {0, 255, 0}));
  const auto edge = Screen(0.5, 1.0);
  int outlined = 0;
  for (int dy = -2; dy <= 2; ++dy) outlined += Near(At(image, edge[0], edge[1] + dy), {0, 0, 0}, 10);
  EXPECT_GT(outlined, 0);

  canvas->pass = nullptr;
  canvas->SetMode(2, false);
  canvas->ResetCamera(true, false);
  canvas->ZoomToExtents(false, 1.0);
  canvas->pass = [&] { canvas->DrawAreas(areas->rendering, true, black, true); };
  Paint();
  image = Image();
  EXPECT_TRUE(Near(AtWorld(image, 1.5, 0.5), kBackground)) << "no thickness: outline only";
  for (auto* c : areasGraph->cycles) c->thickness = 0.1;
  areas->InvalidateRendering();
  image = Image();
  EXPECT_FALSE(Near(AtWorld(image, 1.5, 0.5), kBackground));
}

// A 3-D pick reads the depth of the frame last shown (copied before the
// swap, which leaves the buffer undefined): the point under the mouse lies
// on the top face of the 0.2 thick areas.
TEST_F(Canvas, DepthPickAfterThe3DFrame) {
  auto wall = ci::geometry::testing::material_named(L"wall", ci::heat_conduction_2d::kMaterialStandard, 0.2);
  Fill(0, wall);
  Fill(1, wall);
  for (auto* c : areasGraph->cycles) c->thickness = 0.2;
  areas->InvalidateRendering();
  canvas->SetMode(2, false);
  auto& camera = canvas->Camera();
  canvas->ResetCamera(true, false);
  canvas->ZoomToExtents(false, 1.0);
  Paint();
  ASSERT_TRUE(camera.Is3D());
  camera.OnMouseMove(kCanvasW / 2, kCanvasH / 2, 0);
  ASSERT_TRUE(camera.HasDepthHit());
  const auto& p = camera.GetMousePoint3D();
  EXPECT_GE(p.x, -0.01);
  EXPECT_LE(p.x, 2.01);
  EXPECT_GE(p.y, -0.01);
  EXPECT_LE(p.y, 1.01);
  EXPECT_NEAR(p.z, 0.2, 0.01) << "the top face, not the plane z = 0";
}

// Screen text: a box in the inverse of the text colour when the box colour
// is negative, none without a height; the glyphs light pixels over their
// box even with the depth test left on by the pass before.
TEST_F(Canvas, ScreenText) {
  const float white[4] = {1, 1, 1, 1}, inverse[4] = {-1, -1, -1, -1};
  int boxHeight = 18;
  canvas->pass = [&] {
    glEnable(GL_DEPTH_TEST);
    const float p[2] = {50, 50};
    canvas->DrawScreenText(p, white, L"Temperature", boxHeight, inverse);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "the caller's depth test is restored";
  };
  float w = 0, h = 0;
  canvas->MeasureScreenText(L"Temperature", w, h);
  ASSERT_GT(w, 20);
  // Between the end of the text and the box's right edge.
  const int inBox = 50 + static_cast<int>(w) + 2;
  wxImage image = Image();
  EXPECT_TRUE(Near(At(image, inBox, 59), {0, 0, 0}));
  int lit = 0;
  for (int y = 50; y < 68; ++y)
    for (int x = 50; x < 130; ++x) lit += Near(At(image, x, y), {255, 255, 255}, 40);
  EXPECT_GT(lit, 20);
  boxHeight = 0;
  image = Image();
  EXPECT_TRUE(Near(At(image, inBox, 59), kBackground));
  canvas->drawScale = 2;
  float w2 = 0, h2 = 0;
  canvas->MeasureScreenText(L"Temperature", w2, h2);
  EXPECT_EQ(w2, 2 * w);
}

// The zoom rectangle is drawn black on a mid-grey background and in the
// inverse colour on any other; the background comes from the settings the
// canvas was last given.
TEST_F(Canvas, ZoomRectangleContrast) {
  auto& camera = canvas->Camera();
  camera.SetMotionMode(Camera2DGUIManager::kMotionZoomRectangle);
  camera.OnMouseMove(100, 100, 0);
  camera.StartKeyMotion();
  camera.OnMouseMove(300, 200, 0);
  ASSERT_FALSE(camera.GetZoomRectangle().empty());
  auto edgeColours = [&](const wxImage& image) {
    std::vector<Pixel> found;
    for (int x = 120; x < 180; ++x)
      for (int y = 97; y <= 103; ++y)
        if (!Near(At(image, x, y), At(image, 0, 0), 8)) found.push_back(At(image, x, y));
    return found;
  };
  const auto inverse = edgeColours(Image());
  ASSERT_FALSE(inverse.empty());
  EXPECT_TRUE(Near(inverse.front(), {255 - 178, 255 - 178, 255 - 178}, 3));
  SetBackground({0.5f, 0.5f, 0.5f, 1.f});
  const auto black = edgeColours(Image());
  ASSERT_FALSE(black.empty());
  EXPECT_TRUE(Near(black.front(), {0, 0, 0}));
}

// The ruler writes its length in a box of the inverse of its white text.
TEST_F(Canvas, RulerLength) {
  canvas->Controller().rulerState = 2;
  canvas->rulerStart = {0, 0, 0};
  canvas->mouseWorld = {1, 0, 0};
  const wxImage image = Image();
  const auto mid = Screen(0.5, 0.0);
  int black = 0;
  for (int y = mid[1] + 1; y < mid[1] + 18; ++y)
    for (int x = mid[0]; x < mid[0] + 20; ++x) black += Near(At(image, x, y), {0, 0, 0});
  EXPECT_GT(black, 10);
}

// No legend without a result editor, whatever the mode.
TEST_F(Canvas, NoResultLegendWithoutResults) {
  wxBitmap bar;
  std::wstring minimum = L"-", maximum = L"-";
  for (const int mode : {0, 2, 4, 5, 6, 9}) {
    canvas->SetMode(mode, false);
    EXPECT_FALSE(canvas->GetResultLegend(bar, minimum, maximum)) << mode;
  }
  EXPECT_EQ(minimum, L"-");
  EXPECT_FALSE(bar.IsOk());
}

// While a worker edits the graphs the frame shows no drawing; afterwards it
// shows what the worker left, though nobody told the editors.
TEST_F(Canvas, ModelBusyDrawsNoEditor) {
  auto wall = ci::geometry::testing::material_named(L"wall");
  wall.color = {0, 0, 1, 1};
  Fill(0, wall);
  canvas->SetMode(2, false);
  EXPECT_TRUE(Near(AtWorld(Image(), 0.5, 0.5), {0, 0, 255}));
  canvas->SetModelBusy(true);
  EXPECT_TRUE(Near(AtWorld(Image(), 0.5, 0.5), kBackground));
  // As a task would: a new area in the graph, the editor not told.
  auto* added = areasGraph->AddCycle(std::vector<P>{P(1, 0), P(2, 0), P(2, 1), P(1, 1)});
  ASSERT_NE(added, nullptr);
  added->color = {0, 1, 0, 1};
  canvas->SetModelBusy(false);
  const wxImage after = Image();
  EXPECT_TRUE(Near(AtWorld(after, 0.5, 0.5), {0, 0, 255}));
  EXPECT_TRUE(Near(AtWorld(after, 1.5, 0.5), {0, 255, 0}));
}

// A report image twice the canvas's size: 800 x 600, and a mark near the top
// of the view stays at the top of the image.
TEST_F(Canvas, RenderToImageAtTwiceTheSize) {
  const float white[4] = {1, 1, 1, 1}, blue[4] = {0, 0, 1, 1};
  canvas->pass = [&] {
    const float p[2] = {10, 10};
    canvas->DrawScreenText(p, white, L"", 18, blue);
  };
  const wxImage small = Image();
  EXPECT_TRUE(Near(At(small, 12, 20), {0, 0, 255}));
  const wxImage large = Image(800, 600);
  ASSERT_EQ(large.GetWidth(), 800);
  ASSERT_EQ(large.GetHeight(), 600);
  EXPECT_TRUE(Near(At(large, 12, 20), {0, 0, 255}));
  EXPECT_FALSE(Near(At(large, 12, 580), {0, 0, 255}));
  EXPECT_EQ(canvas->GetViewportWidth(), kCanvasW);
}

// While a picture holds the canvas's paints the window's own draw nothing
// (its view is the picture's meanwhile); the one held back comes once the
// hold ends, and none when none was asked for.
TEST_F(Canvas, HeldPaintsComeOnceTheHoldEnds) {
  int frames = 0;
  canvas->pass = [&] { ++frames; };
  canvas->HoldPaints(true);
  Paint();
  Paint();
  EXPECT_EQ(frames, 0);
  wxImage picture;
  EXPECT_TRUE(canvas->RenderToImage(picture, kCanvasW, kCanvasH)) << "a picture is drawn while the paints wait";
  EXPECT_EQ(frames, 1);
  canvas->HoldPaints(false);
  canvas->Update();
  testing::pump_events();
  EXPECT_EQ(frames, 2) << "the paint held back";
  canvas->HoldPaints(true);
  canvas->HoldPaints(false);
  canvas->Update();
  testing::pump_events();
  EXPECT_EQ(frames, 2) << "nothing held back: no paint";
}

// Guards the paint near the memory floor, where the graphics driver ended
// the program inside one: a frame that runs out of memory on its way is
// given up, never the program, and the status line says why; so is a paint
// without the room for it, which draws nothing; the next paint drawn whole
// takes the sentence back.
TEST_F(Canvas, APaintWithoutMemoryIsGivenUpAndSaysWhy) {
  bool room = true, fail = true;
  int frames = 0;
  std::vector<std::wstring> said;
  canvas->SetPaintHooks({{},
                         [&](std::size_t) { return room; },
                         [&](const std::wstring& text) { said.push_back(text); },
                         [&](const std::wstring& text) { said.push_back(L"back: " + text); }});
  canvas->pass = [&] {
    ++frames;
    if (fail) throw std::bad_alloc();
  };
  const std::wstring text = PaintRoom::NotDrawnText();
  Paint();
  EXPECT_GT(frames, 0);
  EXPECT_EQ(said, std::vector<std::wstring>{text}) << "a frame that ran out of memory";
  EXPECT_FALSE(canvas->IsPainting());
  fail = false;
  Paint();
  EXPECT_EQ(said, (std::vector<std::wstring>{text, L"back: " + text})) << "a frame drawn whole";
  room = false;
  const int drawn = frames;
  Paint();
  EXPECT_EQ(frames, drawn) << "no room: nothing drawn";
  EXPECT_EQ(said, (std::vector<std::wstring>{text, L"back: " + text, text}));
}

}  // namespace
}  // namespace Ombrelquasite

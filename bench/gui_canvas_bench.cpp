// Frame times of the drawing canvas under the X server of the run (Xvfb and
// Mesa's software renderer on the build machines): 100k construction lines,
// 5,000 filled areas over them in 2-D and in 3-D, a report image at four
// times the canvas's size, and the temperature and isotherm views of a
// 200k-triangle field on the shader and the colour path (isotherm label
// placement included). Run through scripts/with-display.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/canvas/gl/gl_canvas.h"
#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "app/startup/settings.h"
#include "app/results_view/testing/result_editor.h"
#include "engine/heat_conduction_2d/testing/mesh_evaluator.h"

namespace {

using namespace Ombrelquasite;
using P = ci::math::vec2<double>;

// Runs the toolkit's pending events for a while (windows get mapped).
void pump_events() {
  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  do {
    while (loop.Pending()) loop.Dispatch();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < until);
}

constexpr int kLines = 100000;
constexpr int kAreaColumns = 100, kAreaRows = 50;  // 5,000 areas

// One canvas of 400 x 300 for every benchmark, with its editors.
struct Scene {
  Scene() {
    wxApp::SetInstance(new wxApp());
    static char name[] = "gui_canvas_bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ok = wxEntryStart(argc, argv);
    if (!ok) return;
    wxTheApp->CallOnInit();
    frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(440, 360));
    const std::vector<int> attributes = make_gl_attributes(1, 16, 4);
    canvas = new GLCanvas(new wxPanel(frame), wxID_ANY, attributes.data(), wxDefaultPosition, wxSize(400, 300), 0, "bench");
    canvas->SetResourceFolder(std::filesystem::path(OMBREL_BENCH_BINARY_DIR).wstring());
    canvas->SetRenderingSettings(std::make_shared<ci::ParameterMap>(Settings().parameters));
    BuildEditors();
    frame->Show();
    for (int i = 0; i < 40 && !canvas->IsShownOnScreen(); ++i) pump_events();
    canvas->SetSize(400, 300);
    pump_events();
    canvas->Reset();
    for (int i = 0; i < 40 && !canvas->IsGLInitialized(); ++i) {
      canvas->Refresh(false);
      canvas->Update();
      pump_events();
    }
    ok = canvas->IsGLInitialized();
  }

  // 100k lines: a lattice of short horizontal and vertical segments; 5,000
  // unit squares as areas of thickness 0.02 over the left part of it.
  void BuildEditors() {
    ci::geometry::testing::ManualClock clock;
    auto lines = ci::geometry::testing::make_project_lines_graph();
    const int side = 224;  // 2 x 224 x 223 segments, about 100k
    int made = 0;
    for (int i = 0; i < side && made < kLines; ++i)
      for (int j = 0; j + 1 < side && made < kLines; ++j) {
        lines->AddArch(lines->AddNode(P(j * 0.01, i * 0.01), true, 0.0), lines->AddNode(P((j + 1) * 0.01, i * 0.01), true, 0.0));
        lines->AddArch(lines->AddNode(P(i * 0.01, j * 0.01), true, 0.0), lines->AddNode(P(i * 0.01, (j + 1) * 0.01), true, 0.0));
        made += 2;
      }
    auto graph = ci::geometry::testing::make_cyclic_graph<ci::geometry::testing::AreasGraphT>();
    for (int r = 0; r < kAreaRows; ++r)
      for (int c = 0; c < kAreaColumns; ++c) {
        const double x = c * 0.02, y = r * 0.02;
        auto* cycle = graph->AddCycle(std::vector<P>{P(x, y), P(x + 0.02, y), P(x + 0.02, y + 0.02), P(x, y + 0.02)});
        if (!cycle) continue;
        cycle->color = {float(c) / kAreaColumns, float(r) / kAreaRows, 0.5f, 1.0f};
        cycle->thickness = 0.02;
      }
    construction = ci::geometry::testing::make_lines_editor(lines, clock);
    areas = ci::geometry::testing::make_cyclic_editor<ci::geometry::AreasGUIManager>(lines, graph, clock);
    canvas->SetConstructionManager(construction);
    canvas->SetAreasManager(areas);
    areaCount = static_cast<int>(graph->cycles.size());
    lineCount = static_cast<int>(lines->arches.size());
  }

  void Frame() {
    canvas->MakeCurrent();
    canvas->Render();
    glFinish();
  }

  bool ok = false;
  wxFrame* frame = nullptr;
  GLCanvas* canvas = nullptr;
  std::shared_ptr<ci::geometry::LinesGUIManager> construction;
  std::shared_ptr<ci::geometry::AreasGUIManager> areas;
  int areaCount = 0, lineCount = 0;
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_FrameConstructionLines(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no display");
  s.canvas->SetMode(0, true);
  s.canvas->ZoomToExtents(false, 1.0);
  for (auto _ : state) s.Frame();
  state.counters["lines"] = s.lineCount;
}
BENCHMARK(BM_FrameConstructionLines)->Unit(benchmark::kMillisecond);

void BM_FrameAreas(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no display");
  const bool threeD = state.range(0) != 0;
  s.canvas->SetMode(2, false);
  s.canvas->ResetCamera(threeD, false);
  s.canvas->ZoomToExtents(false, 1.0);
  for (auto _ : state) s.Frame();
  state.counters["areas"] = s.areaCount;
  state.counters["lines"] = s.lineCount;
  s.canvas->ResetCamera(false, false);
}
BENCHMARK(BM_FrameAreas)->Arg(0)->Arg(1)->ArgName("3d")->Unit(benchmark::kMillisecond);

void BM_RenderToImageFourTimes(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no display");
  s.canvas->SetMode(2, false);
  s.canvas->ResetCamera(false, false);
  s.canvas->ZoomToExtents(true, 1.05);
  s.canvas->drawScale = 4;
  wxImage image;
  for (auto _ : state) benchmark::DoNotOptimize(s.canvas->RenderToImage(image, 1600, 1200));
  s.canvas->drawScale = 1;
  state.counters["width"] = image.GetWidth();
}
BENCHMARK(BM_RenderToImageFourTimes)->Unit(benchmark::kMillisecond);

// A slab 1 m x 0.2 m of 2 x 316 x 316 triangles (about 200k) with the field
// T = 20 x, shown by a result editor on the scene's canvas.
struct ResultScene {
  explicit ResultScene(GLCanvas* canvas) {
    namespace t = ci::heat_conduction_2d::testing;
    using namespace ci::heat_conduction_2d;
    auto mesh = t::GridMesh(316, 316, 0, 0, 1, 0.2);
    triangles = static_cast<int>(mesh->triangles.size());
    auto result = t::FieldResult(*mesh, 1, [](P p) { return 20 * p.x; });
    ci::ParameterMap sim;
    sim["simulation_result"] = result;
    sim["simulation_analysis"] = boost::make_shared<t::Analysis>(mesh, result);
    sim["simulation_data"] = mesh;
    ci::ParameterMap global{{"min_t", 0.0}, {"max_t", 20.0}, {"min_flux", 0.0}, {"max_flux", 40.0}};
    sim["advanced_results"] = ci::ParameterMap{{"static_and_dynamic_global_analysis", global}};
    editor.Add(sim);
    editor.Open();
    results = editor.manager;
    canvas->SetResultManager(results);
  }
  int triangles = 0;
  ci::heat_conduction_2d::testing::ResultEditor editor;
  std::shared_ptr<ci::heat_conduction_2d::SimulationResultGUIManager> results;
};

// Mode 4 (temperature) or 5 (isotherms with their labels); the colour path
// once the shaders are released (they stay released).
void BM_FrameResultView(benchmark::State& state, int mode, bool colourPath) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("no display");
  static ResultScene r(s.canvas);
  s.canvas->SetMode(mode, false);
  s.canvas->ResetCamera(false, false);
  s.canvas->ZoomToExtents(false, 1.05);
  if (colourPath) {
    s.canvas->MakeCurrent();
    s.canvas->Shaders().Release();
  }
  s.Frame();  // builds the records once (and the isotherms in mode 5)
  for (auto _ : state) s.Frame();
  state.counters["triangles"] = r.triangles;
  state.counters["shaders"] = s.canvas->Shaders().UsesShaders();
}
BENCHMARK_CAPTURE(BM_FrameResultView, temperature_shaders, 4, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameResultView, isotherms_shaders, 5, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameResultView, temperature_colours, 4, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameResultView, isotherms_colours, 5, true)->Unit(benchmark::kMillisecond);

}  // namespace

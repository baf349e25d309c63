// The whole job in the real main window, driven as a user drives it with
// toolkit events on the canvas, the panels and the menus, the editors on a
// clock the test moves: two rectangles drawn by dragging, undone and redone;
// the ring and its core (an insulation panel) filled; the outline given its
// boundaries; the section simulated and every result view drawn; a
// temperature sampled; the frame box dragged with the boxes locked; the
// section moved and simulated again; the project saved, cleared and reopened from the history; the
// window closed from its menu. A fault anywhere along the way (a crash, a
// toolkit check, a box nobody answers, a lost result) fails this one test.
//
// Then the transformed drawings users met, each opened from its file and
// run through the window: the slab junction turned by 30 degrees, run, and
// turned again (it ended the program in the mesher), the aluminium frame
// turned, run and moved by 10 m (its refinement was refused), and a plain
// wall merged with a copy of itself above it.
#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/drawing/wx/materials_bridge.h"
#include "app/editors/testing/lines_editor.h"
#include "app/startup/file_history.h"
#include "app/gui/message_dlg.h"
#include "app/gui/param_dialogs.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/layouts/layout_tables.h"
#include "app/main_window/project_file_commands.h"
#include "app/main_window/unassigned_boundaries.h"
#include "app/main_window/visualization_choice.h"
#include "app/project/box_dimension.h"
#include "app/project/testing/sample_project.h"
#include "app/testing/temp_folder.h"
#include "engine/core/text_codec.h"
#include "engine/core/wide_path.h"
#include "engine/geometry/algorithms/boundary_run.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/boundary/wx/boundary_panel.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/construction_materials_panel.h"
#include "widgets/wx/primitives_panel.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace Ombrelquasite {
namespace {

namespace wt = VexalmorinthapelWidgets::testing;
using ci::geometry::testing::ManualClock;
using P = ci::math::vec2<double>;
using Lines = ci::geometry::LinesGUIManager;
using Areas = ci::geometry::AreasGUIManager;

constexpr int kPageLines = 0, kPageAreas = 2, kPageBoundary = 3, kPageSimulation = 4;
// The drawing shown at two millimetres a pixel, so that the points of the
// test fall on whole pixels.
constexpr double kPixelsPerMetre = 500;

// What the simulation gives that must survive a move, a save and a load.
struct Outcome {
  double heatFlow = 0;
  double uf = 0;
  double sample = 0;
  std::vector<BoxDimension> boxes;
};

double total_heat_flow(const ci::ParameterMap& results);

class SmokeRun {
 public:
  SmokeRun() : shown(&prompter, OMBREL_BINARY_DIR, home.path().wstring(), &history) {
    frame = shown.frame;
    // Room for the section at kPixelsPerMetre beside the side panel.
    frame->SetSize(wxSize(1280, 960));
    // Under a window manager the frame it draws round the window comes a
    // moment after the show and the window grows by it; the job starts
    // after that (a view set before it moved under the first drag, and the
    // first rectangle came out a point). On a bare X server none comes.
    wt::pump_events_until([&] { return frame->GetSize() != wxSize(1280, 960); }, std::chrono::milliseconds(1500),
                          std::chrono::milliseconds(20));
    wt::pump_events();
    // As the program does once its window is up: the frame task gets the
    // project's box generator.
    shown.project->PrepareTasks();
    frame->Controller().Editors().SetClock(clock.AsClock());
    // The user's switch off, as the settings dialog's OK sets it: the points
    // of the test lie off the visible grid.
    Settings edited = *shown.settings;
    ci::set_parameter("grid", *edited.Group("snap"), false);
    Controller().AcceptSettings(edited.parameters);
  }

  GLCanvas& Gl() const { return *static_cast<GLCanvas*>(frame->CanvasWindow()); }
  MainWindowController& Controller() const { return frame->Controller(); }
  const EditorIndices& At() const { return Controller().CurrentIndices(); }

  // The plan view near `centre` at kPixelsPerMetre with the world origin on
  // a pixel, without a transition.
  void ShowWorld(const P& centre) {
    const wxSize size = Gl().GetClientSize();
    ASSERT_GT(size.x, kPixelsPerMetre * 1.05) << "the canvas shows the section";
    const double w = size.x, h = size.y;
    const double ox = std::round(w / 2 - centre.x * kPixelsPerMetre);
    const double oy = std::round(h - 1 - h / 2 + centre.y * kPixelsPerMetre);
    CameraView view(-(ox - w / 2) / kPixelsPerMetre, -(h - 1 - oy - h / 2) / kPixelsPerMetre, 0, kPixelsPerMetre / w,
                    0, 0, 0, 0, false);
    view.interpolation_time = 0;
    Gl().Camera().SetTargetView(view);
    Paint();
    const auto at = Gl().Camera().ScreenToWorld2D(ox, oy);
    ASSERT_NEAR(at.x, 0, 1e-9);
    ASSERT_NEAR(at.y, 0, 1e-9);
  }
  void Paint() {
    Gl().Refresh(false);
    Gl().Update();
    wt::pump_events();
  }
  // The window pixel whose world point is closest to p.
  wxPoint Pixel(const P& p) const {
    const auto s = Gl().Camera().WorldToScreen(p.x, p.y);
    wxPoint best(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
    double bestDistance = 1e300;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const wxPoint q(static_cast<int>(std::lround(s.x)) + dx, static_cast<int>(std::lround(s.y)) + dy);
        const auto w = Gl().Camera().ScreenToWorld2D(q.x, q.y);
        const double d = std::hypot(w.x - p.x, w.y - p.y);
        if (d < bestDistance) bestDistance = d, best = q;
      }
    return best;
  }
  void Mouse(wxEventType type, const P& p, bool leftHeld) {
    const wxPoint at = Pixel(p);
    wxMouseEvent e(type);
    e.SetEventObject(&Gl());
    e.SetPosition(at);
    e.SetLeftDown(leftHeld);
    Gl().ProcessWindowEvent(e);
  }
  // Moves there, presses and releases at once: a click.
  void Click(const P& p) {
    Mouse(wxEVT_MOTION, p, false);
    Mouse(wxEVT_LEFT_DOWN, p, true);
    Mouse(wxEVT_LEFT_UP, p, false);
    wt::pump_events();
  }
  // Press at `from`, five moves 50 ms apart towards `to`, release there.
  void Drag(const P& from, const P& to) {
    Mouse(wxEVT_MOTION, from, false);
    Mouse(wxEVT_LEFT_DOWN, from, true);
    for (int i = 1; i <= 5; ++i) {
      clock.AdvanceMs(50);
      Mouse(wxEVT_MOTION, from + (to - from) * (i / 5.0), true);
    }
    Mouse(wxEVT_LEFT_UP, to, false);
    wt::pump_events();
  }
  void Menu(int id) { wt::MenuCommand(frame, id); }
  // Turns to a page as its tab does and lets the stage task it starts end;
  // no box may come up meanwhile.
  void TurnTo(int page) {
    {
      wt::NoBoxes none;
      frame->Notebook()->SetSelection(page);
      Settle();
    }
    ASSERT_EQ(frame->Notebook()->GetSelection(), page);
  }
  void Settle() {
    for (int i = 0; i < 200; ++i) {
      Controller().WaitForTasks();
      wt::pump_events();
      if (!Controller().Tasks().IsRunning() && !Controller().GuiHeld()) break;
    }
    for (int i = 0; i < 3; ++i) wt::pump_events();
  }

  // The state the job reached, read from the window's own objects.
  Outcome Read() {
    Outcome o;
    const ci::ParameterMap results = Controller().SimulationResults();
    o.heatFlow = total_heat_flow(results);
    o.uf = ci::parameter_value<double>("uf", results);
    o.boxes = shown.project->GetBoxDimensions();
    return o;
  }

  // ---- the phases of the job
  void DrawRectangles();
  void FillAreas();
  void AssignBoundaries();
  void SimulateAndLook();
  void SampleTheRing(Outcome& o);
  void DragTheFrameBox();
  void TransformAndSimulate();
  void SaveNewAndReopen(const Outcome& before);
  void ExitFromTheMenu();

  Ombrelquasite::testing::TempFolder home;
  wt::ScriptedPrompter prompter;
  FileHistory history;
  ManualClock clock;
  Ombrelquasite::testing::ShownMainFrame shown;
  MainFrame* frame = nullptr;
  // Where the section lies (the transform moves it).
  P origin{0, 0};
};

// The heat that crosses the boundaries in the first simulation: the sum of
// the flows of its conditions' rows, in and out.
double total_heat_flow(const ci::ParameterMap& results) {
  const ci::ParameterMap *simulation = nullptr, *tree = nullptr, *boundary = nullptr;
  const std::vector<ci::ParameterMap>* rows = nullptr;
  if (!ci::get_parameter_ptr("simulation_1", results, simulation) ||
      !ci::get_parameter_ptr("advanced_results", *simulation, tree) ||
      !ci::get_parameter_ptr("boundary", *tree, boundary) || !ci::get_parameter_ptr("tf_analysis", *boundary, rows))
    return 0;
  double total = 0;
  for (const auto& row : *rows) total += std::abs(ci::parameter_value<double>("Q", row));
  return total;
}

void SmokeRun::DrawRectangles() {
  ASSERT_EQ(frame->Notebook()->GetSelection(), kPageLines);
  ShowWorld(P(0.5, 0.3));
  const auto lines = Controller().Editors().Lines(At());
  ASSERT_TRUE(lines);
  wt::Click(frame->LinesToolsPanel()->GetToolButton(2));
  ASSERT_EQ(lines->tool, Lines::RectangleTool);
  Drag(P(0, 0), P(1, 0.6));
  Drag(P(0.3, 0.2), P(0.7, 0.4));
  ASSERT_EQ(lines->graph->arches.size(), 8u);
  std::set<std::pair<double, double>> corners;
  for (const auto* n : lines->graph->nodes)
    corners.insert({std::round(n->position.x * 1e6) / 1e6, std::round(n->position.y * 1e6) / 1e6});
  const std::set<std::pair<double, double>> expected{{0, 0},     {1, 0},     {1, 0.6},   {0, 0.6},
                                                     {0.3, 0.2}, {0.7, 0.2}, {0.7, 0.4}, {0.3, 0.4}};
  EXPECT_EQ(corners, expected);

  Menu(layouts::kIdUndo);
  EXPECT_EQ(lines->graph->arches.size(), 4u) << "the inner rectangle undone";
  Menu(layouts::kIdRedo);
  EXPECT_EQ(lines->graph->arches.size(), 8u);
  EXPECT_TRUE(shown.project->IsModified());
}

void SmokeRun::FillAreas() {
  ASSERT_NO_FATAL_FAILURE(TurnTo(kPageAreas));
  ASSERT_EQ(Gl().GetMode(), kModeAreas);
  ShowWorld(P(0.5, 0.3));
  const auto areas = Controller().Editors().Areas(At());
  ASSERT_TRUE(areas);
  auto* panel = frame->MaterialsPanel();
  const auto fill = [&](double conductivity, const wchar_t* name, const P& at, int type) {
    ci::heat_conduction_2d::Material m = panel->EditedMaterial();
    m.name = name;
    m.type = type;
    m.conductivity = {conductivity, conductivity};
    panel->SetMaterial(m);
    frame->SidePanelsOfDrawing().Materials().ApplyPanelMaterial();
    wt::Click(panel->FindWindow(panel->GetControlIds().assign));
    ASSERT_EQ(areas->tool, Areas::FillTool);
    Click(at);
  };
  // The core an insulation panel: the ring is a frame around it, which the
  // frame procedure measures with its boxes.
  ASSERT_NO_FATAL_FAILURE(fill(1.0, L"Ring", P(0.15, 0.3), ci::heat_conduction_2d::kMaterialStandard));
  ASSERT_NO_FATAL_FAILURE(fill(0.04, L"Core", P(0.5, 0.3), ci::heat_conduction_2d::kMaterialInsulationPanel));

  const auto check = [&](bool coreFilled) {
    std::vector<const Areas::Cycle*> outer, core;
    for (const auto* c : areas->graph->cycles) {
      if (!c || c->parent) continue;
      (c->name == L"Ring" ? outer : core).push_back(c);
    }
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0]->holes.size(), 1u) << "the ring has one hole";
    EXPECT_DOUBLE_EQ(outer[0]->conductivity.x, 1.0);
    ASSERT_EQ(core.size(), coreFilled ? 1u : 0u);
    if (coreFilled) {
      EXPECT_DOUBLE_EQ(core[0]->conductivity.x, 0.04);
    }
  };
  ASSERT_NO_FATAL_FAILURE(check(true));
  // Undo and Redo of the page go through the materials panel's bridge.
  Menu(layouts::kIdUndo);
  ASSERT_NO_FATAL_FAILURE(check(false));
  Menu(layouts::kIdRedo);
  ASSERT_NO_FATAL_FAILURE(check(true));
}

void SmokeRun::AssignBoundaries() {
  ASSERT_NO_FATAL_FAILURE(TurnTo(kPageBoundary));
  ShowWorld(P(0.5, 0.3));
  auto* panel = frame->BoundaryPanel();
  const auto editor = Controller().Editors().Boundary(At());
  ASSERT_TRUE(editor);
  const auto ids = panel->GetControlIds();
  auto* list = dynamic_cast<wxListBox*>(panel->FindWindow(ids.list));
  ASSERT_TRUE(list);
  const auto choose = [&](const char* name) {
    const int n = list->FindString(name, true);
    ASSERT_NE(n, wxNOT_FOUND) << name;
    list->SetSelection(n);
    wxCommandEvent selected(wxEVT_LISTBOX, ids.list);
    selected.SetEventObject(list);
    selected.SetInt(n);
    list->ProcessWindowEvent(selected);
    ASSERT_EQ(editor->currentBoundary, n);
  };
  ASSERT_NO_FATAL_FAILURE(choose("External"));
  const int external = editor->currentBoundary;
  wt::Click(panel->FindWindow(ids.assignToLineStrip));
  Click(P(0.5, 0));
  ASSERT_NO_FATAL_FAILURE(choose("Internal"));
  const int internal = editor->currentBoundary;
  wt::Click(panel->FindWindow(ids.assignToLine));
  Click(P(0, 0.3));

  std::map<int, int> byId;
  for (const auto* a : editor->graph->arches)
    if (ci::geometry::has_single_adjacency(*editor->graph, a)) ++byId[a->boundaryID];
  EXPECT_EQ(byId[internal], 1) << "the left edge";
  EXPECT_EQ(byId[external], 3) << "the rest of the outline";
  EXPECT_FALSE(has_unassigned_boundary(*editor->graph));
}

// A picture shows something: at least one pixel in a hundred differs from
// the colour most pixels have.
bool shows_something(const wxImage& image) {
  std::map<std::array<unsigned char, 3>, int> count;
  const unsigned char* rgb = image.GetData();
  const int pixels = image.GetWidth() * image.GetHeight();
  for (int i = 0; i < pixels; ++i) ++count[{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}];
  int most = 0;
  for (const auto& [colour, n] : count) most = std::max(most, n);
  return pixels > 0 && pixels - most >= pixels / 100;
}

void SmokeRun::SimulateAndLook() {
  ASSERT_NO_FATAL_FAILURE(TurnTo(kPageSimulation));
  for (const auto& message : prompter.shown)
    EXPECT_EQ(message.text.find(L"unassigned"), std::wstring::npos) << ci::wide_to_utf8(message.text);
  const auto results = Controller().CurrentResultManager();
  ASSERT_TRUE(results);
  ASSERT_EQ(results->GetSimulationIndex(), 0) << "a simulation to show";
  ASSERT_GT(total_heat_flow(Controller().SimulationResults()), 0.0);

  const auto entries = visualization_entries();
  ASSERT_EQ(entries.size(), 10u);
  ASSERT_EQ(frame->VisualizationChoice()->GetCount(), 10u);
  const wxSize size = Gl().GetClientSize();
  for (int entry = 0; entry < 10; ++entry) {
    wt::Choose(frame->VisualizationChoice(), entry);
    ASSERT_EQ(Gl().GetMode(), entries[entry].mode) << entry;
    Paint();
    wxImage image;
    ASSERT_TRUE(Gl().RenderToImage(image, size.x, size.y)) << entry;
    EXPECT_TRUE(shows_something(image)) << "entry " << entry << " (" << entries[entry].label << ") is blank";
    if (entries[entry].mode >= 4 && entries[entry].mode <= 6) {
      EXPECT_NE(frame->LegendMinimumText()->GetLabel(), "-") << entries[entry].label;
      EXPECT_NE(frame->LegendMaximumText()->GetLabel(), "-") << entries[entry].label;
    }
  }
  wt::Choose(frame->VisualizationChoice(), 0);
  ASSERT_EQ(Gl().GetMode(), 4);
}

void SmokeRun::SampleTheRing(Outcome& o) {
  const auto results = Controller().CurrentResultManager();
  ASSERT_TRUE(results);
  ShowWorld(origin + P(0.5, 0.3));
  wt::Click(frame->SampleButton());
  ASSERT_EQ(results->GetTool(), 1);
  Mouse(wxEVT_MOTION, origin + P(0.15, 0.3), false);
  wt::pump_events();
  ASSERT_EQ(results->overlayTexts.size(), 1u);
  const ci::geometry::OverlayText& overlay = results->overlayTexts[0];
  ASSERT_TRUE(std::regex_match(overlay.text, std::wregex(L"^-?[0-9]+\\.[0-9]{2} \u00B0C$")))
      << ci::wide_to_utf8(overlay.text);
  EXPECT_LT(std::abs(overlay.x - (origin.x + 0.15)), 0.003);
  EXPECT_LT(std::abs(overlay.y - 0.3), 0.003);
  const double t = results->EvaluateTemperature(P(overlay.x, overlay.y), 0);
  ASSERT_LT(t, 1e300) << "inside the mesh";
  EXPECT_NEAR(std::stod(overlay.text), t, 0.005 + 1e-9);
  EXPECT_GT(t, 0.0);
  EXPECT_LT(t, 20.0);
  o.sample = t;
}

void SmokeRun::DragTheFrameBox() {
  wt::Click(frame->BoxLockButton());
  ASSERT_FALSE(shown.project->GetLockFlag()) << "locked: the boxes are no longer made anew";
  auto& boxes = shown.project->GetBoxDimensions();
  int frameBox = -1;
  for (int i = 0; i < static_cast<int>(boxes.size()) && frameBox < 0; ++i)
    if (boxes[i].GetKind() == BoxDimension::kFrame) frameBox = i;
  ASSERT_GE(frameBox, 0) << "the simulation made the frame box";
  const BoxDimension before = boxes[frameBox];
  ASSERT_GT(before.GetLength(), 0.1);
  const double ufBefore = Read().uf;
  ASSERT_GT(ufBefore, 0.0);
  shown.project->SetModified(false);

  // The far end 0.1 m back along the box's axis.
  ShowWorld(origin + P(0.5, 0.3));
  const P to = before.GetV1() - before.GetDirection() * 0.1;
  Drag(before.GetV1(), to);
  const BoxDimension& after = shown.project->GetBoxDimensions().at(frameBox);
  EXPECT_NEAR(after.GetLength(), before.GetLength() - 0.1, 0.003) << "moved";
  EXPECT_NEAR(after.GetV0().x, before.GetV0().x, 1e-12) << "the other end stays";
  EXPECT_TRUE(shown.project->IsModified());
  const double ufAfter = Read().uf;
  EXPECT_GT(std::abs(ufAfter - ufBefore), 1e-6 * ufBefore) << "Uf recomputed over the new box";
}

void SmokeRun::TransformAndSimulate() {
  const Outcome before = Read();
  const auto lines = Controller().Editors().Lines(At());
  ASSERT_TRUE(lines);
  // A question before the move (if the window asks one) is answered Yes.
  prompter.answers = {true};
  wxTEST_DIALOG(Menu(layouts::kIdTransform), wt::AnswerModal<TransformationDlg>([](TransformationDlg* d) {
                  const ci::ParameterMap translation{{"__descriptor_name__", std::string("__traslation__")},
                                                     {"traslation", ci::math::vec2<float>(1.0f, 0.0f)}};
                  d->ReplaceTopParameterMap(ci::ParameterMap{{"transformation", translation}});
                  return static_cast<int>(wxID_OK);
                }));
  prompter.answers.clear();
  origin = P(1, 0);
  double minX = 1e300;
  for (const auto* n : lines->graph->nodes) minX = std::min(minX, n->position.x);
  EXPECT_NEAR(minX, 1.0, 1e-6) << "the drawing moved by (1, 0)";
  const auto& boxes = shown.project->GetBoxDimensions();
  ASSERT_EQ(boxes.size(), before.boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_NEAR(boxes[i].GetV0().x, before.boxes[i].GetV0().x + 1, 1e-6) << "box " << i << " follows";
    EXPECT_NEAR(boxes[i].GetV1().y, before.boxes[i].GetV1().y, 1e-6) << "box " << i;
  }

  ASSERT_NO_FATAL_FAILURE(TurnTo(kPageBoundary));
  ASSERT_NO_FATAL_FAILURE(TurnTo(kPageSimulation));
  const Outcome after = Read();
  EXPECT_NEAR(after.heatFlow, before.heatFlow, 1e-3 * before.heatFlow);
  EXPECT_NEAR(after.uf, before.uf, 1e-3 * before.uf);
}

void SmokeRun::SaveNewAndReopen(const Outcome& before) {
  wt::NoBoxes none;
  const std::filesystem::path file = home.path() / "smoke.kdn";
  prompter.saveAnswers = {ci::wide_from_path(file)};
  Menu(layouts::kIdSaveProjectAs);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(shown.project->IsModified());
  ASSERT_EQ(history.GetHistoryFile(0), ci::wide_from_path(file));

  const std::size_t asked = prompter.shown.size();
  Menu(layouts::kIdNewProject);
  EXPECT_EQ(prompter.shown.size(), asked) << "nothing to lose, nothing asked";
  EXPECT_TRUE(Controller().Editors().Lines(At())->graph->arches.empty());

  frame->UpdateHistoryMenu();
  Menu(kHistoryFirstId);
  Settle();
  EXPECT_EQ(prompter.shown.size(), asked) << (prompter.shown.empty() ? "" : ci::wide_to_utf8(prompter.shown.back().text));
  EXPECT_FALSE(shown.project->IsModified());
  const Outcome reopened = Read();
  EXPECT_NEAR(reopened.heatFlow, before.heatFlow, 1e-9 * before.heatFlow);
  EXPECT_NEAR(reopened.uf, before.uf, 1e-9 * before.uf);
  EXPECT_EQ(reopened.boxes, before.boxes);
  if (frame->Notebook()->GetSelection() != kPageSimulation) {
    ASSERT_NO_FATAL_FAILURE(TurnTo(kPageSimulation));
  }
  Outcome sampled;
  ASSERT_NO_FATAL_FAILURE(SampleTheRing(sampled));
  EXPECT_NEAR(sampled.sample, before.sample, 1e-6);
  EXPECT_FALSE(shown.project->IsModified());
}

void SmokeRun::ExitFromTheMenu() {
  int exitCode = 0;
  Controller().SetExitCodeSink([&exitCode](int code) { exitCode = code; });
  const std::size_t asked = prompter.shown.size();
  wxWindow* window = frame;
  Menu(layouts::kIdExit);
  EXPECT_EQ(prompter.shown.size(), asked) << "not asked";
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(window)) << "closed";
  // The toolkit deletes the window when it is idle.
  shown.frame = frame = nullptr;
  for (int i = 0; i < 20 && wxTopLevelWindows.Find(window); ++i) {
    wt::pump_events();
    wxTheApp->ProcessIdle();
  }
  EXPECT_FALSE(wxTopLevelWindows.Find(window)) << "gone";
  EXPECT_EQ(exitCode, 0);
}

// ---- Transformed drawings, opened and run through the window ---------------

// One user step on an opened project: Edit > Transform, or File > Merge of
// the same file; each is followed by a run.
struct UserStep {
  enum Kind { kTransform, kMergeAbove } kind;
  float degrees = 0;  // a turn about the origin, or
  float dx = 0, dy = 0;  // a move
};

struct TransformedCase {
  const char* name;
  const char* file;  // in app/project/testdata
  std::vector<UserStep> steps;
};

// The transformation dialog given `t` and OK.
auto AnswerModalReplacing(const ci::ParameterMap& t) {
  return wt::AnswerModal<TransformationDlg>([t](TransformationDlg* d) {
    d->ReplaceTopParameterMap(t);
    return static_cast<int>(wxID_OK);
  });
}

ci::ParameterMap step_map(const UserStep& s, const P& above) {
  using F = ci::math::vec2<float>;
  if (s.kind == UserStep::kMergeAbove)
    return testing::transformation_step("__traslation__",
                                        {{"traslation", F(static_cast<float>(above.x), static_cast<float>(above.y))}});
  if (s.degrees != 0)
    return testing::transformation_step("__rotation__", {{"rotation", s.degrees}, {"center", F(0, 0)}});
  return testing::transformation_step("__traslation__", {{"traslation", F(s.dx, s.dy)}});
}

// Answers every box OK, as a user going on does, and keeps their titles.
class BoxesSaid : public wxModalDialogHook {
 public:
  BoxesSaid() { Register(); }
  ~BoxesSaid() override { Unregister(); }
  std::vector<std::string> titles;

 protected:
  int Enter(wxDialog* dialog) override {
    titles.push_back(dialog->GetTitle().utf8_string());
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}
};

class SmokeTransformed : public ::testing::TestWithParam<TransformedCase> {
 protected:
  // The L2D of the run the window makes as its Simulation page is turned
  // to (from another page, so that it runs again), the boxes on the way
  // answered OK (frame4 leaves an edge of 2 mm without a condition as
  // drawn: the page warns of it each time); the run must end without a
  // failure.
  static double Run(SmokeRun& run, std::vector<std::string>& boxes) {
    BoxesSaid said;
    if (run.frame->Notebook()->GetSelection() == kPageSimulation) {
      run.frame->Notebook()->SetSelection(kPageBoundary);
      run.Settle();
    }
    run.frame->Notebook()->SetSelection(kPageSimulation);
    run.Settle();
    boxes = said.titles;
    EXPECT_EQ(run.frame->Notebook()->GetSelection(), kPageSimulation);
    const auto outcome = run.shown.project->GetSimulationContext()->GetOutcome();
    EXPECT_TRUE(outcome->GetMessage().empty()) << outcome->GetMessage();
    const ci::ParameterMap& r = run.shown.project->GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
    return r.count("lf2d") && !r.at("lf2d").empty() ? ci::parameter_value<double>("lf2d", r) : -1.0;
  }
};

TEST_P(SmokeTransformed, RunsAsDrawn) {
  const TransformedCase& c = GetParam();
  ci::heat_conduction_2d::testing::DrawnProject::Setup();
  SmokeRun run;
  // Opened from a copy: a run keeps the unsaved changes beside the project,
  // which must not be among the sources.
  const Ombrelquasite::testing::TempFolder dir;
  const std::filesystem::path file = dir.path() / c.file;
  std::filesystem::copy_file(std::filesystem::path(OMBREL_SOURCE_DIR) / "app/project/testdata" / c.file, file);
  run.prompter.fileAnswers = {{ci::wide_from_path(file)}};
  // The project's settings differ from the user's: kept as they are.
  wxTEST_DIALOG(run.Menu(layouts::kIdOpenProject),
                wt::AnswerModal<MessageDlg>([](MessageDlg*) { return static_cast<int>(wxID_NO); }));
  run.Settle();
  ASSERT_EQ(run.Controller().ProjectFileName(), ci::wide_from_path(file)) << "opened";
  std::vector<std::string> boxesAsDrawn;
  const double asDrawn = Run(run, boxesAsDrawn);
  ASSERT_GT(asDrawn, 0.0) << "the drawing as it opens runs";
  // The height of the drawing: a copy merged above it lies on its top.
  const auto lines = run.Controller().Editors().Lines(run.At());
  ASSERT_TRUE(lines);
  double low = 1e300, high = -1e300;
  for (const auto* n : lines->graph->nodes) low = std::min(low, n->position.y), high = std::max(high, n->position.y);
  double expected = asDrawn;
  for (const UserStep& s : c.steps) {
    const ci::ParameterMap t = step_map(s, P(0, high - low));
    SCOPED_TRACE(s.kind == UserStep::kMergeAbove ? "merged above" : s.degrees != 0 ? "turned" : "moved");
    if (s.kind == UserStep::kTransform) {
      run.prompter.answers = {true};  // "Attention": the move goes on
      wxTEST_DIALOG(run.Menu(layouts::kIdTransform), AnswerModalReplacing(t));
      run.prompter.answers.clear();
    } else {
      run.prompter.fileAnswers = {{ci::wide_from_path(file)}};
      wxTEST_DIALOG(run.Menu(layouts::kIdMergeProject), AnswerModalReplacing(t));
      run.Settle();
      // Two walls one above the other, their ends adiabatic: twice the
      // heat of one.
      expected *= 2;
    }
    std::vector<std::string> boxes;
    const double l2d = Run(run, boxes);
    EXPECT_NEAR(l2d, expected, 5e-4 * expected) << "L2D within 0.05 % of the drawing's";
    EXPECT_EQ(boxes, boxesAsDrawn) << "the same warnings as the drawing as it opens";
  }
}

const TransformedCase kTransformedCases[] = {
    {"SlabJunctionTurnedTwice", "slab_junction.kdn", {{UserStep::kTransform, 30}, {UserStep::kTransform, 30}}},
    {"FrameTurnedAndMoved", "frame4.kdn", {{UserStep::kTransform, 30}, {UserStep::kTransform, 0, 10, 10}}},
    {"WallMergedWithACopyAbove", "two_equal_layers.kdn", {{UserStep::kMergeAbove}}},
};
INSTANTIATE_TEST_SUITE_P(Users, SmokeTransformed, ::testing::ValuesIn(kTransformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Smoke, TheWholeJobThroughTheWindow) {
  ci::heat_conduction_2d::testing::DrawnProject::Setup();
  SmokeRun run;
  ASSERT_NO_FATAL_FAILURE(run.DrawRectangles());
  ASSERT_NO_FATAL_FAILURE(run.FillAreas());
  ASSERT_NO_FATAL_FAILURE(run.AssignBoundaries());
  ASSERT_NO_FATAL_FAILURE(run.SimulateAndLook());
  Outcome solved;
  ASSERT_NO_FATAL_FAILURE(run.SampleTheRing(solved));
  ASSERT_NO_FATAL_FAILURE(run.DragTheFrameBox());
  ASSERT_NO_FATAL_FAILURE(run.TransformAndSimulate());
  const Outcome moved = run.Read();
  Outcome saved = moved;
  ASSERT_NO_FATAL_FAILURE(run.SampleTheRing(saved));
  ASSERT_NO_FATAL_FAILURE(run.SaveNewAndReopen(saved));
  ASSERT_NO_FATAL_FAILURE(run.ExitFromTheMenu());
}

}  // namespace
}  // namespace Ombrelquasite

// For GUI tests: a small section drawn, filled, bounded and solved through
// the main window as a user does it. The real MainFrame over a fresh project
// (ShownMainFrame, with a scripted prompter); on the "Lines" page the
// rectangle tool's button and two press-drag-release gestures on the canvas
// draw (0,0)-(1,0.6) and (0.3,0.2)-(0.7,0.4); on the "Areas" page materials
// received by the materials panel and its fill button fill the ring
// (conductivity 1.0) and, unless the inner part stays a hole, the inner part
// (0.04); on the "Boundary" page the boundary list and its tool buttons put
// "External" on the outline by a run and "Internal" on its left edge (a hole
// gets "External" on its outline too); the "Simulation" page solves it.
//
// The canvas shows 1 m as a whole number of pixels with (0, 0) on a pixel,
// so a press at the pixel of a point hands the editors that point; the grid
// and axes are hidden and the grid snap is off (what a user sets in the
// settings to draw at exact points). The editors read the fixture's clock:
// a gesture that must count as a drag advances it by 250 ms.
//
// Each step is public, so a test may stop between them (build with
// `Steps::None` and call them itself); a step that does not reach its
// state throws std::runtime_error saying which.
#pragma once

#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/main_window/canvas_host.h"
#include "app/editors/testing/lines_editor.h"
#include "app/gui/main_frame.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/results_view/simulation_result_manager.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/boundary/wx/boundary_panel.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/construction_materials_panel.h"
#include "widgets/wx/primitives_panel.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/modal_answers.h"

namespace Ombrelquasite::testing {

class WindowSolvedSection {
 public:
  using P = ci::math::vec2<double>;
  using Material = ci::heat_conduction_2d::Material;
  using Results = ci::heat_conduction_2d::SimulationResultGUIManager;

  enum class Inner { Insulation, Hole };
  // How far the constructor goes.
  enum class Steps { None, Drawn, Filled, Bounded, Solved };

  // The section's places and materials.
  static constexpr double kWidth = 1.0, kHeight = 0.6;
  static constexpr double kInnerLeft = 0.3, kInnerBottom = 0.2, kInnerRight = 0.7, kInnerTop = 0.4;
  static constexpr double kRingConductivity = 1.0, kInsulationConductivity = 0.04;
  static constexpr double kRingThickness = 0.1, kInsulationThickness = 0.05;  // the 3-D views' extrusion
  static constexpr ci::math::vec4<float> kRingColour{0.9f, 0.8f, 0.3f, 1.0f};
  static constexpr ci::math::vec4<float> kInsulationColour{0.3f, 0.9f, 0.3f, 1.0f};
  // The project's default boundary conditions (their list entries).
  static constexpr int kInternal = 0, kExternal = 2;

  explicit WindowSolvedSection(Inner inner = Inner::Insulation, Steps upTo = Steps::Solved)
      : inner_(inner), shown_(&prompter) {
    frame = shown_.frame;
    canvas = dynamic_cast<GLCanvas*>(frame->CanvasWindow());
    if (!canvas) throw std::runtime_error("the window has no OpenGL canvas");
    ci::heat_conduction_2d::testing::DrawnProject::Setup();
    ci::ParameterMap& settings = shown_.settings->parameters;
    (*ci::find_parameter_map("snap", settings))["grid"] = false;
    (*ci::find_parameter_map("grid_and_axis", settings))["grid_visible"] = false;
    (*ci::find_parameter_map("grid_and_axis", settings))["axis_visible"] = false;
    canvas->SetRenderingSettings(canvas->Controller().GetRenderingSettings());
    Paint();
    for (int i = 0; i < 40 && !canvas->IsGLInitialized(); ++i) Paint();
    if (!canvas->IsGLInitialized()) throw std::runtime_error("the canvas was never painted");
    if (upTo >= Steps::Drawn) Draw();
    if (upTo >= Steps::Filled) Fill();
    if (upTo >= Steps::Bounded) Bound();
    if (upTo >= Steps::Solved) Solve();
  }

  MainWindowController& Controller() { return frame->Controller(); }
  const boost::shared_ptr<ProjectData>& Project() const { return shown_.project; }
  ci::ParameterMap& Settings() { return shown_.settings->parameters; }
  Inner InnerPart() const { return inner_; }

  // ---- The steps.

  // "Lines": the rectangle tool, two rectangles by press-drag-release.
  void Draw() {
    Page(0, kModeLines);
    VexalmorinthapelWidgets::testing::Click(frame->LinesToolsPanel()->GetToolButton(2));
    Drag(P(0, 0), P(kWidth, kHeight));
    Drag(P(kInnerLeft, kInnerBottom), P(kInnerRight, kInnerTop));
    const auto lines = Controller().Editors().Lines(Controller().CurrentIndices());
    if (!lines || lines->graph->arches.size() != 8) throw std::runtime_error("the two rectangles were not drawn");
  }

  // "Areas": each material received by the panel, then the fill button and a
  // click inside its region.
  void Fill() {
    Page(2, kModeAreas);
    const auto ids = frame->MaterialsPanel()->GetControlIds();
    FillWith(P(0.1, 0.3), Named(L"Ring", kRingConductivity, kRingColour, kRingThickness), ids.assign);
    if (inner_ == Inner::Insulation)
      FillWith(P(0.5, 0.3), Named(L"Insulation", kInsulationConductivity, kInsulationColour, kInsulationThickness),
               ids.assign);
    const auto areas = Controller().Editors().Areas(Controller().CurrentIndices());
    const std::size_t want = inner_ == Inner::Insulation ? 2 : 1;
    if (!areas || areas->graph->cycles.size() < want) throw std::runtime_error("the areas were not filled");
  }

  // "Boundary": "External" by a run along the outline (and the hole's),
  // "Internal" on the left edge.
  void Bound() {
    Page(3, kModeBoundaries);
    auto* panel = frame->BoundaryPanel();
    const auto ids = panel->GetControlIds();
    ChooseBoundary(kExternal);
    VexalmorinthapelWidgets::testing::Click(panel->FindWindow(ids.assignToLineStrip));
    Click(P(0.5, 0));
    if (inner_ == Inner::Hole) Click(P(0.5, kInnerBottom));
    ChooseBoundary(kInternal);
    VexalmorinthapelWidgets::testing::Click(panel->FindWindow(ids.assignToLine));
    Click(P(0, 0.3));
    const auto boundary = Controller().CurrentBoundaryEditor();
    if (!boundary) throw std::runtime_error("no boundary editor");
    std::string found;
    bool unassigned = false;
    for (const auto* arch : boundary->graph->arches)
      if (IsOutlineArch(*arch)) {
        found += " " + std::to_string(arch->boundaryID);
        unassigned = unassigned || arch->boundaryID < 0;
      }
    if (unassigned || found.empty())
      throw std::runtime_error("an outline arch has no condition (ids" + found + "; tool " +
                               std::to_string(boundary->tool) + ", boundary " +
                               std::to_string(boundary->currentBoundary) + ")");
  }

  // "Simulation": the page solves the section; the "Visualization:"
  // choice's first entry shows the temperatures.
  void Solve() {
    Page(4, -1);
    VexalmorinthapelWidgets::testing::Choose(frame->VisualizationChoice(), 0);
    if (canvas->GetMode() != kModeTemperature) throw std::runtime_error("the temperatures are not shown");
    results = Controller().CurrentResultManager();
    if (!results || results->GetSimulationIndex() < 0) throw std::runtime_error("the section was not solved");
    for (int i = 0; i < 3; ++i) Paint();
  }

  // ---- Driving the window.

  // Turns to a notebook page as a tab click does and waits for its stage;
  // the canvas must then be in `mode` (-1: any result view).
  void Page(int page, int mode) {
    frame->SelectPage(page, true);
    Controller().WaitForTasks();
    for (int i = 0; i < 3; ++i) VexalmorinthapelWidgets::testing::pump_events();
    if (mode < 0 ? canvas->GetMode() < kModeTemperature : canvas->GetMode() != mode)
      throw std::runtime_error("page " + std::to_string(page) + " left the canvas in mode " +
                               std::to_string(canvas->GetMode()));
    PlaceCamera();
  }

  // The plan view with (0, 0) on a pixel and a whole number of pixels per
  // metre (the most of 400, 200, 100 that shows the section with a margin).
  void PlaceCamera() {
    const wxSize size = canvas->GetClientSize();
    scale_ = 100;
    for (int s : {400, 200})
      if (s * kWidth + 80 <= size.x && s * kHeight + 80 <= size.y) {
        scale_ = s;
        break;
      }
    origin_ = {static_cast<int>(std::lround((size.x - scale_ * kWidth) / 2)),
               static_cast<int>(std::lround((size.y + scale_ * kHeight) / 2))};
    const double cx = -(origin_[0] - size.x / 2.0) / scale_;
    const double cy = -(size.y - 1 - origin_[1] - size.y / 2.0) / scale_;
    canvas->Camera().SetTargetView(CameraView(cx, cy, 0, double(scale_) / size.x, 0, 0, 0, 0, false));
    Paint();
    const auto at = canvas->Camera().ScreenToWorld2D(origin_[0], origin_[1]);
    if (std::abs(at.x) > 1e-9 || std::abs(at.y) > 1e-9) throw std::runtime_error("the camera did not take the view");
  }

  // The window pixel the editors read as world point p (in the placed view).
  std::array<int, 2> PixelOf(const P& p) const {
    return {origin_[0] + static_cast<int>(std::lround(p.x * scale_)),
            origin_[1] - static_cast<int>(std::lround(p.y * scale_))};
  }

  bool Mouse(wxEventType type, const P& p, bool leftHeld = false) {
    const auto px = PixelOf(p);
    wxMouseEvent e(type);
    e.SetEventObject(canvas);
    e.SetPosition(wxPoint(px[0], px[1]));
    e.SetLeftDown(leftHeld);
    return canvas->ProcessWindowEvent(e);
  }
  // A click: shorter than the editors' drag threshold.
  void Click(const P& p) {
    UseClock();
    Mouse(wxEVT_MOTION, p);
    Mouse(wxEVT_LEFT_DOWN, p, true);
    clock.AdvanceMs(50);
    Mouse(wxEVT_LEFT_UP, p);
    clock.AdvanceMs(1000);
    VexalmorinthapelWidgets::testing::pump_events();
  }
  // Press at a, move to b over 250 ms, release there.
  void Drag(const P& a, const P& b) {
    UseClock();
    Mouse(wxEVT_MOTION, a);
    Mouse(wxEVT_LEFT_DOWN, a, true);
    clock.AdvanceMs(125);
    Mouse(wxEVT_MOTION, (a + b) * 0.5, true);
    clock.AdvanceMs(125);
    Mouse(wxEVT_MOTION, b, true);
    Mouse(wxEVT_LEFT_UP, b);
    clock.AdvanceMs(1000);
    VexalmorinthapelWidgets::testing::pump_events();
  }
  // The drawing editors of the current indices read the fixture's clock.
  void UseClock() {
    const EditorIndices& at = Controller().CurrentIndices();
    if (const auto e = Controller().Editors().Lines(at)) e->SetClock(clock.AsClock());
    if (const auto e = Controller().Editors().Areas(at)) e->SetClock(clock.AsClock());
    if (const auto e = Controller().Editors().Boundary(at)) e->SetClock(clock.AsClock());
  }

  // The boundary list's entry chosen as a click on it does.
  void ChooseBoundary(int entry) {
    auto* panel = frame->BoundaryPanel();
    auto* list = dynamic_cast<wxListBox*>(panel->FindWindow(panel->GetControlIds().list));
    if (!list || entry >= static_cast<int>(list->GetCount())) throw std::runtime_error("no such boundary entry");
    list->SetSelection(entry);
    wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
    selected.SetEventObject(list);
    selected.SetInt(entry);
    list->ProcessWindowEvent(selected);
  }

  void Paint() {
    canvas->Refresh(false);
    canvas->Update();
    VexalmorinthapelWidgets::testing::pump_events();
  }

  static Material Named(const wchar_t* name, double conductivity, ci::math::vec4<float> colour, double thickness) {
    Material m = ci::heat_conduction_2d::testing::drawn_material(conductivity, name);
    m.color = colour;
    m.thickness = thickness;
    return m;
  }

  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  ci::geometry::testing::ManualClock clock;
  MainFrame* frame = nullptr;
  GLCanvas* canvas = nullptr;
  std::shared_ptr<Results> results;

 private:
  void FillWith(const P& at, const Material& m, int fillButton) {
    frame->MaterialsPanel()->ReceiveMaterial(m);
    VexalmorinthapelWidgets::testing::Click(frame->MaterialsPanel()->FindWindow(fillButton));
    Click(at);
  }
  // An arch of the section's outline or of the inner rectangle's.
  template <class Arch>
  bool IsOutlineArch(const Arch& arch) const {
    using ci::heat_conduction_2d::testing::arch_on_segment;
    const P corners[4] = {P(0, 0), P(kWidth, 0), P(kWidth, kHeight), P(0, kHeight)};
    for (int i = 0; i < 4; ++i)
      if (arch_on_segment(arch, corners[i], corners[(i + 1) % 4])) return true;
    return false;
  }

  Inner inner_;
  ShownMainFrame shown_;
  int scale_ = 100;
  std::array<int, 2> origin_{0, 0};
};

}  // namespace Ombrelquasite::testing

// The main window's canvas with the window's own editors: presses sent to
// the canvas reach the real lines, elements and areas editors, and an edit
// they refuse shows its "Error" text through the window's prompter; on a
// solved section a label takes a press before a measuring box; a double
// click on a section element opens its properties.
#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "app/gui/param_dialogs.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/layouts/layout_tables.h"
#include "app/labels/label_descriptors.h"
#include "app/labels/label_editor.h"
#include "app/main_window/canvas_host.h"
#include "app/project/box_dimension.h"
#include "app/project/box_dimension_editor.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace Ombrelquasite {
namespace {

using VexalmorinthapelWidgets::testing::pump_events;
using VexalmorinthapelWidgets::testing::ScriptedPrompter;

void mouse(GLCanvas& canvas, wxEventType type, int x, int y) {
  wxMouseEvent e(type);
  e.SetEventObject(&canvas);
  e.SetPosition(wxPoint(x, y));
  e.SetLeftDown(type == wxEVT_LEFT_DOWN);
  canvas.ProcessWindowEvent(e);
}

// The pointer moved to the pixel, then a left press and release there, sent
// to the canvas (a press acts at the point the last motion left).
void click(GLCanvas& canvas, int x, int y) {
  mouse(canvas, wxEVT_MOTION, x, y);
  mouse(canvas, wxEVT_LEFT_DOWN, x, y);
  mouse(canvas, wxEVT_LEFT_UP, x, y);
  if (canvas.HasCapture()) canvas.ReleaseMouse();
}

// The window's GL canvas, painted once.
GLCanvas* painted_canvas(MainFrame* frame) {
  auto* canvas = dynamic_cast<GLCanvas*>(frame->CanvasWindow());
  for (int i = 0; canvas && i < 40 && !canvas->IsGLInitialized(); ++i) {
    canvas->Refresh(false);
    canvas->Update();
    pump_events();
  }
  return canvas && canvas->IsGLInitialized() ? canvas : nullptr;
}

TEST(MainCanvasEditors, RefusalsShowTheirErrorTexts) {
  struct Case {
    const char* what;
    int mode;
    std::function<void(MainWindowController&)> tool;
    std::vector<std::pair<int, int>> clicks;
    const wchar_t* text;
  } cases[] = {
      {"a polyline's second point on its first", kModeLines,
       [](MainWindowController& w) { w.Editors().Lines({})->SetTool(ci::geometry::LinesGUIManager::PolylineTool); },
       {{100, 100}, {100, 100}}, L"Can't create line with zero dimensions. Operation aborted."},
      {"an element outline's second point on its first", kModeElements,
       [](MainWindowController& w) {
         w.Editors().Elements({})->SetTool(ci::geometry::Graph2DElementsGUIManager::PolygonTool);
       },
       {{100, 100}, {100, 100}}, L"Can't create item with zero dimensions. Operation aborted."},
      {"an area outline crossing itself", kModeAreas,
       [](MainWindowController& w) { w.Editors().Areas({})->SetTool(ci::geometry::AreasGUIManager::PolygonTool); },
       {{100, 100}, {200, 200}, {200, 100}, {100, 200}, {100, 100}},
       L"Shape must not itersect itself. Operation aborted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrompter prompter;
    testing::ShownMainFrame shown(&prompter);
    GLCanvas* canvas = painted_canvas(shown.frame);
    ASSERT_NE(canvas, nullptr);
    MainWindowController& window = shown.frame->Controller();
    ASSERT_TRUE(window.Editors().Elements({})) << "the new project's elements group";
    shown.frame->Canvas().SetMode(c.mode, false);
    c.tool(window);
    for (const auto& [x, y] : c.clicks) click(*canvas, x, y);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, c.text);
    EXPECT_EQ(prompter.shown[0].caption, L"Error");
    EXPECT_FALSE(prompter.shown[0].question);
  }
}

// The temperature view routes a press to the label editor first: on a
// label's leader point the label is held even where a box has its corner;
// on a corner alone the box editor holds it.
TEST(MainCanvasEditors, ALabelTakesAPressBeforeABox) {
  using ci::heat_conduction_2d::testing::P;
  ScriptedPrompter prompter;
  testing::ShownMainFrame shown(&prompter);
  {
    ci::heat_conduction_2d::testing::DrawnProject p(
        shown.project->GetSimulationContext(), shown.project->GetValidatorGraph(), shown.project->GetImageLibrary());
    ci::heat_conduction_2d::testing::draw_slab(p, 1.0);
  }
  MainWindowController& window = shown.frame->Controller();
  window.SetShowMessages(false);
  window.RequestSimulation();
  window.WaitForTasks();
  for (int i = 0; i < 5; ++i) pump_events();
  GLCanvas* canvas = painted_canvas(shown.frame);
  ASSERT_NE(canvas, nullptr);
  shown.frame->Canvas().SetMode(kModeTemperature, false);
  const auto labels = canvas->Controller().editors.labels;
  const auto boxes = std::dynamic_pointer_cast<BoxDimensionGUIManager>(canvas->Controller().editors.boxDimensions);
  ASSERT_TRUE(labels && boxes);
  // Two pixels well inside the canvas and the world points under them.
  const wxSize size = canvas->GetClientSize();
  const wxPoint onLabel(size.x / 2, size.y / 2), boxOnly(size.x / 2 - 150, size.y / 2);
  const auto world = [&](const wxPoint& px) {
    const auto w = canvas->Camera().ScreenToWorld2D(px.x, px.y);
    return P(w.x, w.y);
  };
  const LabelPtr label = labels->CreateLabel(kDirectedLabelKind);
  ASSERT_TRUE(label) << "a simulation is shown";
  const P leader = world(onLabel);
  label->SetPoint(1, label_vec3(static_cast<float>(leader.x), static_cast<float>(leader.y), 0.0f));
  shown.project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.0, leader, world(boxOnly), 0.0));
  canvas->Refresh(false);
  canvas->Update();
  pump_events();

  struct Case {
    const char* what;
    wxPoint at;
    bool label, box;
  } cases[] = {
      {"the leader point on the box's corner", onLabel, true, false},
      {"the box's other corner", boxOnly, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mouse(*canvas, wxEVT_MOTION, c.at.x, c.at.y);
    mouse(*canvas, wxEVT_LEFT_DOWN, c.at.x, c.at.y);
    EXPECT_EQ(labels->IsDragging(), c.label);
    EXPECT_EQ(boxes->IsDragging(), c.box);
    mouse(*canvas, wxEVT_LEFT_UP, c.at.x, c.at.y);
    if (canvas->HasCapture()) canvas->ReleaseMouse();
  }
}

// On the "Elements" page, with no section-line tool chosen, a double click
// on a section element opens the "Section Element" dialog on it; OK writes
// the edited properties and "Undo" brings the earlier ones back. A double
// click away from every element opens nothing.
TEST(MainCanvasEditors, ADoubleClickOnASectionElementOpensItsProperties) {
  using VexalmorinthapelWidgets::testing::AnswerModal;
  ScriptedPrompter prompter;
  testing::ShownMainFrame shown(&prompter);
  MainWindowController& window = shown.frame->Controller();
  window.SetShowMessages(false);
  shown.frame->SelectPage(1, true);
  window.WaitForTasks();
  for (int i = 0; i < 5; ++i) pump_events();
  ASSERT_TRUE(window.AddSectionElement({0.0, 0.0}, {0.2, 0.0}, 0.0, 0.05, 0.0, {}));
  const auto editor = window.Editors().Elements(window.CurrentIndices());
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->SectionElements().size(), 1u);
  const auto section = editor->SectionElements()[0];
  ASSERT_TRUE(section->AffectsHeatFlow());
  GLCanvas* canvas = painted_canvas(shown.frame);
  ASSERT_NE(canvas, nullptr);
  ASSERT_EQ(canvas->GetMode(), kModeElements);
  ASSERT_LT(editor->GetToolMode(), 10) << "no section-line tool";

  const auto centre = section->GetCenter();
  const auto px = canvas->Camera().WorldToScreen(centre.x, centre.y);
  const wxPoint at(static_cast<int>(std::lround(px.x)), static_cast<int>(std::lround(px.y)));
  const wxSize size = canvas->GetClientSize();
  ASSERT_TRUE(at.x > 0 && at.y > 0 && at.x < size.x && at.y < size.y) << at.x << ", " << at.y;
  int shownDialogs = 0;
  const auto twice = [&](const wxPoint& p) {
    mouse(*canvas, wxEVT_MOTION, p.x, p.y);
    mouse(*canvas, wxEVT_LEFT_DOWN, p.x, p.y);
    mouse(*canvas, wxEVT_LEFT_UP, p.x, p.y);
    mouse(*canvas, wxEVT_LEFT_DOWN, p.x, p.y);
    mouse(*canvas, wxEVT_LEFT_DCLICK, p.x, p.y);
    mouse(*canvas, wxEVT_LEFT_UP, p.x, p.y);
    if (canvas->HasCapture()) canvas->ReleaseMouse();
  };
  std::wstring title;
  wxTEST_DIALOG(twice(at), AnswerModal<SectionElementDlg>([&](SectionElementDlg* d) {
                  ++shownDialogs;
                  title = d->GetTitle().ToStdWstring();
                  d->GetParameterMap()["affect_heat_flow"] = false;
                  return static_cast<int>(wxID_OK);
                }));
  EXPECT_EQ(shownDialogs, 1);
  EXPECT_EQ(title, L"Section Element");
  EXPECT_FALSE(section->AffectsHeatFlow()) << "OK writes the edited properties";

  shown.frame->ProcessCommand(layouts::kIdUndo);
  EXPECT_TRUE(section->AffectsHeatFlow()) << "Undo restores the earlier properties";
  ASSERT_EQ(editor->SectionElements().size(), 1u);

  // Far from the element: no dialog (wxTEST_DIALOG would fail on one).
  twice(wxPoint(at.x, at.y > size.y / 2 ? at.y - 100 : at.y + 100));
  EXPECT_TRUE(section->AffectsHeatFlow());
  EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
}  // namespace Ombrelquasite

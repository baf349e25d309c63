// The drawing panels with their bridges over real editors, as the user works
// them: tool buttons, typed entries answered in their dialogs (with the
// refusal of degenerate shapes), the duplicate, the layered construction and
// the closed-path tools.
#include "app/drawing/wx/graph_bridges.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/drawing/wx/construction_layers_dlg.h"
#include "app/editors/elements_editor.h"
#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/primitives_panel.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace {

using namespace VexalmorinthapelWidgets;
using namespace ci::geometry::testing;
namespace wt = VexalmorinthapelWidgets::testing;
using Lines = ci::geometry::LinesGUIManager;
using ci::ParameterMap;
using Ombrelquasite::vec2f;

constexpr double kTol = 0.01;

struct DrawingPage {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "drawing");
  // Buttons are addressed by bit position in the mask passed here: 0x9ff sets bits 0 to 8 and 11.
  VexalGraph2DPrimitivesPanel* panel = new VexalGraph2DPrimitivesPanel(
      frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x9ff, wxTAB_TRAVERSAL, "VexalGraph2DPrimitivesPanel");
  std::shared_ptr<wt::ScriptedPrompter> prompter = std::make_shared<wt::ScriptedPrompter>();
  // Members are built in declaration order and depend on it: the bridge needs the panel and the
  // prompter, and the editor below needs the graph and the clock.
  VexalGraph2DPrimitivesBridge bridge{panel, prompter};
  ManualClock clock;
  std::shared_ptr<LinesGraphT> graph = make_project_lines_graph();
  std::shared_ptr<Lines> lines = make_lines_editor(graph, clock);

  DrawingPage() { bridge.SetGUIManager(lines); }
  // Destroy() only queues a top-level window for deletion, so the panel still exists when the
  // bridge, which keeps a plain pointer to it, is destroyed after this body.
  ~DrawingPage() { frame->Destroy(); }
  wxBitmapButton* Button(int bit) const { return panel->GetToolButton(bit); }
  void ClickButton(int bit) { wt::Click(Button(bit)); }
  // A click on the drawing as the canvas reports it.
  void ClickAt(Pt p) {
    // The editor gets its time from the manual clock: 20 ms pass between press and release and 400
    // ms before the next press. Without these steps successive clicks would share one instant.
    lines->OnLeftDown(Pt3(p.x, p.y, 0), kTol);
    clock.AdvanceMs(20);
    lines->OnLeftUp(Pt3(p.x, p.y, 0), kTol);
    clock.AdvanceMs(400);
  }
  void MoveTo(Pt p) { lines->OnMouseMove(Pt3(p.x, p.y, 0), false, false, kTol); }
};

using ParamsAnswer = wt::AnswerModal<VexalParamsDlg>;

// Click Line, click once on the drawing, Enter, OK "Add Line" with the
// length changed: the line is in the graph and the line tool stays.
TEST(PrimitivesBridge, LineTypedAfterAClick) {
  DrawingPage page;
  page.ClickButton(0);
  EXPECT_EQ(page.lines->tool, Lines::LineTool);
  EXPECT_FALSE(page.Button(0)->IsEnabled());  // highlighted
  page.ClickAt({1, 1});
  // The cursor gives the length the dialog starts with: from (1, 1) to (1.3, 1.4) is (0.3, 0.4),
  // so 0.5.
  page.MoveTo({1.3, 1.4});
  wxString title;
  vec2f first;
  double length = 0;
  wxTEST_DIALOG(page.bridge.UseKeyboard(), ParamsAnswer([&](VexalParamsDlg* d) {
                  title = d->GetTitle();
                  ci::get_parameter("v", d->GetParameterMap(), first);
                  ci::get_parameter("l", d->GetParameterMap(), length);
                  d->GetParameterMap()["l"] = 1.0;
                  return wxID_OK;
                }));
  EXPECT_EQ(title, "Add Line");
  EXPECT_EQ(first, vec2f(1, 1));
  EXPECT_NEAR(length, 0.5, 1e-6);
  ASSERT_EQ(page.graph->arches.size(), 1u);
  // The typed length keeps the direction of the cursor: (0.3, 0.4) / 0.5 = (0.6, 0.8), and one
  // unit of it from (1, 1) ends at (1.6, 1.8).
  EXPECT_NEAR(page.graph->arches[0]->endNode->position.x, 1.6, 1e-6);
  EXPECT_NEAR(page.graph->arches[0]->endNode->position.y, 1.8, 1e-6);
  EXPECT_EQ(page.lines->tool, Lines::LineTool);
  // The clicked point must be used up with the line, or the next click would continue from it.
  EXPECT_TRUE(page.lines->collectedPoints.empty());

  page.bridge.Undo();
  EXPECT_TRUE(page.graph->arches.empty());
  page.bridge.Redo();
  EXPECT_EQ(page.graph->arches.size(), 1u);
}

// A zero-length line is refused with a message and the dialog opens again
// with the typed values; Cancel then leaves everything as it was.
TEST(PrimitivesBridge, ZeroLineIsRefusedAndTheDialogReopens) {
  DrawingPage page;
  page.ClickButton(0);
  // With no point clicked the dialog describes the whole line in a nested map under "line", where
  // a continued entry has "v" and "l" at the top level. The descriptor name goes with the form by
  // two vertices.
  const ParameterMap zero{{"__descriptor_name__", std::string("__line_by_vertices__")},
                          {"v1", vec2f(0.5f, 0.5f)},
                          {"v2", vec2f(0.5f, 0.5f)}};
  ParameterMap reopened;
  // Two answers are listed because the refusal opens the dialog a second time. The second one has
  // to cancel, since the same zero line would be refused again.
  wxTEST_DIALOG(page.ClickButton(kPrimitivesKeyboardBit), ParamsAnswer([&](VexalParamsDlg* d) {
                  d->GetParameterMap()["line"] = zero;
                  return wxID_OK;
                }),
                ParamsAnswer([&](VexalParamsDlg* d) {
                  ci::get_parameter("line", d->GetParameterMap(), reopened);
                  return wxID_CANCEL;
                }));
  // Nodes are checked rather than lines, so an end point left behind by the refused line would
  // show.
  EXPECT_TRUE(page.graph->nodes.empty());
  ASSERT_EQ(page.prompter->shown.size(), 1u);
  EXPECT_EQ(page.prompter->shown[0].text, L"Can't create line with zero dimensions. Operation aborted.");
  EXPECT_EQ(page.prompter->shown[0].caption, L"Error");
  EXPECT_EQ(ci::parameter_value<vec2f>("v2", reopened), vec2f(0.5f, 0.5f));
}

// Two arc points, Radius below half the chord: the radius message.
TEST(PrimitivesBridge, ArchRadiusBelowHalfTheChordIsRefused) {
  DrawingPage page;
  page.ClickButton(3);
  page.ClickAt({0, 0});
  page.ClickAt({1, 0});
  wxString title;
  wxTEST_DIALOG(page.bridge.UseKeyboard(), ParamsAnswer([&](VexalParamsDlg* d) {
                  title = d->GetTitle();
                  // The chord from (0, 0) to (1, 0) is 1 long, so no circle of radius below 0.5
                  // passes through both points; 0.2 has to be refused.
                  d->GetParameterMap()["r"] = 0.2;
                  return wxID_OK;
                }),
                ParamsAnswer([](VexalParamsDlg*) { return wxID_CANCEL; }));
  EXPECT_EQ(title, "Add Arch");
  ASSERT_EQ(page.prompter->shown.size(), 1u);
  EXPECT_EQ(page.prompter->shown[0].text,
            L"Radius must be at least half the distance between the vertices. Operation aborted.");
  EXPECT_TRUE(page.graph->arches.empty());
}

// An empty selection duplicates nothing and the button stays unhighlighted;
// a selected line goes to the placing tool centred on the cursor.
TEST(PrimitivesBridge, Duplicate) {
  DrawingPage page;
  page.ClickButton(8);
  EXPECT_EQ(page.panel->GetActiveToolButton(), nullptr);
  EXPECT_NE(page.lines->tool, Lines::PlaceTool);

  ASSERT_TRUE(page.lines->AddLine({0, 0}, {2, 1}));
  page.lines->selector.Replace(page.graph->nodes);
  page.ClickButton(8);
  EXPECT_EQ(page.panel->GetActiveToolButton(), page.Button(8));
  EXPECT_EQ(page.lines->tool, Lines::PlaceTool);
  // The line's centre (1, 0.5) is taken off both ends: (0, 0) becomes (-1, -0.5) and (2, 1)
  // becomes (1, 0.5). Sorting makes the check independent of the order in which the nodes are
  // copied.
  auto copied = page.lines->copiedPositions;
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<Pt>{{-1, -0.5}, {1, 0.5}}));
  EXPECT_EQ(page.lines->copiedArches.size(), 2u);
}

// Layers cancelled: nothing, no highlight. Layers, OK: the outline's eight
// points go to the placing tool.
TEST(PrimitivesBridge, LayersPlaceTheOutline) {
  DrawingPage page;
  wxTEST_DIALOG(page.ClickButton(4), wt::AnswerModal<VexalConstructionLayersDlg>(
                                         [](VexalConstructionLayersDlg*) { return wxID_CANCEL; }));
  EXPECT_EQ(page.panel->GetActiveToolButton(), nullptr);
  EXPECT_NE(page.lines->tool, Lines::PlaceTool);

  wxTEST_DIALOG(page.ClickButton(4), wt::AnswerModal<VexalConstructionLayersDlg>([](VexalConstructionLayersDlg* d) {
                  // The answer replaces the modal loop, in which the OK button would call this, so
                  // the points have to be computed by hand before OK is returned.
                  return d->TransferDataFromWindow() ? wxID_OK : wxID_CANCEL;
                }));
  EXPECT_EQ(page.panel->GetActiveToolButton(), page.Button(4));
  EXPECT_EQ(page.lines->tool, Lines::PlaceTool);
  EXPECT_EQ(page.lines->copiedPositions.size(), 8u);
  // Three layers have four boundary lines with two ends each, which gives the 8 points. Four
  // boundaries and two sides of three pieces make 10 lines, and copiedArches holds two entries for
  // a line, as in the duplicate of one line above, so 20.
  EXPECT_EQ(page.lines->copiedArches.size(), 20u);
}

// Without an editor every click only highlights.
TEST(PrimitivesBridge, WithoutEditorOnlyTheHighlight) {
  DrawingPage page;
  page.bridge.SetGUIManager(nullptr);
  page.ClickButton(2);
  EXPECT_EQ(page.panel->GetActiveToolButton(), page.Button(2));
  EXPECT_EQ(page.lines->tool, Lines::NoTool);
  page.bridge.Undo();
}

TEST(ConstructionLayersDialog, RowsFollowTheCountAndBadInputKeepsItOpen) {
  // The dialog is never shown, so the test calls its steps itself. ChangeValue sends no text
  // event, hence the explicit RebuildLayerRows after a new count.
  VexalConstructionLayersDlg d(nullptr);
  EXPECT_EQ(d.GetTitle(), "Construction Layers");
  ASSERT_EQ(d.GetThicknessFields().size(), 3u);
  d.GetThicknessFields()[0]->ChangeValue("100");
  d.GetLayerCountField()->ChangeValue("3");
  EXPECT_TRUE(d.RebuildLayerRows());
  EXPECT_EQ(d.GetThicknessFields()[0]->GetValue(), "100");  // same count keeps typed values

  // A new count confirmed directly: rows rebuilt with 20 mm each.
  d.GetLayerCountField()->ChangeValue("5");
  // There are still three rows here; confirming must rebuild them before it reads them. Five
  // layers have six boundaries of two points, so 12.
  ASSERT_TRUE(d.TransferDataFromWindow());
  ASSERT_EQ(d.GetThicknessFields().size(), 5u);
  EXPECT_EQ(d.GetThicknessFields()[0]->GetValue(), "20");
  EXPECT_EQ(d.points.size(), 12u);

  const auto kept = d.points;
  struct Case {
    const char* count;
    const char* width;
    const char* thickness;
  };
  for (const Case& c : {Case{"3a", "200", "20"}, Case{"5", "", "20"}, Case{"5", "200", "abc"}, Case{"0", "200", "20"},
                        Case{"201", "200", "20"}}) {
    // Each case has one bad value. The fields are written anew on every turn, or the "abc" of an
    // earlier case could be the reason a later one is refused.
    d.GetLayerCountField()->ChangeValue(c.count);
    d.GetWidthField()->ChangeValue(c.width);
    d.RebuildLayerRows();
    if (!d.GetThicknessFields().empty()) d.GetThicknessFields()[0]->ChangeValue(c.thickness);
    EXPECT_FALSE(d.TransferDataFromWindow()) << c.count << " " << c.width << " " << c.thickness;
    EXPECT_EQ(d.points, kept) << c.count;
  }
  // "201" is refused like "3a": the five rows stay.
  d.GetLayerCountField()->ChangeValue("5");
  d.RebuildLayerRows();
  d.GetLayerCountField()->ChangeValue("201");
  EXPECT_FALSE(d.RebuildLayerRows());
  EXPECT_EQ(d.GetThicknessFields().size(), 5u);

  d.GetLayerCountField()->ChangeValue("3");
  d.GetWidthField()->ChangeValue("200");
  d.GetAngleField()->ChangeValue("90");
  ASSERT_TRUE(d.TransferDataFromWindow());
  // The width of 200 mm is 0.2, and the cosine of 90 degrees taken in single precision is about
  // -4.371139e-8 instead of zero; the product is -8.742278e-9. A double-precision angle would give
  // about 1e-17 and miss the tolerance.
  EXPECT_NEAR(d.points[1].x, -8.742278e-9, 1e-15);
}

TEST(ClosedPathsBridge, ButtonsPickTheElementTools) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "paths");
  // 0x680 sets bits 7, 9 and 10, the three buttons clicked below.
  auto* panel = new VexalGraph2DPrimitivesPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x680,
                                                wxTAB_TRAVERSAL, "VexalGraph2DPrimitivesPanel");
  VexalGraph2DClosedPathsBridge bridge(panel);
  // No element group: only the highlight.
  wt::Click(panel->GetToolButton(9));
  EXPECT_EQ(panel->GetActiveToolButton(), panel->GetToolButton(9));

  ManualClock clock;
  auto editor = make_cyclic_editor<ci::geometry::Graph2DElementsGUIManager>(
      make_project_lines_graph(), make_cyclic_graph<ElementsGraphT>(), clock);
  bridge.SetGUIManager(editor);
  for (auto [bit, mode] : {std::pair{7, 6}, std::pair{9, 8}, std::pair{10, 9}}) {
    wt::Click(panel->GetToolButton(bit));
    EXPECT_EQ(editor->GetToolMode(), mode) << bit;
    EXPECT_EQ(panel->GetActiveToolButton(), panel->GetToolButton(bit));
  }
  frame->Destroy();
}

}  // namespace

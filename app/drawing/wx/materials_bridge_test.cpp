// The materials panel and its bridge over a real areas editor, driven as the
// user drives them: tool buttons, kinds refused for a picked item, erase
// all, edits that reach (or leave alone) the editor, the modify-mode
// options, removed pictures and the scripts' material by name.
#include "app/drawing/wx/materials_bridge.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

#include "app/editors/testing/areas_editor.h"
#include "engine/geometry/algorithms/fill_region.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/construction_materials_panel.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using namespace ci::geometry::testing;
namespace hc = ci::heat_conduction_2d;
namespace wt = VexalmorinthapelWidgets::testing;
using Editor = ci::geometry::AreasGUIManager;

class PanelWithControls : public VexalConstructionMaterialsPanel {
 public:
  explicit PanelWithControls(wxWindow* parent)
      : VexalConstructionMaterialsPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0xFF, 0x80000,
                                        "VexalConstructionMaterialsPanel") {}
  using Base = VexalConstructionMaterialsPanelBase;
  using Base::m_applySameNameCheck;
  using Base::m_applyThicknessCheck;
  using Base::m_assignMaterialsButton;
  using Base::m_eraseAllMaterialsButton;
  using Base::m_getMaterialsButton;
  using Base::m_materialTypeChoice;
  using Base::m_modifyMaterialButton;
  using Base::m_nameText;
  using Base::m_okButton;
  using Base::m_standardSegmentMaterialButton;
  using Base::m_thicknessText;
};

void enter(wxTextCtrl* text, const wxString& value) {
  text->ChangeValue(value);
  wxCommandEvent e(wxEVT_TEXT_ENTER, text->GetId());
  e.SetEventObject(text);
  text->ProcessWindowEvent(e);
}

struct AreasPage {
  std::filesystem::path previous = std::filesystem::current_path();
  wxFrame* frame = nullptr;
  PanelWithControls* panel = nullptr;
  std::shared_ptr<wt::ScriptedPrompter> prompter = std::make_shared<wt::ScriptedPrompter>();
  std::unique_ptr<VexalConstructionMaterialsBridge> bridge;
  ManualClock clock;
  std::shared_ptr<LinesGraphT> lines = make_project_lines_graph();
  std::shared_ptr<AreasGraphT> areas = make_cyclic_graph<AreasGraphT>();
  std::shared_ptr<Editor> editor = make_cyclic_editor<Editor>(lines, areas, clock);
  int changed = 0, notified = 0;

  AreasPage() {
    std::filesystem::current_path(OMBREL_BINARY_DIR);  // the panel's icons
    frame = new wxFrame(nullptr, wxID_ANY, "areas", wxDefaultPosition, wxSize(400, 900));
    panel = new PanelWithControls(frame);
    panel->SetPrompter(prompter.get());
    panel->ConfigureChoices(false, true);
    panel->EnableDynamicProperties();
    auto units = std::make_shared<ci::UnitsManager>();
    units->SetSystem(L"SI");
    panel->SetUnits(units);
    bridge = std::make_unique<VexalConstructionMaterialsBridge>(panel, prompter);
    bridge->SetChangedCallback([this] { ++changed; });
    add_rect_lines(*lines, 0, 0, 1, 1);
    add_rect_lines(*lines, 2, 0, 3, 1);
    editor->AddChangeCallback([this] { ++notified; });
    bridge->SetGUIManager(editor);
  }
  ~AreasPage() {
    bridge.reset();
    delete frame;
    std::filesystem::current_path(previous);
  }
  void Press(double x, double y) { editor->OnLeftDown(Pt3(x, y, 0), 0.05); }
  // The user picks a material in the panel (typing its name) and fills a face.
  AreaCycle* FillWith(const wchar_t* name, double x, double y) {
    enter(panel->m_nameText, name);
    wt::Click(panel->m_assignMaterialsButton);
    Press(x, y);
    for (AreaCycle* c : areas->cycles)
      if (ci::geometry::is_point_inside_cycle(*c, Pt(x, y), 1e-12)) return c;
    return nullptr;
  }
  std::size_t Steps() const { return editor->history.Results().size(); }
};

// The tool buttons pick the editor's tools; a name typed and Enter becomes
// the current material the fill tool assigns.
TEST(MaterialsBridge, ToolButtonsAndTypedMaterialReachTheEditor) {
  AreasPage page;
  const struct {
    wxWindow* button;
    std::int32_t tool;
  } cases[] = {{page.panel->m_assignMaterialsButton, Editor::FillTool},
               {page.panel->m_modifyMaterialButton, Editor::PickTool},
               {page.panel->m_getMaterialsButton, Editor::TakeDataTool}};
  for (const auto& c : cases) {
    wt::Click(c.button);
    EXPECT_EQ(page.editor->tool, c.tool);
  }
  AreaCycle* brick = page.FillWith(L"Brick", 0.5, 0.5);
  ASSERT_NE(brick, nullptr);
  EXPECT_EQ(brick->name, L"Brick");
  EXPECT_EQ(page.editor->currentData.name, L"Brick");
  EXPECT_GE(page.changed, 1);

  // Enter on an unchanged field changes nothing and tells no one.
  const int changed = page.changed, notified = page.notified;
  enter(page.panel->m_nameText, L"Brick");
  EXPECT_EQ(page.changed, changed);
  EXPECT_EQ(page.notified, notified);
}

// A segment kind chosen while an area is picked: the warning, the panel back
// on the editor's material; with no pick the same choice is taken.
TEST(MaterialsBridge, SegmentKindRefusedForAPickedArea) {
  AreasPage page;
  ASSERT_NE(page.FillWith(L"Brick", 0.5, 0.5), nullptr);
  wt::Click(page.panel->m_modifyMaterialButton);
  page.Press(0.5, 0.5);
  ASSERT_NE(page.editor->pickedArea, nullptr);
  EXPECT_TRUE(page.panel->IsModifying()) << "the pick starts modify mode";
  page.panel->ResetControls();  // the panel itself refuses while modifying; the bridge guards the pick
  wt::Click(page.panel->m_standardSegmentMaterialButton);
  ASSERT_FALSE(page.prompter->shown.empty());
  EXPECT_EQ(page.prompter->shown.back().text, L"Can't set this type of material for selected item. Operation aborted.");
  EXPECT_EQ(page.prompter->shown.back().caption, L"Warning");
  EXPECT_EQ(page.panel->EditedMaterial().type, hc::kMaterialStandard);
  EXPECT_EQ(page.editor->currentData.type, hc::kMaterialStandard);

  page.editor->SetTool(Editor::IdleTool);  // no pick any more
  const std::size_t shown = page.prompter->shown.size();
  wt::Click(page.panel->m_standardSegmentMaterialButton);
  EXPECT_EQ(page.prompter->shown.size(), shown);
  EXPECT_EQ(page.editor->currentData.type, hc::kMaterialStandardSegment);
}

// Erase all asks; No keeps the areas, Yes removes them and the history.
TEST(MaterialsBridge, EraseAllAsksFirst) {
  AreasPage page;
  ASSERT_NE(page.FillWith(L"Brick", 0.5, 0.5), nullptr);
  wt::Click(page.panel->m_eraseAllMaterialsButton);
  ASSERT_FALSE(page.prompter->shown.empty());
  EXPECT_EQ(page.prompter->shown.back().text,
            L"Do you really want to erase all the assigned materials? This operation is not undoable.");
  EXPECT_TRUE(page.prompter->shown.back().question);
  EXPECT_EQ(page.areas->cycles.size(), 1u);
  page.prompter->answers.push_back(true);
  wt::Click(page.panel->m_eraseAllMaterialsButton);
  EXPECT_TRUE(page.areas->cycles.empty());
  EXPECT_EQ(page.Steps(), 0u);
}

// Modify: a picked area takes a typed thickness at once; OK with "Apply
// thickness to all materials" gives every area that thickness, tells the
// owner and the editor's listeners, and records no undo step.
TEST(MaterialsBridge, ModifyAndThicknessToAll) {
  AreasPage page;
  AreaCycle* a = page.FillWith(L"A", 0.5, 0.5);
  AreaCycle* b = page.FillWith(L"B", 2.5, 0.5);
  ASSERT_TRUE(a && b);
  wt::Click(page.panel->m_modifyMaterialButton);
  page.Press(0.5, 0.5);
  ASSERT_EQ(page.editor->pickedArea, a);
  EXPECT_EQ(page.panel->EditedMaterial().name, L"A") << "the pick shows in the panel";
  enter(page.panel->m_thicknessText, "120");  // millimetres
  EXPECT_DOUBLE_EQ(a->thickness, 0.12);
  // Its drawing is rebuilt at once, at the new height.
  const auto& rendering = page.editor->rendering;
  ASSERT_TRUE(rendering.batchIndex.count(a));
  double top = 0;
  for (const auto& v : rendering.batches[rendering.batchIndex.at(a)].vertices) top = std::max(top, v.z);
  EXPECT_DOUBLE_EQ(top, 0.12);
  EXPECT_NE(b->thickness, 0.12);

  const std::size_t steps = page.Steps();
  const int changed = page.changed, notified = page.notified;
  page.panel->m_applyThicknessCheck->SetValue(true);
  wt::Click(page.panel->m_okButton);
  EXPECT_DOUBLE_EQ(b->thickness, 0.12);
  EXPECT_GT(page.changed, changed);
  EXPECT_GT(page.notified, notified);
  EXPECT_EQ(page.Steps(), steps) << "not undoable";
  EXPECT_FALSE(page.panel->IsModifying());
}

// Same name from modify mode: every area named like the edited one takes it.
TEST(MaterialsBridge, ApplyToSameName) {
  AreasPage page;
  AreaCycle* a = page.FillWith(L"Brick", 0.5, 0.5);
  AreaCycle* b = page.FillWith(L"Brick", 2.5, 0.5);
  ASSERT_TRUE(a && b);
  MaterialT clay = material_named(L"Brick");
  clay.conductivity = {0.7, 0.7};
  page.bridge->ApplyToSameName(clay);
  EXPECT_EQ(a->conductivity.x, 0.7);
  EXPECT_EQ(b->conductivity.x, 0.7);
}

// A removed picture used by an area empties the history; an unused one does
// not. A script's material by a name nobody uses records nothing.
TEST(MaterialsBridge, RemovedPicturesAndUnusedNames) {
  AreasPage page;
  AreaCycle* a = page.FillWith(L"Brick", 0.5, 0.5);
  ASSERT_NE(a, nullptr);
  a->textureLibraryID = 0;
  a->textureID = 2;
  const std::size_t steps = page.Steps();
  ASSERT_GT(steps, 0u);
  page.panel->imageRemovedCallback(0, 7);
  EXPECT_EQ(page.Steps(), steps);
  page.panel->imageRemovedCallback(0, 2);
  EXPECT_EQ(page.Steps(), 0u);
  EXPECT_EQ(a->textureID, -1);

  page.bridge->SetMaterialFromParameters({{"name", std::wstring(L"Glass")}, {"emissivity", 0.5}});
  EXPECT_EQ(page.Steps(), 0u);
  page.bridge->SetMaterialFromParameters({{"name", std::wstring(L"Brick")}, {"emissivity", 0.5}});
  EXPECT_EQ(a->emissivity, 0.5);
  EXPECT_EQ(page.Steps(), 1u);
}

// Undo that drops the picked area leaves modify mode.
TEST(MaterialsBridge, UndoLeavesModifyModeWhenThePickGoes) {
  AreasPage page;
  ASSERT_NE(page.FillWith(L"Brick", 0.5, 0.5), nullptr);
  wt::Click(page.panel->m_modifyMaterialButton);
  page.Press(0.5, 0.5);
  ASSERT_TRUE(page.panel->IsModifying());
  page.bridge->Undo();  // takes the fill back: the picked area goes
  EXPECT_EQ(page.editor->pickedArea, nullptr);
  EXPECT_FALSE(page.panel->IsModifying());
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

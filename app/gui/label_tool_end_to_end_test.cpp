// The label tool as a user drives it in the main window of a solved slab:
// "Labels", a new screen label, its text typed in the parameter panel and a
// result tag appended from the tag window of the window's own catalogue (the
// canvas draws the label with the tag's value); the label kept in the
// library, whose file is written in the user folder of the language when
// its window closes; a cleared project, another solved slab, and the stored
// label sent back with a double click.
#include "app/gui/main_frame.h"

#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <array>
#include <filesystem>
#include <functional>
#include <set>

#include "app/canvas/gl/texture_label_font.h"
#include "app/labels/gui/label_tool_frame.h"
#include "app/layouts/layout_tables.h"
#include "app/project/project_data.h"
#include "app/reports/gui/report_tags_dialog.h"
#include "app/reports/report_tag_factory.h"
#include "app/startup/settings.h"
#include "widgets/params/wx/params_panel.h"
#include "app/testing/temp_folder.h"
#include "engine/core/text_codec.h"
#include "engine/core/units.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace Ombrelquasite {
namespace {

using namespace ci::heat_conduction_2d::testing;
using VexalmorinthapelWidgets::testing::pump_events;

struct Frame {
  Ombrelquasite::testing::TempFolder home;
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  boost::shared_ptr<ProjectData> project = boost::make_shared<ProjectData>();
  MainFrame* frame = nullptr;

  Frame() {
    DrawnProject::Setup();
    MainFrameArguments a;
    a.prompter = &prompter;
    a.project = project;
    a.project->Reset(true);
    a.settings = std::make_shared<Settings>();
    a.units = std::make_shared<ci::UnitsManager>();
    a.units->SetSystem(L"SI");
    a.programFolder = std::filesystem::path(OMBREL_BINARY_DIR).wstring();
    a.userDataFolder = ci::utf8_to_wide(home.str());
    frame = new MainFrame(std::move(a));
    frame->SetSize(1000, 700);
    frame->Show();
    for (int i = 0; i < 40 && !frame->CanvasWindow()->IsShownOnScreen(); ++i) pump_events();
  }
  ~Frame() {
    frame->Controller().ShutDown();
    delete frame;
  }
  GLCanvas& Gl() const { return *static_cast<GLCanvas*>(frame->CanvasWindow()); }
  LabelToolFrame* Tool() const { return dynamic_cast<LabelToolFrame*>(frame->LabelTool()); }
  void Command(wxWindow* target, int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(e);
  }
  void SolveSlab(double conductivity) {
    DrawnProject p(project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary());
    draw_slab(p, conductivity);
    frame->Controller().SetShowMessages(false);
    frame->Controller().RequestSimulation();
    frame->Controller().WaitForTasks();
    for (int i = 0; i < 5; ++i) pump_events();
  }
};

// The first descendant of `w` that is a text field showing `value`.
wxTextCtrl* find_text(wxWindow* w, const wxString& value) {
  for (wxWindow* child : w->GetChildren()) {
    if (child->IsBeingDeleted()) continue;
    if (auto* text = dynamic_cast<wxTextCtrl*>(child); text && text->IsShown() && text->GetValue() == value)
      return text;
    if (wxTextCtrl* found = find_text(child, value)) return found;
  }
  return nullptr;
}

// Depth first, the first tree item whose text `accept` takes.
wxTreeItemId find_item(wxTreeCtrl* tree, const wxTreeItemId& from, const std::function<bool(const wxTreeItemId&)>& accept) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(from, cookie); c.IsOk(); c = tree->GetNextChild(from, cookie)) {
    if (accept(c)) return c;
    if (const wxTreeItemId found = find_item(tree, c, accept); found.IsOk()) return found;
  }
  return wxTreeItemId();
}

std::wstring text_of(const LabelPtr& label) {
  return ci::parameter_value<std::wstring>("text", *label->GetLabelMap());
}

TEST(LabelToolEndToEnd, LabelWithAResultTagGoesThroughTheLibraryIntoAnotherProject) {
  Frame f;
  f.SolveSlab(1.0);
  const auto results = f.frame->Controller().CurrentResultManager();
  ASSERT_TRUE(results);

  // The main window's tag catalogue, which took this run's results.
  const std::shared_ptr<ReportTagFactory> catalogue = f.frame->ReportTags();
  ASSERT_TRUE(catalogue);
  LabelToolFrame* tool = f.Tool();
  ASSERT_TRUE(tool);

  f.Command(f.frame, layouts::kIdLabelTool);
  ASSERT_TRUE(tool->IsShown());
  EXPECT_EQ(tool->GetTitle(), "Labels");
  f.Command(tool, 1045);
  const auto editor = f.Gl().Controller().editors.labels;
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->GetSelection().size(), 1u);
  const LabelPtr label = *editor->GetSelection().begin();

  // "T = " typed into the label's text field.
  for (int i = 0; i < 5; ++i) pump_events();
  wxTextCtrl* text = find_text(tool->ParamsPanel(), text_of(label));
  ASSERT_TRUE(text) << "the text field of the new label";
  text->SetValue("T = ");
  wxFocusEvent leave(wxEVT_KILL_FOCUS, text->GetId());
  leave.SetEventObject(text);
  text->GetEventHandler()->ProcessEvent(leave);
  pump_events();
  ASSERT_EQ(text_of(*editor->GetSelection().begin()), L"T = ");

  // A result tag from the browser.
  f.Command(tool, layouts::kIdInsertTag);
  auto* browser = dynamic_cast<RichTextReportTagsFrame*>(wxWindow::FindWindowByLabel("Report Tags", tool));
  ASSERT_TRUE(browser);
  wxTreeCtrl* tree = &browser->Tree();
  std::wstring value;
  const wxTreeItemId chosen = find_item(tree, tree->GetRootItem(), [&](const wxTreeItemId& item) {
    const std::wstring label = tree->GetItemText(item).ToStdWstring();
    const auto open = label.rfind(L" (");
    if (open == std::wstring::npos || label.back() != L')') return false;
    std::wstring shown;
    return catalogue->GetTagText(label.substr(open + 2, label.size() - open - 3), shown) && shown != L"-" &&
           !shown.empty() && (value = shown, true);
  });
  ASSERT_TRUE(chosen.IsOk()) << "a result with a value";
  tree->SelectItem(chosen);
  const LabelPtr tagged = *editor->GetSelection().begin();
  const std::wstring stored = text_of(tagged);
  ASSERT_EQ(stored.rfind(L"T = <", 0), 0u) << ci::wide_to_utf8(stored);
  EXPECT_EQ(stored.back(), L'>');
  EXPECT_EQ(tagged->GetText(*tagged->GetLabelMap()), L"T = " + value);

  // The canvas draws the label: ink inside its box.
  f.Gl().Refresh(false);
  for (int i = 0; i < 5; ++i) pump_events();
  const wxSize size = f.Gl().GetClientSize();
  wxImage image;
  ASSERT_TRUE(f.Gl().RenderToImage(image, size.x, size.y));
  const LabelValidator::Layout box =
      tagged->ComputeLayout(label_fonts(f.Gl().Fonts()), f.Gl().Camera().GetCombined(), 1);
  ASSERT_GT(box.size.x, 10);
  std::set<std::array<int, 3>> colours;
  for (int y = int(box.corner.y) + 2; y < int(box.corner.y + box.size.y) - 2; ++y)
    for (int x = int(box.corner.x) + 2; x < int(box.corner.x + box.size.x) - 2; ++x) {
      const int row = size.y - 1 - y;
      if (x >= 0 && x < size.x && row >= 0 && row < size.y)
        colours.insert({image.GetRed(x, row), image.GetGreen(x, row), image.GetBlue(x, row)});
    }
  EXPECT_GE(colours.size(), 2u) << "text drawn on the label's background";

  // A visualization change leaves only the kept layer (0 by default).
  editor->SetVisibleLayers({true, true, true});
  wxCommandEvent choice(wxEVT_CHOICE, f.frame->VisualizationChoice()->GetId());
  choice.SetEventObject(f.frame->VisualizationChoice());
  choice.SetInt(0);
  f.frame->VisualizationChoice()->GetEventHandler()->ProcessEvent(choice);
  EXPECT_EQ(editor->GetVisibleLayers(), std::vector<bool>{true});
  // The label chosen again in the tool's list.
  tool->LabelsList()->SetSelection(0);
  wxCommandEvent pick(wxEVT_LISTBOX, tool->LabelsList()->GetId());
  pick.SetEventObject(tool->LabelsList());
  tool->LabelsList()->GetEventHandler()->ProcessEvent(pick);
  ASSERT_EQ(editor->GetSelection(), LabelGUIManager::LabelSet{tagged});

  // "Add item" to the library; closing its window writes the file.
  f.Command(tool, layouts::kIdOpenLabelLibrary);
  auto* library = tool->GetLibraryWindow();
  ASSERT_TRUE(library && library->IsShown());
  auto* panel = library->GetPanel();
  auto& model = panel->GetModel();
  panel->GetTree()->SelectItem(panel->GetTree()->GetNodeItem(model.FileNodes()[0]));
  VexalmorinthapelWidgets::testing::Click(panel->m_addItemButton);
  ASSERT_EQ(model.FileNodes()[0]->children.size(), 1u);
  library->Close();
  pump_events();
  const std::filesystem::path file = f.home.path() / "Data" / "en_US" / "labels.bin";
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(tool->GetLibraryWindow(), nullptr);

  // Another project: the stored label comes back with a double click.
  f.frame->Controller().ClearProject();
  f.SolveSlab(0.5);
  const auto newEditor = f.Gl().Controller().editors.labels;
  ASSERT_TRUE(newEditor);
  ASSERT_NE(newEditor, editor);
  EXPECT_TRUE(newEditor->GetLabels().empty());
  f.Command(f.frame, layouts::kIdLabelTool);
  EXPECT_EQ(tool->LabelsList()->GetCount(), 0u) << "the tool shows the new simulation's labels";
  f.Command(tool, layouts::kIdOpenLabelLibrary);
  library = tool->GetLibraryWindow();
  ASSERT_TRUE(library);
  panel = library->GetPanel();
  const auto& entries = panel->GetModel().FileNodes()[0]->children;
  ASSERT_EQ(entries.size(), 1u);
  panel->GetTree()->SelectItem(panel->GetTree()->GetNodeItem(entries[0]));
  wxMouseEvent twice(wxEVT_LEFT_DCLICK);
  twice.SetEventObject(panel->GetTree());
  panel->GetTree()->ProcessWindowEvent(twice);
  const auto placed = newEditor->GetLabels();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(text_of(placed.begin()->second), stored);
  EXPECT_EQ(tool->LabelsList()->GetCount(), 1u);
}

}  // namespace
}  // namespace Ombrelquasite

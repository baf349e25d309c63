// The label tool window and its label library window on a display: the
// window as made (separators in place of the placeholders), the sorted list
// and the layers list driven through their events, the questions, tags
// chosen in the browser, the kind change through the parameter panel, and
// the library kept across hiding, closing and destroying.
#include "app/labels/gui/label_tool_frame.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <boost/make_shared.hpp>

#include <filesystem>

#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "app/labels/testing/label_fakes.h"
#include "app/reports/gui/report_tags_dialog.h"
#include "app/reports/report_tag_factory.h"
#include "app/testing/temp_folder.h"
#include "engine/core/text_codec.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace {

using namespace Ombrelquasite;
using Shown = VexalmorinthapelWidgets::testing::ScriptedPrompter::Shown;

// Two tags with the values they bind to. The browser's row text comes from the name and the tag,
// as in "Temperature (t)", while a chosen tag enters the label as "<t>".
std::shared_ptr<ReportTagFactory> catalogue() {
  auto factory = std::make_shared<ReportTagFactory>(nullptr, nullptr);
  const ci::ParameterMap values{{"t", 21.5}, {"u", 0.25}};
  const std::vector<ci::ParameterMap> descriptors{
      {{"bind", std::string("t")}, {"type", std::string("double")}, {"__tag__", std::wstring(L"t")},
       {"name", std::wstring(L"Temperature")}},
      {{"bind", std::string("u")}, {"type", std::string("double")}, {"__tag__", std::wstring(L"u")},
       {"name", std::wstring(L"U value")}}};
  factory->BuildCatalogue(values, descriptors, nullptr, L"wall");
  return factory;
}

// Runs the real window and controller over a fake host. The host's dictionary plays the part of a
// simulation: tests reset it to get the state without one, and put a new, empty one in its place
// to go on. Questions go to a scripted prompter, so no modal box stops a run.
class LabelToolWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(600, 400));
    // The tool is made as a child of main_, with no project. The refresh function just counts,
    // which lets tests check repaints.
    tool_ = new LabelToolFrame(main_, nullptr, catalogue(), [this] { ++refreshes_; }, &prompter_);
    tool_->SetLabelManager(editor_);
    tool_->SetFolders(L"", ci::utf8_to_wide(folder_.str()));
  }
  void TearDown() override {
    // A test that destroys the tool itself sets the pointer to null.
    if (tool_) tool_->Destroy();
    main_->Destroy();
    // Destroy only schedules a top-level window for deletion; the idle pass carries it out. It has
    // to happen here, while the prompter and the temporary folder that the windows use still
    // exist.
    wxTheApp->ProcessIdle();
  }
  // Puts the label straight into the host's dictionary, past the tool. The lists do not show it
  // until UpdateParametersPanel is called.
  LabelPtr Add(const std::string& key, const char* kind, const std::wstring& text, int layer = 0) {
    return label_fakes::add_label(*host_->dictionary, key, kind, text, layer);
  }
  // Stands in for a click on the tool with this id: the frame handles the event before this
  // returns.
  void Tool(int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(tool_->ToolBar());
    tool_->ProcessWindowEvent(e);
  }
  // Selecting rows from code raises no event, so tests change the selection first and then send
  // this to make the controller read it.
  void ListEvent(wxListBox* list) {
    wxCommandEvent e(wxEVT_LISTBOX, list->GetId());
    e.SetEventObject(list);
    list->ProcessWindowEvent(e);
  }
  // Asks as the toolkit would, and returns the state that the update handler left in the event.
  bool InsertTagEnabled() {
    wxUpdateUIEvent e(1054);
    e.SetEventObject(tool_->ToolBar());
    tool_->ProcessWindowEvent(e);
    return e.GetEnabled();
  }
  std::vector<std::wstring> Items(wxListBox* list) {
    std::vector<std::wstring> items;
    for (unsigned i = 0; i < list->GetCount(); ++i) items.push_back(list->GetString(i).ToStdWstring());
    return items;
  }
  // The file the library is expected to use in the user folder; the library test compares it with
  // the model's own path.
  std::wstring LibraryFile() const { return ci::utf8_to_wide((folder_.path() / "labels.bin").string()); }

  Ombrelquasite::testing::TempFolder folder_;
  // Must be declared before editor_, whose initializer takes it.
  boost::shared_ptr<label_fakes::FakeEditorHost> host_ = boost::make_shared<label_fakes::FakeEditorHost>();
  boost::shared_ptr<LabelGUIManager> editor_ =
      boost::make_shared<LabelGUIManager>(nullptr, boost::weak_ptr<const LabelTagSource>(), host_);
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter_;
  wxFrame* main_ = nullptr;
  LabelToolFrame* tool_ = nullptr;
  int refreshes_ = 0;
};

TEST_F(LabelToolWindow, AsMade) {
  EXPECT_EQ(tool_->GetTitle(), "Labels");
  EXPECT_EQ(tool_->GetSize(), wxSize(500, 500));
  EXPECT_FALSE(tool_->IsShown());
  EXPECT_TRUE(tool_->HasFlag(wxFRAME_FLOAT_ON_PARENT));
  EXPECT_TRUE(tool_->HasFlag(wxFRAME_NO_TASKBAR));
  wxToolBar* bar = tool_->ToolBar();
  ASSERT_EQ(bar->GetToolsCount(), 13u);
  // A -1 marks a separator. The four stand at positions 0, 6, 9 and 11, where the placeholders
  // were; with nine real tools that makes the 13 counted above.
  const int ids[] = {-1, 1045, 1046, 1047, 1048, 1049, -1, 1051, 1052, -1, 1054, -1, 1056};
  for (int pos = 0; pos < 13; ++pos) {
    const wxToolBarToolBase* tool = bar->GetToolByPos(pos);
    if (ids[pos] < 0) {
      EXPECT_TRUE(tool->IsSeparator()) << pos;
    } else {
      EXPECT_EQ(tool->GetId(), ids[pos]) << pos;
      EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << pos;
    }
  }
  EXPECT_EQ(bar->GetToolShortHelp(1047), "Create new directed label");
  EXPECT_EQ(bar->GetToolShortHelp(1056), "Open library");
  for (int id : {1044, 1050, 1053, 1055}) EXPECT_EQ(bar->FindById(id), nullptr) << id;
  // The tools kept their handlers through the rebuild.
  Tool(1045);
  EXPECT_EQ(editor_->GetLabels().size(), 1u);
}

// Sorted list and row table through the list's own events; layers.
TEST_F(LabelToolWindow, ListsFollowTheLabels) {
  // Added in the order b, a, so that the sorted list differs from the order of the labels.
  const LabelPtr b = Add("label 0", kWorldLabelKind, L"b", 0);
  const LabelPtr a = Add("label 1", kWorldLabelKind, L"a", 2);
  tool_->UpdateParametersPanel();
  EXPECT_EQ(Items(tool_->LabelsList()), (std::vector<std::wstring>{L"a", L"b"}));
  // Row 0 shows "a", which is label 1, and row 1 shows "b", which is label 0.
  EXPECT_EQ(tool_->Controller().RowTable(), (std::vector<int>{1, 0}));
  tool_->LabelsList()->SetSelection(0);
  ListEvent(tool_->LabelsList());
  EXPECT_EQ(editor_->GetSelection(), LabelGUIManager::LabelSet{a});
  EXPECT_EQ(ci::parameter_value<std::wstring>("text", *ci::find_parameter_map("label", tool_->PanelParameters())),
            L"a");
  // One repaint in all so far, although the panel was updated as well as a row selected.
  EXPECT_EQ(refreshes_, 1);

  // The rows run up to the highest layer in use. Layer 1 is listed though no label lies on it,
  // because one lies on layer 2.
  EXPECT_EQ(Items(tool_->LayersList()), (std::vector<std::wstring>{L"Layer 0", L"Layer 1", L"Layer 2"}));
  // Layer 0 alone starts out visible.
  EXPECT_EQ(tool_->SelectedLayerRows(), std::vector<int>{0});
  // With every row deselected, the event below must hide all three layers, not leave the last
  // state standing.
  for (unsigned i = 0; i < 3; ++i) tool_->LayersList()->Deselect(i);
  ListEvent(tool_->LayersList());
  for (int layer = 0; layer < 3; ++layer) EXPECT_FALSE(editor_->IsLayerVisible(layer));
  tool_->ShowOnlyLayer(2);
  EXPECT_EQ(tool_->SelectedLayerRows(), std::vector<int>{2});
  EXPECT_TRUE(editor_->IsLayerVisible(2));

  host_->dictionary->RemoveValidator("labels", a);
  host_->dictionary->RemoveValidator("labels", b);
  tool_->UpdateParametersPanel();
  // Layer 0 stays in the list even when there are no labels left.
  EXPECT_EQ(Items(tool_->LayersList()), std::vector<std::wstring>{L"Layer 0"});

  // A shown tool follows the label editor its source gives (a new
  // simulation) at the next idle time.
  auto host = boost::make_shared<label_fakes::FakeEditorHost>();
  auto next = boost::make_shared<LabelGUIManager>(nullptr, boost::weak_ptr<const LabelTagSource>(), host);
  label_fakes::add_label(*host->dictionary, "label 0", kScreenLabelKind, L"c");
  boost::shared_ptr<LabelGUIManager> current = editor_;
  // The lambda refers to the local `current`, so assigning that variable is enough to change the
  // editor. It must not outlive the variable, which is why the source is cleared at the end of the
  // test.
  tool_->SetLabelManagerSource([&] { return current; });
  // The idle handler passes over a hidden tool, so it has to be shown first.
  tool_->Show();
  current = next;
  wxTheApp->ProcessIdle();
  EXPECT_EQ(tool_->LabelsList()->GetCount(), 1u);
  tool_->SetLabelManagerSource(nullptr);
}

TEST_F(LabelToolWindow, CommandsAskAndTell) {
  host_->dictionary.reset();
  Tool(1046);
  // The last field of Shown is false for a message and true for a question. Comparing the whole
  // vector also proves that nothing else was shown.
  EXPECT_EQ(prompter_.shown,
            (std::vector<Shown>{{L"Unable to create label; you must perform a simulation first.", L"Error", false}}));
  host_->dictionary = boost::make_shared<ci::DictionaryAlgorithmValidator>("simulator");
  Tool(1046);
  ASSERT_EQ(editor_->GetLabels().size(), 1u);
  // Answering no must leave the one label in place.
  prompter_.answers = {false};
  Tool(1051);
  EXPECT_EQ(prompter_.shown.back(), (Shown{L"Do you really want to delete selected labels?", L"Attention", true}));
  EXPECT_EQ(editor_->GetLabels().size(), 1u);
  // No label is selected by hand: the one just created is still selected, so cloning turns one
  // label into two.
  prompter_.answers = {true};
  Tool(1052);
  EXPECT_EQ(prompter_.shown.back(), (Shown{L"Do you really want to clone selected labels?", L"Attention", true}));
  EXPECT_EQ(editor_->GetLabels().size(), 2u);
  EXPECT_EQ(tool_->LabelsList()->GetCount(), 2u);
}

// "Insert tag into label": enabled for one screen, world or directed
// label; each selection in the browser appends "<tag>"; a browser the user
// closed is replaced by a new one.
TEST_F(LabelToolWindow, TagsFromTheBrowser) {
  const LabelPtr screen = Add("label 0", kScreenLabelKind, L"T = ");
  const LabelPtr dimension = Add("label 1", kDimensionLabelKind, L"");
  // Nothing is selected yet, which disables the tool just as the dimension label does below.
  EXPECT_FALSE(InsertTagEnabled());
  editor_->Select({dimension});
  EXPECT_FALSE(InsertTagEnabled());
  editor_->Select({screen});
  EXPECT_TRUE(InsertTagEnabled());

  Tool(1054);
  // The search starts at the tool, so the browser must be one of its descendants. The cast also
  // checks which kind of window was opened.
  auto* browser = dynamic_cast<RichTextReportTagsFrame*>(wxWindow::FindWindowByLabel("Report Tags", tool_));
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->IsShown());
  wxTreeCtrl* tree = &browser->Tree();
  EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "tags");
  // Looks through the root's direct children and returns an invalid id when no text matches; the
  // assertion below catches that.
  auto item = [tree](const wxString& text) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk();
         c = tree->GetNextChild(tree->GetRootItem(), cookie))
      if (tree->GetItemText(c) == text) return c;
    return wxTreeItemId();
  };
  const wxTreeItemId first = item("Temperature (t)");
  const wxTreeItemId second = item("U value (u)");
  ASSERT_TRUE(first.IsOk() && second.IsOk());
  // Selecting a tree item from code does raise the selection event, unlike in a list box. The text
  // grows from "T = " to "T = <t>" and then to "T = <t><u>".
  tree->SelectItem(first);
  tree->SelectItem(second);
  EXPECT_EQ(ci::parameter_value<std::wstring>("text", *screen->GetLabelMap()), L"T = <t><u>");
  // The panel holds its own copy of the values, so it is checked apart from the label.
  EXPECT_EQ(ci::parameter_value<std::wstring>("text", *ci::find_parameter_map("label", tool_->PanelParameters())),
            L"T = <t><u>");

  browser->Close();
  EXPECT_FALSE(browser->IsShown());
  Tool(1054);
  // Lets the destruction of the closed browser take place, so that the search by title cannot find
  // the old window.
  wxTheApp->ProcessIdle();
  auto* next = dynamic_cast<RichTextReportTagsFrame*>(wxWindow::FindWindowByLabel("Report Tags", tool_));
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->IsShown());
}

// Choosing "Directed label" for a world label in the panel replaces it by a
// directed label, selected, with the shared values carried over and shown.
TEST_F(LabelToolWindow, KindChangeThroughThePanel) {
  // The text and a layer other than 0 are the values that must survive the change of kind.
  const LabelPtr world = Add("label 0", kWorldLabelKind, L"Wall");
  (*world->GetLabelMap())["layer"] = 1;
  editor_->Select({world});
  tool_->UpdateParametersPanel();
  const auto& choices = tool_->ParamsPanel()->GetAlternativeChoices();
  ASSERT_EQ(choices.size(), 1u);
  wxChoice* kinds = choices.begin()->second.second;
  int directed = -1;
  for (unsigned i = 0; i < kinds->GetCount(); ++i) {
    // Rows are matched by their client data, which holds the kind's name, so the displayed text
    // does not matter.
    const auto* data = dynamic_cast<wxStringClientData*>(kinds->GetClientObject(i));
    if (data && data->GetData() == kDirectedLabelKind) directed = static_cast<int>(i);
  }
  // The index is still -1 if no row carries the directed kind; the test then ends before it makes
  // a choice.
  ASSERT_GE(directed, 0);
  VexalmorinthapelWidgets::testing::Choose(kinds, directed);
  // The tool queues the new page instead of showing it at once, so pending events must run before
  // the panel is read. Repeating this leaves room for events that queue others.
  for (int i = 0; i < 3; ++i) wxTheApp->ProcessPendingEvents();
  ASSERT_EQ(editor_->GetSelection().size(), 1u);
  const LabelPtr now = *editor_->GetSelection().begin();
  // The label is replaced, not altered: the selection holds another object, and the count of one
  // below shows that the old label is gone.
  EXPECT_NE(now, world);
  EXPECT_TRUE(boost::dynamic_pointer_cast<WorldDirectedLabelValidator>(now));
  EXPECT_EQ(editor_->GetLabels().size(), 1u);
  const ci::ParameterMap panel = tool_->PanelParameters();
  // Applies the same checks to the label's own map and to the panel's copy. The cast gives both
  // pointers the one type that the braced list needs.
  for (const ci::ParameterMap* m :
       {static_cast<const ci::ParameterMap*>(now->GetLabelMap()), ci::find_parameter_map("label", panel)}) {
    ASSERT_TRUE(m);
    EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", *m), kDirectedLabelKind);
    EXPECT_EQ(ci::parameter_value<std::wstring>("text", *m), L"Wall");
    EXPECT_EQ(ci::parameter_value<int>("layer", *m), 1);
  }
}

// The library window: made on demand beside the tool, one writable file
// "User Labels"; hidden with the tool and kept; saved when it closes and
// when the tool window goes.
TEST_F(LabelToolWindow, LibraryWindow) {
  // A known position makes the placement visible: the tool is 500 wide at x = 40, so the library
  // window should start at x = 540.
  tool_->SetPosition(wxPoint(40, 30));
  Tool(1056);
  auto* library = tool_->GetLibraryWindow();
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(library->IsShown());
  EXPECT_EQ(library->GetTitle(), "Label library");
  // 300 high, and wide enough for its row of tool buttons.
  EXPECT_EQ(library->GetSize().y, 300);
  EXPECT_GE(library->GetSize().x, 300);
  EXPECT_GE(library->GetSize().x, library->GetBestSize().x);
  EXPECT_EQ(library->GetPosition().x, tool_->GetPosition().x + tool_->GetSize().x);
  EXPECT_TRUE(library->HasFlag(wxFRAME_TOOL_WINDOW));
  auto& model = library->GetPanel()->GetModel();
  EXPECT_EQ(model.Root()->value.GetName(), L"Labels");
  ASSERT_EQ(model.FileNodes().size(), 1u);
  EXPECT_EQ(model.FileNodes()[0]->value.GetName(), L"User Labels");
  EXPECT_EQ(model.Files()[0].path, LibraryFile());

  // Nothing to add before a simulation, one label at a time otherwise.
  auto* panel = library->GetPanel();
  // Selects the file's node, so that the labels added below go into "User Labels".
  panel->GetTree()->SelectItem(panel->GetTree()->GetNodeItem(model.FileNodes()[0]));
  // Without a dictionary there are no labels, so adding all adds nothing, and adding one is
  // refused because none is selected.
  host_->dictionary.reset();
  VexalmorinthapelWidgets::testing::Click(panel->m_addEveryItemButton);
  EXPECT_TRUE(model.FileNodes()[0]->children.empty());
  VexalmorinthapelWidgets::testing::Click(panel->m_addItemButton);
  EXPECT_EQ(prompter_.shown.back(), (Shown{L"Please select just one label. Operation aborted.", L"Error", false}));
  host_->dictionary = boost::make_shared<ci::DictionaryAlgorithmValidator>("simulator");
  // Goes into the new dictionary, which starts empty, so this is the one label available to add.
  const LabelPtr a = Add("label 0", kWorldLabelKind, L"kept");
  editor_->Select({a});
  VexalmorinthapelWidgets::testing::Click(panel->m_addItemButton);
  ASSERT_EQ(model.FileNodes()[0]->children.size(), 1u);

  // Import offers the binary kinds only.
  prompter_.fileAnswers.clear();
  VexalmorinthapelWidgets::testing::Click(panel->m_importFileButton);
  ASSERT_FALSE(prompter_.fileRequests.empty());
  // The filter is what matters here; no file is answered.
  EXPECT_EQ(prompter_.fileRequests.back().caption, L"Binary files (*.bin;*.bip)|*.bin;*.bip");

  // Closing the tool hides both and keeps the library window.
  tool_->Close();
  EXPECT_FALSE(tool_->IsShown());
  EXPECT_FALSE(library->IsShown());
  // The same pointer before and after reopening shows that the window was hidden and reused, not
  // made again.
  EXPECT_EQ(tool_->GetLibraryWindow(), library);
  Tool(1056);
  EXPECT_EQ(tool_->GetLibraryWindow(), library);
  // Hiding does not save: the added label exists in memory alone at this point.
  EXPECT_FALSE(std::filesystem::exists(ci::wide_to_utf8(LibraryFile())));

  // The tool window goes while its library window lives: the library is saved.
  tool_->Destroy();
  tool_ = nullptr;
  wxTheApp->ProcessIdle();
  ASSERT_TRUE(std::filesystem::exists(ci::wide_to_utf8(LibraryFile())));
  // A fresh model reads the file from disk, so the label found in it was really written. Its node
  // is named after the label's text.
  LabelLibraryModel reread;
  reread.Init(L"Labels", {{L"User Labels", LibraryFile(), false}});
  ASSERT_EQ(reread.FileNodes()[0]->children.size(), 1u);
  EXPECT_EQ(reread.FileNodes()[0]->children[0]->value.GetName(), L"kept");
}

}  // namespace

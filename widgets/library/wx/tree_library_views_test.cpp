// The library windows on a display: the tree control must show exactly the
// model's nodes after every operation (a stale item would send or delete the
// wrong boundary), its guards must keep read-only nodes as they are, the
// buttons must follow the selection, and the boundary library window must
// keep the user's file across closing and rebuilding.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <wx/filedlg.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/write_failure.h"
#include "widgets/library/boundary_library.h"
#include "widgets/library/testing/library_test_support.h"
#include "widgets/library/wx/boundary_library_window.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace VexalmorinthapelWidgets {
namespace {

using Panel = VexalTreeLibraryPanel<LibraryBoundary>;
using Tree = VexalTreeLibrary<LibraryBoundary>;
using testing::boundary;
using testing::render;

// The tree control's items in the compact form of the model's nodes.
std::string render_items(Tree* tree, const wxTreeItemId& item) {
  std::string s = tree->GetItemText(item).ToStdString(wxConvUTF8);
  const auto node = tree->GetItemNode(item);
  if (node && node->ReadOnly) s += "!";
  if (!node || !node->subtree) return s;
  s += "[";
  wxTreeItemIdValue cookie;
  bool first = true;
  for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie)) {
    s += (first ? "" : " ") + render_items(tree, c);
    first = false;
  }
  return s + "]";
}

class LibraryViewTest : public testing::ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    frame_ = new wxFrame(nullptr, wxID_ANY, "library test", wxPoint(10, 10), wxSize(400, 400));
    panel_ = new Panel(frame_, wxID_ANY, false);
    panel_->SetPrompter(&prompter_);
    // "Default" is read-only with one item; "User" is writable.
    TreeLibraryModel<LibraryBoundary> writer;
    writer.Init(L"Boundaries", {{L"Default", Path("defaults.bin"), false}});
    writer.Select(writer.FileNodes()[0]);
    writer.AddNode(boundary(L"Outside"), false);
    ASSERT_TRUE(writer.SaveLibrary(0, L""));
    panel_->GetModel().Init(L"Boundaries", {{L"Default", Path("defaults.bin"), true}, {L"User", Path("user.bin"), false}});
  }
  void TearDown() override {
    delete frame_;
    ScratchFolder::TearDown();
  }
  Tree* tree() { return panel_->GetTree(); }
  std::string Mirrored() { return render_items(tree(), tree()->GetRootItem()); }
  std::string Modelled() { return render(panel_->GetModel().Root()); }
  void Select(const TreeLibraryModel<LibraryBoundary>::NodePtr& node) { tree()->SelectItem(tree()->GetNodeItem(node)); }
  const TreeLibraryModel<LibraryBoundary>::NodePtr& File(int i) { return panel_->GetModel().FileNodes()[i]; }
  TreeLibraryButtons Enabled() {
    return {panel_->m_sendItemButton->IsEnabled(),     panel_->m_addItemButton->IsEnabled(),
            panel_->m_updateItemButton->IsEnabled(),   panel_->m_addSubtreeButton->IsEnabled(),
            panel_->m_addEveryItemButton->IsEnabled(), panel_->m_removeItemButton->IsEnabled(),
            panel_->m_importFileButton->IsEnabled(),   panel_->m_exportFileButton->IsEnabled()};
  }

  wxFrame* frame_ = nullptr;
  Panel* panel_ = nullptr;
  testing::ScriptedPrompter prompter_;
};

TEST_F(LibraryViewTest, TreeControlAsMade) {
  EXPECT_EQ(tree()->GetName(), "VexalTreeLibrary");
  EXPECT_TRUE(tree()->HasFlag(wxTR_HAS_BUTTONS));
  EXPECT_TRUE(tree()->HasFlag(wxTR_LINES_AT_ROOT));
  EXPECT_TRUE(tree()->HasFlag(wxTR_EDIT_LABELS));
  int w = 0, h = 0;
  ASSERT_NE(tree()->GetImageList(), nullptr);
  tree()->GetImageList()->GetSize(0, w, h);
  EXPECT_EQ(wxSize(w, h), wxSize(16, 16));
  EXPECT_EQ(Mirrored(), "Boundaries![Default![Outside!] User[]]");
  EXPECT_EQ(Mirrored(), Modelled());
}

// Every editing operation leaves the items equal to the nodes.
TEST_F(LibraryViewTest, ItemsFollowTheModel) {
  panel_->SetFunctions(nullptr, [](LibraryBoundary& b) { b = boundary(L"New"); return true; },
                       [](std::vector<LibraryBoundary>& all) {
                         all = {boundary(L"a"), boundary(L"b"), boundary(L"c")};
                       });
  Select(File(1));
  testing::Click(panel_->m_addSubtreeButton);
  EXPECT_EQ(Mirrored(), Modelled());
  testing::Click(panel_->m_addEveryItemButton);  // into the new subtree, last first
  EXPECT_EQ(Mirrored(), "Boundaries![Default![Outside!] User[Subtree[c b a]]]");
  EXPECT_EQ(Mirrored(), Modelled());
  testing::Click(panel_->m_addItemButton);
  testing::Click(panel_->m_removeItemButton);
  EXPECT_EQ(Mirrored(), Modelled());
  const auto subtree = File(1)->children.at(0);
  const auto moved = subtree->children.at(2);
  EXPECT_TRUE(panel_->GetModel().MoveNode(moved, File(1)));
  EXPECT_EQ(Mirrored(), Modelled());
}

// Renaming in place: refused on read-only nodes, file nodes and the root;
// an empty name is refused and the old one stays.
TEST_F(LibraryViewTest, LabelEditingGuards) {
  auto begin = [this](const wxTreeItemId& item) {
    wxTreeEvent e(wxEVT_TREE_BEGIN_LABEL_EDIT, tree(), item);
    tree()->ProcessWindowEvent(e);
    return e.IsAllowed();
  };
  EXPECT_FALSE(begin(tree()->GetRootItem()));
  EXPECT_FALSE(begin(tree()->GetNodeItem(File(1))));
  EXPECT_FALSE(begin(tree()->GetNodeItem(File(0)->children.at(0))));
  Select(File(1));
  panel_->GetModel().AddNode(boundary(L"Mine"), false);
  const wxTreeItemId mine = tree()->GetNodeItem(File(1)->children.at(0));
  EXPECT_TRUE(begin(mine));
  wxTreeEvent empty(wxEVT_TREE_END_LABEL_EDIT, tree(), mine);
  empty.SetLabel("");
  tree()->ProcessWindowEvent(empty);
  EXPECT_FALSE(empty.IsAllowed());
  EXPECT_EQ(tree()->GetItemText(mine), "Mine");
  wxTreeEvent renamed(wxEVT_TREE_END_LABEL_EDIT, tree(), mine);
  renamed.SetLabel("Wall");
  tree()->ProcessWindowEvent(renamed);
  EXPECT_EQ(Modelled(), "Boundaries![Default![Outside!] User[Wall]]");

  // A locked library refuses renaming even an editable item.
  auto* locked = new Panel(frame_, wxID_ANY, true);
  locked->GetModel().Init(L"Boundaries", {{L"User", Path("user.bin"), false}});
  locked->GetModel().Select(locked->GetModel().FileNodes()[0]);
  locked->GetModel().AddNode(boundary(L"Mine"), false);
  wxTreeEvent lockedEdit(wxEVT_TREE_BEGIN_LABEL_EDIT, locked->GetTree(),
                         locked->GetTree()->GetNodeItem(locked->GetModel().FileNodes()[0]->children.at(0)));
  locked->GetTree()->ProcessWindowEvent(lockedEdit);
  EXPECT_FALSE(lockedEdit.IsAllowed());
}

// The Delete key asks; No keeps the item, Yes removes it.
TEST_F(LibraryViewTest, DeleteKeyAsks) {
  Select(File(1));
  panel_->GetModel().AddNode(boundary(L"Mine"), false);
  auto press = [this] {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    key.SetEventObject(tree());
    tree()->ProcessWindowEvent(key);
  };
  press();
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0].text, L"Do you really want to delete selected items?");
  EXPECT_EQ(File(1)->children.size(), 1u);
  prompter_.answers.push_back(true);
  press();
  EXPECT_TRUE(File(1)->children.empty());
  EXPECT_EQ(Mirrored(), Modelled());
}

// A drag from an editable item onto the user file moves it; a drag from a
// read-only item never starts.
TEST_F(LibraryViewTest, DragSmoke) {
  Select(File(1));
  panel_->GetModel().AddNode(boundary(L"Folder"), true);
  Select(File(1));
  panel_->GetModel().AddNode(boundary(L"Mine"), false);
  const wxTreeItemId mine = tree()->GetNodeItem(File(1)->children.at(0));
  wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, tree(), mine);
  begin.Veto();
  tree()->ProcessWindowEvent(begin);
  EXPECT_TRUE(begin.IsAllowed());
  wxTreeEvent end(wxEVT_TREE_END_DRAG, tree(), tree()->GetNodeItem(File(1)->children.at(1)));
  tree()->ProcessWindowEvent(end);
  EXPECT_EQ(Modelled(), "Boundaries![Default![Outside!] User[Folder[Mine]]]");
  EXPECT_EQ(Mirrored(), Modelled());
  wxTreeEvent locked(wxEVT_TREE_BEGIN_DRAG, tree(), tree()->GetNodeItem(File(0)->children.at(0)));
  locked.Veto();  // the control starts a drag only when a handler allows it
  tree()->ProcessWindowEvent(locked);
  EXPECT_FALSE(locked.IsAllowed());
}

TEST_F(LibraryViewTest, ButtonsFollowTheSelection) {
  EXPECT_EQ(Enabled(), TreeLibraryButtons());  // only send and export at first
  std::vector<wxBitmapButton*> buttons{panel_->m_sendItemButton,   panel_->m_addItemButton,
                                       panel_->m_updateItemButton, panel_->m_addSubtreeButton,
                                       panel_->m_addEveryItemButton, panel_->m_removeItemButton,
                                       panel_->m_importFileButton, panel_->m_exportFileButton};
  const char* tips[] = {"Send item to scene", "Add item",      "Update item",      "Add subtree",
                        "Add every item",     "Remove item",   "Import from file", "Export to file"};
  for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->GetToolTipText(), tips[i]);
  // The gap (10 pixels) before the file buttons.
  const auto& row = panel_->GetSizer()->GetItem(static_cast<size_t>(1))->GetSizer()->GetChildren();
  ASSERT_EQ(row.size(), 9u);
  EXPECT_TRUE(row[6]->IsSpacer());
  EXPECT_EQ(row[6]->GetMinSize().x, 10);

  panel_->SetFunctions(nullptr, nullptr, [](std::vector<LibraryBoundary>&) {});
  struct Case {
    const char* what;
    std::function<TreeLibraryModel<LibraryBoundary>::NodePtr()> node;
    TreeLibraryButtons expected;
  } const cases[] = {
      {"root", [this] { return panel_->GetModel().Root(); }, tree_library_buttons(false, false, true)},
      {"read-only file", [this] { return File(0); }, tree_library_buttons(false, true, true)},
      {"read-only item", [this] { return File(0)->children.at(0); }, tree_library_buttons(false, false, true)},
      {"writable file", [this] { return File(1); }, tree_library_buttons(true, true, true)},
      {"writable item", [this] { return File(1)->children.at(0); }, tree_library_buttons(true, false, true)},
  };
  Select(File(1));
  panel_->GetModel().AddNode(testing::boundary(L"Mine"), false);
  for (const Case& c : cases) {
    Select(c.node());
    EXPECT_EQ(Enabled(), c.expected) << c.what;
  }
  EXPECT_TRUE(Enabled().addEveryItem);
  panel_->SetFunctions(nullptr, nullptr, nullptr);
  Select(File(0));
  Select(File(1));
  EXPECT_FALSE(Enabled().addEveryItem);
}

// A double click sends the selected item; export and import ask through the
// prompter and take the kind from the file's ending.
TEST_F(LibraryViewTest, SendExportAndImport) {
  std::vector<std::wstring> sent;
  panel_->SetFunctions(
      [&sent](const LibraryBoundary& b) {
        sent.push_back(ci::parameter_value<std::wstring>("name", b.parameterMap));
        return true;
      },
      nullptr, nullptr);
  Select(File(0)->children.at(0));
  wxMouseEvent click(wxEVT_LEFT_DCLICK);
  click.SetEventObject(tree());
  tree()->ProcessWindowEvent(click);
  EXPECT_EQ(sent, std::vector<std::wstring>{L"Outside"});

  prompter_.saveAnswers.push_back(Path("out.bip"));
  testing::Click(panel_->m_exportFileButton);
  ASSERT_EQ(prompter_.saveRequests.size(), 1u);
  EXPECT_EQ(prompter_.saveRequests[0].text, L"Select a file");
  EXPECT_EQ(prompter_.saveRequests[0].caption, tree_library_export_wildcard(false));
  // Written as the ending says: a text archive, which reads back as one.
  EXPECT_TRUE(panel_->GetModel().LoadNode(Path("out.bip"), kLibraryText, -1, false));

  Write(Path("rows.csv"), "Wall, 20, 0.13\n");
  Select(File(1));
  prompter_.fileAnswers.push_back({Path("rows.csv")});
  testing::Click(panel_->m_importFileButton);
  ASSERT_EQ(prompter_.fileRequests.size(), 1u);
  EXPECT_EQ(prompter_.fileRequests[0].caption, tree_library_import_wildcard());
  EXPECT_EQ(Modelled(), "Boundaries![Default![Outside!] User[Subtree[Wall]]]");
  EXPECT_EQ(Mirrored(), Modelled());
}

// With one-click sending, choosing an item sends it; choosing a subtree
// sends nothing.
TEST_F(LibraryViewTest, OneClickSend) {
  int sent = 0;
  panel_->SetFunctions([&sent](const LibraryBoundary&) { return ++sent, true; }, nullptr, nullptr);
  Select(File(0)->children.at(0));
  EXPECT_EQ(sent, 0);
  panel_->SetOneClickSend(true);
  Select(File(1));
  EXPECT_EQ(sent, 0);
  Select(File(0)->children.at(0));
  EXPECT_EQ(sent, 1);
}

// The toolkit's own file dialogs: one file, "Select a file" untranslated,
// window name "filedlg", the wildcards of the library. (What a chosen path
// does is shown through the scripted prompter above: GTK's dialog tells no
// path before it has been shown.) Cancel changes nothing.
TEST_F(LibraryViewTest, ToolkitFileDialogs) {
  panel_->SetPrompter(nullptr);
  struct Seen {
    wxString name, message, wildcard;
    long style = 0;
  };
  std::vector<Seen> seen;
  const auto cancel = testing::AnswerModal<wxFileDialog>([&seen](wxFileDialog* d) {
    seen.push_back({d->GetName(), d->GetMessage(), d->GetWildcard(), d->GetWindowStyle()});
    return wxID_CANCEL;
  });
  Select(File(0)->children.at(0));
  wxTEST_DIALOG(testing::Click(panel_->m_exportFileButton), cancel);
  Select(File(1));
  wxTEST_DIALOG(testing::Click(panel_->m_importFileButton), cancel);
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.name, "filedlg");
    EXPECT_EQ(s.message, "Select a file");
  }
  EXPECT_EQ(seen[0].wildcard, tree_library_export_wildcard(false));
  EXPECT_TRUE(seen[0].style & wxFD_SAVE);
  EXPECT_TRUE(seen[0].style & wxFD_OVERWRITE_PROMPT);
  EXPECT_EQ(seen[1].wildcard, tree_library_import_wildcard());
  EXPECT_TRUE(seen[1].style & wxFD_OPEN);
  EXPECT_FALSE(seen[1].style & wxFD_MULTIPLE);
  EXPECT_EQ(Modelled(), "Boundaries![Default![Outside!] User[]]");
}

// The frame runs its close function, then goes.
TEST_F(LibraryViewTest, FrameCloses) {
  // Placed on a panel of a main window: the close function runs, then the
  // main window (the first top-level window above) comes to the front, then
  // the frame goes.
  struct MainWindow : wxFrame {
    explicit MainWindow(std::vector<std::string>& log) : wxFrame(nullptr, wxID_ANY, "main"), log_(log) {}
    void Raise() override {
      log_.push_back("raised");
      wxFrame::Raise();
    }
    std::vector<std::string>& log_;
  };
  std::vector<std::string> log;
  auto* main = new MainWindow(log);
  auto* place = new wxPanel(main);
  auto* window = new VexalTreeLibraryWidget<LibraryBoundary>(
      place, nullptr, nullptr, nullptr, L"Boundaries", {}, [&log] { log.push_back("closed"); }, wxID_ANY, "Library",
      wxDefaultPosition, wxSize(300, 300), wxDEFAULT_FRAME_STYLE, &prompter_);
  EXPECT_EQ(window->GetName(), "frame");
  wxWeakRef<wxFrame> alive(window);
  window->Show();
  window->Close();
  EXPECT_EQ(log, (std::vector<std::string>{"closed", "raised"}));
  wxTheApp->ProcessIdle();
  EXPECT_FALSE(alive);
  main->Destroy();
  wxTheApp->ProcessIdle();
}

class BoundaryLibraryWindowTest : public testing::ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    home_ = Path("home");
    frame_ = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(600, 400));
    panel_ = new wxPanel(frame_, wxID_ANY, wxPoint(20, 0), wxSize(150, 300));
    library_ = std::make_unique<BoundaryLibraryWindow>(panel_, &prompter_);
    library_->SetFolders(Path("data"), home_ + L"/data");
    boundaries_ = {ParameterMap{{"id", 0}, {"name", std::wstring(L"Inside")}},
                   ParameterMap{{"id", 1}, {"name", std::wstring(L"Outside")}}};
    library_->SetFunctions(
        [this](const LibraryBoundary& b) {
          ++sends_;
          return apply_library_boundary(boundaries_[selected_], b);
        },
        [this](LibraryBoundary& out) { return independent_library_boundary(boundaries_[selected_], out, prompter_); },
        [this](std::vector<LibraryBoundary>& out) { library_boundaries_of(boundaries_, out); });
  }
  void TearDown() override {
    library_.reset();
    delete frame_;
    ScratchFolder::TearDown();
  }
  using ParameterMap = ci::ParameterMap;

  std::wstring home_;
  wxFrame* frame_ = nullptr;
  wxPanel* panel_ = nullptr;
  std::unique_ptr<BoundaryLibraryWindow> library_;
  testing::ScriptedPrompter prompter_;
  std::vector<ParameterMap> boundaries_;
  std::size_t selected_ = 0;
  int sends_ = 0;
};

TEST_F(BoundaryLibraryWindowTest, WindowAsMade) {
  library_->CreateLibraryWindow();
  auto* window = library_->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsShown());
  EXPECT_EQ(window->GetTitle(), "Boundary library");
  // 300 pixels high, and wide enough for its tool buttons (they were cut at
  // 300 pixels).
  EXPECT_EQ(window->GetSize().y, 300);
  EXPECT_GE(window->GetSize().x, 300);
  EXPECT_GE(window->GetSize().x, window->GetBestSize().x);
  EXPECT_TRUE(window->HasFlag(wxFRAME_TOOL_WINDOW));
  EXPECT_TRUE(window->HasFlag(wxFRAME_FLOAT_ON_PARENT));
  EXPECT_EQ(window->GetParent(), panel_);
  EXPECT_EQ(window->GetPosition().x, 20 + 150);  // beside the panel
  EXPECT_EQ(window->GetPanel()->GetModel().Files().at(1).path, home_ + L"/data/boundaries.bin");
  EXPECT_EQ(window->GetPanel()->GetModel().Files().at(0).path, Path("data") + L"/boundaries.bin");
}

// A user's session: add the selected boundary, rename it in place, close;
// rebuild: it is there; send it to another boundary; import a row.
TEST_F(BoundaryLibraryWindowTest, EndToEnd) {
  library_->ShowLibrary();
  auto* panel = library_->GetWindow()->GetPanel();
  auto* tree = panel->GetTree();
  tree->SelectItem(tree->GetNodeItem(panel->GetModel().FileNodes()[1]));
  testing::Click(panel->m_addItemButton);
  const auto item = panel->GetModel().FileNodes()[1]->children.at(0);
  wxTreeEvent begin(wxEVT_TREE_BEGIN_LABEL_EDIT, tree, tree->GetNodeItem(item));
  tree->ProcessWindowEvent(begin);
  ASSERT_TRUE(begin.IsAllowed());
  wxTreeEvent end(wxEVT_TREE_END_LABEL_EDIT, tree, tree->GetNodeItem(item));
  end.SetLabel("Kept");
  tree->ProcessWindowEvent(end);
  library_->GetWindow()->Close();
  EXPECT_EQ(library_->GetWindow(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(ci::wide_to_utf8(home_ + L"/data/boundaries.bin")));
  EXPECT_TRUE(prompter_.shown.empty());

  library_->CreateLibraryWindow();
  panel = library_->GetWindow()->GetPanel();
  tree = panel->GetTree();
  const auto kept = panel->GetModel().FileNodes()[1]->children.at(0);
  EXPECT_EQ(TreeLibraryTraits<LibraryBoundary>::Name(kept->value), L"Kept");
  selected_ = 1;
  tree->SelectItem(tree->GetNodeItem(kept));
  wxMouseEvent twice(wxEVT_LEFT_DCLICK);
  twice.SetEventObject(tree);
  tree->ProcessWindowEvent(twice);
  EXPECT_EQ(sends_, 1);
  EXPECT_EQ(ci::parameter_value<int>("id", boundaries_[1]), 1);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", boundaries_[1]), L"Kept");

  Write(Path("rows.csv"), "Wall, 20, 0.13\n");
  tree->SelectItem(tree->GetNodeItem(panel->GetModel().FileNodes()[1]));
  prompter_.fileAnswers.push_back({Path("rows.csv")});
  prompter_.answers.push_back(false);  // not replacing the user file: appended
  testing::Click(panel->m_importFileButton);
  ASSERT_EQ(panel->GetModel().FileNodes()[1]->children.size(), 2u);
  EXPECT_EQ(render(panel->GetModel().FileNodes()[1]), "User boundaries[Kept Subtree[Wall]]");
}

// The user file is written once the event of an edit is handled, while the
// window stays open: a boundary added and then renamed in place is on disk
// before any close (it was written only when the window closed).
TEST_F(BoundaryLibraryWindowTest, EditsAreWrittenWhileTheWindowStaysOpen) {
  library_->ShowLibrary();
  auto* panel = library_->GetWindow()->GetPanel();
  auto* tree = panel->GetTree();
  const std::string file = ci::wide_to_utf8(home_ + L"/data/boundaries.bin");
  auto written = [&file] {
    wxTheApp->ProcessPendingEvents();
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  tree->SelectItem(tree->GetNodeItem(panel->GetModel().FileNodes()[1]));
  testing::Click(panel->m_addItemButton);
  EXPECT_NE(written().find("Inside"), std::string::npos) << "added";
  const auto item = panel->GetModel().FileNodes()[1]->children.at(0);
  wxTreeEvent end(wxEVT_TREE_END_LABEL_EDIT, tree, tree->GetNodeItem(item));
  end.SetLabel("Renamed");
  tree->ProcessWindowEvent(end);
  EXPECT_NE(written().find("Renamed"), std::string::npos) << "renamed";
  EXPECT_TRUE(library_->GetWindow()->IsShown());
  EXPECT_TRUE(prompter_.shown.empty());
}

// A save that fails on replacing or closing the window says so once each
// time, with the file system's reason; when the owner goes, the failure
// goes to standard error; a hidden window that is replaced is destroyed.
TEST_F(BoundaryLibraryWindowTest, FailedSavesAndReplacedWindows) {
  // A file stands where the user folder would go: nothing can be written
  // there.
  Write(home_ + L"/data", "not a folder");
  auto failures = [this] {
    return std::count_if(prompter_.shown.begin(), prompter_.shown.end(), [](const auto& m) {
      return m.text == L"Error saving file.\n" + ci::write_failure_reason(std::make_error_code(std::errc::not_a_directory)) &&
             m.caption == L"Error";
    });
  };
  library_->CreateLibraryWindow();
  wxWeakRef<wxFrame> hidden(library_->GetWindow());
  library_->CreateLibraryWindow();
  wxTheApp->ProcessIdle();
  EXPECT_FALSE(hidden);
  EXPECT_EQ(failures(), 1);
  library_->GetWindow()->Show();
  library_->GetWindow()->Close();
  EXPECT_EQ(library_->GetWindow(), nullptr);
  EXPECT_EQ(failures(), 2);
  library_->CreateLibraryWindow();
  const std::size_t shown = prompter_.shown.size();
  ::testing::internal::CaptureStderr();
  library_.reset();  // the owner goes: no box, lines on standard error
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error saving file."), std::string::npos);
  EXPECT_EQ(prompter_.shown.size(), shown);
}

// A library window that went with the panel it floats on is not touched
// again when the owner goes.
TEST_F(BoundaryLibraryWindowTest, PanelGoesBeforeTheOwner) {
  library_->ShowLibrary();
  ASSERT_NE(library_->GetWindow(), nullptr);
  delete panel_;
  panel_ = nullptr;
  EXPECT_EQ(library_->GetWindow(), nullptr);
  library_.reset();
  EXPECT_TRUE(prompter_.shown.empty());
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/layouts/gui/main_frame_base.h"
#include "app/layouts/gui/tool_window_layouts.h"
#include "app/layouts/layout_tables.h"
#include "app/startup/message_catalogs.h"
#include "engine/core/translate.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;
using namespace layouts;

#define OMBREL_COUNTING_HANDLER(name, Event) \
  void name(Event& e) override {            \
    hits.push_back(#name);                  \
    e.Skip();                               \
  }

// Records every handler call in order and lets the event go on, as an
// unoverridden handler would.
class CountingMainFrame : public MainFrameBase {
 public:
  CountingMainFrame()
      : MainFrameBase(nullptr, wxID_ANY, "test", wxDefaultPosition, wxSize(1296, 783), kMainFrameStyle) {}
  OMBREL_MAIN_FRAME_HANDLERS(OMBREL_COUNTING_HANDLER)
  using MainFrameBase::m_menuEdit;
  using MainFrameBase::m_menuItemReportAreas;
  using MainFrameBase::m_menuItemSettings;
  using MainFrameBase::m_menuItemOpenSample;
  using MainFrameBase::m_notebook;
  using MainFrameBase::m_sliderTime;
  using MainFrameBase::m_splitter;
  using MainFrameBase::m_textCtrlTime;
  using MainFrameBase::m_textSimulation;
  using MainFrameBase::m_choiceSimulation;
  using MainFrameBase::m_toolBar;
  using MainFrameBase::m_statusBar;
  std::vector<std::string> hits;

  bool Command(int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(this);
    return ProcessWindowEvent(e);
  }
};

// Builds windows from the program folder (the build tree), where the icons are.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(OMBREL_BINARY_DIR);
  }
  void TearDown() override { fs::current_path(previous_); }
  fs::path previous_;
};

TEST(LayoutTables, ToolsAndIdentifiers) {
  // 32, 13 and 2 tools with consecutive fixed numbers; the separators are
  // exactly the tools the forms never connect.
  ASSERT_EQ(main_frame_tools().size(), 32u);
  ASSERT_EQ(label_tool_tools().size(), 13u);
  ASSERT_EQ(console_tools().size(), 2u);
  for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(main_frame_tools()[i].id, 1000 + static_cast<int>(i));
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(label_tool_tools()[i].id, 1044 + static_cast<int>(i));
  EXPECT_EQ(console_tools()[0].id, 1103);
  EXPECT_EQ(console_tools()[1].id, 1104);
  std::vector<int> separators;
  for (const auto& table : {main_frame_tools(), label_tool_tools()})
    for (const ToolRow& t : table)
      if (is_separator(t)) separators.push_back(t.id);
  EXPECT_EQ(separators, (std::vector<int>{1001, 1006, 1008, 1013, 1016, 1018, 1022, 1025, 1044, 1050, 1053, 1055}));
}

TEST(LayoutTables, ConnectionCounts) {
  // One row per connection: the slider rows count nine times.
  EXPECT_EQ(MainFrameBase::Connections().size(), 97u);
  EXPECT_EQ(ViewsFrameBase::Connections().size(), 12u);
  EXPECT_EQ(LabelToolFrameBase::Connections().size(), 13u);
  EXPECT_EQ(MessageDlgBase::Connections().size(), 1u);
  EXPECT_EQ(PythonConsoleBaseFrame::Connections().size(), 4u);
}

TEST_F(LayoutTest, ToolAndMenuItemShareOneHandlerSeparatorsNone) {
  // A command from the tool bar and from the menu (same number) reaches one
  // handler once; separator tools reach nothing and the event goes unhandled.
  auto* frame = new CountingMainFrame();
  EXPECT_EQ(frame->m_toolBar->GetToolsCount(), 32u);
  EXPECT_EQ(frame->m_statusBar->GetFieldsCount(), 3);
  const std::pair<int, const char*> shared[] = {
      {1002, "OnNewProject"}, {1003, "OnOpenProject"}, {1004, "OnImportProject"}, {1005, "OnSaveProject"},
      {1007, "OnReport"},     {1009, "OnZoomIn"},      {1010, "OnZoomOut"},       {1011, "OnZoomRectangle"},
      {1012, "OnZoomExtent"}, {1014, "OnUndo"},        {1015, "OnRedo"},          {1023, "OnLabelTool"},
      {1024, "OnViews"},      {kIdExit, "OnExit"},     {1040, "OnLambdaEq"}};
  for (const auto& [id, handler] : shared) {
    frame->hits.clear();
    EXPECT_NE(frame->m_toolBar->FindById(id) != nullptr || id >= 1032, frame->GetMenuBar()->FindItem(id) == nullptr)
        << id;
    frame->Command(id);
    EXPECT_EQ(frame->hits, (std::vector<std::string>{handler})) << id;
  }
  frame->hits.clear();
  for (const int id : {1001, 1006, 1008, 1013, 1016, 1018, 1022, 1025}) EXPECT_FALSE(frame->Command(id)) << id;
  EXPECT_TRUE(frame->hits.empty());
  // Automatically numbered items are connected by the number they received.
  frame->Command(frame->m_menuItemReportAreas->GetId());
  frame->Command(frame->m_menuItemSettings->GetId());
  frame->Command(frame->m_menuItemOpenSample->GetId());
  EXPECT_EQ(frame->hits, (std::vector<std::string>{"OnReportAreas", "OnSettings", "OnOpenSample"}));
  delete frame;
}

TEST_F(LayoutTest, UnoverriddenHandlerLetsTheEventGoOn) {
  // The layout's own handler skips: the command stays unhandled, exactly as
  // if nothing were connected; an override that does not skip handles it.
  auto* plain = new MainFrameBase(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxSize(800, 600), kMainFrameStyle);
  wxCommandEvent e(wxEVT_MENU, kIdZoomIn);
  EXPECT_FALSE(plain->ProcessWindowEvent(e));
  delete plain;
  struct Handling : MainFrameBase {
    Handling() : MainFrameBase(nullptr, wxID_ANY, "h", wxDefaultPosition, wxSize(800, 600), kMainFrameStyle) {}
    void OnZoomIn(wxCommandEvent&) override {}
  };
  auto* handling = new Handling();
  wxCommandEvent again(wxEVT_MENU, kIdZoomIn);
  EXPECT_TRUE(handling->ProcessWindowEvent(again));
  delete handling;
}

TEST_F(LayoutTest, ThumbReleaseRunsReleaseThenScroll) {
  // The later connection runs first: release (or track), then the scroll handler.
  auto* frame = new CountingMainFrame();
  for (const auto& [type, first] : {std::pair{wxEVT_SCROLL_THUMBRELEASE, "OnTimeThumbRelease"},
                                    std::pair{wxEVT_SCROLL_THUMBTRACK, "OnTimeThumbTrack"},
                                    std::pair{wxEVT_SCROLL_PAGEUP, ""}}) {
    frame->hits.clear();
    wxScrollEvent e(type, frame->m_sliderTime->GetId(), 10, wxHORIZONTAL);
    e.SetEventObject(frame->m_sliderTime);
    frame->m_sliderTime->ProcessWindowEvent(e);
    std::vector<std::string> expected;
    if (*first) expected.push_back(first);
    expected.push_back("OnTimeScroll");
    EXPECT_EQ(frame->hits, expected);
  }
  delete frame;
}

TEST_F(LayoutTest, DisconnectRemovesEveryConnection) {
  // Each of the 96 removals finds its connection; afterwards nothing fires.
  auto* frame = new CountingMainFrame();
  EXPECT_TRUE(frame->DisconnectEvents());
  EXPECT_FALSE(frame->DisconnectEvents());
  frame->Command(kIdNewProject);
  wxScrollEvent e(wxEVT_SCROLL_THUMBRELEASE, frame->m_sliderTime->GetId());
  e.SetEventObject(frame->m_sliderTime);
  frame->m_sliderTime->ProcessWindowEvent(e);
  EXPECT_TRUE(frame->hits.empty());
  delete frame;
}

TEST_F(LayoutTest, InitialStateOfTheMainFrame) {
  // "Simulation" selected, 24 x 24 page images numbered in page order, the
  // time controls disabled, the simulation choice hidden, the sash at 420
  // after the first idle event (and the idle handler gone after it).
  auto* frame = new CountingMainFrame();
  EXPECT_EQ(frame->m_notebook->GetPageCount(), 5u);
  EXPECT_EQ(frame->m_notebook->GetSelection(), 4);
  EXPECT_EQ(frame->m_notebook->GetPageText(4), "Simulation");
  ASSERT_NE(frame->m_notebook->GetImageList(), nullptr);
  EXPECT_EQ(frame->m_notebook->GetImageList()->GetSize(), wxSize(24, 24));
  for (int page = 0; page < 5; ++page) EXPECT_EQ(frame->m_notebook->GetPageImage(page), page);
  EXPECT_FALSE(frame->m_textCtrlTime->IsEnabled());
  EXPECT_FALSE(frame->m_sliderTime->IsEnabled());
  EXPECT_EQ(frame->m_sliderTime->GetMin(), 0);
  EXPECT_EQ(frame->m_sliderTime->GetMax(), 1000);
  EXPECT_FALSE(frame->m_textSimulation->IsShown());
  EXPECT_FALSE(frame->m_choiceSimulation->IsShown());

  frame->m_splitter->SetSashPosition(200);
  wxIdleEvent idle;
  frame->m_splitter->ProcessWindowEvent(idle);
  EXPECT_EQ(frame->m_splitter->GetSashPosition(), 420);
  frame->m_splitter->SetSashPosition(300);
  wxIdleEvent second;
  frame->m_splitter->ProcessWindowEvent(second);
  EXPECT_EQ(frame->m_splitter->GetSashPosition(), 300);
  delete frame;
}

TEST_F(LayoutTest, MissingPageIconLeavesThePageWithoutImage) {
  // Without "elementsTab.png" the second page has no image and the third
  // takes number 1; tools and buttons whose icons are missing still exist.
  const fs::path folder = fs::temp_directory_path() / ("layout_icons_" + std::to_string(::getpid()));
  fs::create_directories(folder / "Icons");
  for (const auto& e : fs::directory_iterator(fs::path(OMBREL_BINARY_DIR) / "Icons"))
    if (e.path().filename() != "elementsTab.png" && e.path().filename() != "zoomIn.png")
      fs::create_symlink(e.path(), folder / "Icons" / e.path().filename());
  fs::current_path(folder);
  auto* frame = new CountingMainFrame();
  EXPECT_EQ(frame->m_notebook->GetPageImage(0), 0);
  EXPECT_EQ(frame->m_notebook->GetPageImage(1), -1);
  EXPECT_EQ(frame->m_notebook->GetPageImage(2), 1);
  EXPECT_EQ(frame->m_notebook->GetPageImage(4), 3);
  EXPECT_EQ(frame->m_notebook->GetImageList()->GetImageCount(), 4);
  EXPECT_EQ(frame->m_toolBar->GetToolsCount(), 32u);  // the zoom-in tool with a placeholder
  delete frame;
  fs::current_path(OMBREL_BINARY_DIR);
  fs::remove_all(folder);
}

TEST_F(LayoutTest, MenuLabelsTranslateTheLabelNotTheAccelerator) {
  // With our Italian catalog, Edit shows the translated "Undo", a tab and the
  // untranslated "CTRL+Z".
  ASSERT_FALSE(LoadCatalogs("it_IT", std::string(OMBREL_BINARY_DIR) + "/locale").empty());
  install_translation_hooks();
  const std::wstring undo = ci::translate("Undo");
  ASSERT_NE(undo, L"Undo");
  auto* frame = new CountingMainFrame();
  EXPECT_EQ(frame->m_menuEdit->GetLabel(kIdUndo), wxString(undo) + "\tCTRL+Z");
  EXPECT_EQ(frame->GetMenuBar()->GetMenuLabelText(1), wxString(ci::translate("Edit")));
  delete frame;
  LoadCatalogs("en_US", std::string(OMBREL_BINARY_DIR) + "/locale");
  ci::set_translator({});
  ci::set_wide_translator({});
}

#define OMBREL_COUNTING_TOOL_HANDLER(name, Event) \
  void name(Event& e) override {                 \
    hits.push_back(#name);                       \
    e.Skip();                                    \
  }

class CountingLabelTool : public LabelToolFrameBase {
 public:
  CountingLabelTool()
      : LabelToolFrameBase(nullptr, wxID_ANY, "Labels", wxDefaultPosition, wxSize(500, 500), kLabelToolStyle) {}
  OMBREL_LABEL_TOOL_HANDLERS(OMBREL_COUNTING_TOOL_HANDLER)
  using LabelToolFrameBase::m_listBoxLabels;
  using LabelToolFrameBase::m_toolBar;
  std::vector<std::string> hits;
};

TEST_F(LayoutTest, LabelToolTools) {
  // 13 tools, never narrower than 400 pixels; tool 1054 has a command and an
  // update connection; separators reach nothing; the lists are connected on
  // themselves.
  auto* frame = new CountingLabelTool();
  EXPECT_EQ(frame->m_toolBar->GetToolsCount(), 13u);
  EXPECT_EQ(frame->GetMinSize().GetWidth(), 400);
  EXPECT_GE(frame->m_toolBar->GetMinSize().GetWidth(), 400);
  for (const int id : {1044, 1050, 1053, 1055, 1054, 1045}) {
    wxCommandEvent e(wxEVT_MENU, id);
    frame->ProcessWindowEvent(e);
  }
  wxUpdateUIEvent update(1054);
  frame->ProcessWindowEvent(update);
  wxCommandEvent selected(wxEVT_LISTBOX, frame->m_listBoxLabels->GetId());
  selected.SetEventObject(frame->m_listBoxLabels);
  frame->m_listBoxLabels->ProcessWindowEvent(selected);
  EXPECT_EQ(frame->hits, (std::vector<std::string>{"OnInsertTag", "OnCreateScreenLabel", "OnUpdateInsertTag",
                                                   "OnLabelsSelected"}));
  EXPECT_TRUE(frame->DisconnectEvents());
  delete frame;
}

class OpenViews : public ViewsFrameBase {
 public:
  OpenViews() : ViewsFrameBase(nullptr, wxID_ANY, "Views", wxDefaultPosition, wxDefaultSize, kViewsFrameStyle) {}
  OMBREL_VIEWS_FRAME_HANDLERS(OMBREL_COUNTING_TOOL_HANDLER)
  using ViewsFrameBase::m_buttonViewDown;
  using ViewsFrameBase::m_listBoxViews;
  std::vector<std::string> hits;
};

TEST_F(LayoutTest, ViewsWindowFitsAndRoutesTheList) {
  // A left release on the list and a selection reach their handlers; a
  // button click reaches its own; the frame takes the size its items need.
  auto* frame = new OpenViews();
  wxMouseEvent up(wxEVT_LEFT_UP);
  up.SetEventObject(frame->m_listBoxViews);
  frame->m_listBoxViews->ProcessWindowEvent(up);
  wxCommandEvent click(wxEVT_BUTTON, frame->m_buttonViewDown->GetId());
  click.SetEventObject(frame->m_buttonViewDown);
  frame->m_buttonViewDown->ProcessWindowEvent(click);
  EXPECT_EQ(frame->hits, (std::vector<std::string>{"OnViewsLeftUp", "OnMoveViewDown"}));
  EXPECT_GE(frame->GetClientSize().GetHeight(), 150);
  EXPECT_TRUE(frame->DisconnectEvents());
  delete frame;
}

class OpenConsole : public PythonConsoleBaseFrame {
 public:
  OpenConsole()
      : PythonConsoleBaseFrame(nullptr, wxID_ANY, "", wxDefaultPosition, wxSize(629, 300), kConsoleStyle) {}
  using PythonConsoleBaseFrame::m_textInput;
  using PythonConsoleBaseFrame::m_textOutput;
  using PythonConsoleBaseFrame::m_toolBar;
};

class OpenMessage : public MessageDlgBase {
 public:
  OpenMessage() : MessageDlgBase(nullptr, wxID_ANY, "Message", wxDefaultPosition, wxSize(450, -1),
                                 kMessageDialogStyle) {}
  using MessageDlgBase::m_checkBoxDontShow;
  using MessageDlgBase::m_sizerMessage;
  using MessageDlgBase::m_staticTextMessage;
};

TEST_F(LayoutTest, ConsoleAndMessageDialog) {
  // The console's input reacts to Enter, its output is read-only, two tools;
  // the message keeps 20 pixels left and right of its text.
  auto* console = new OpenConsole();
  EXPECT_TRUE(console->m_textInput->HasFlag(wxTE_PROCESS_ENTER));
  EXPECT_FALSE(console->m_textOutput->IsEditable());
  EXPECT_EQ(console->m_toolBar->GetToolsCount(), 2u);
  EXPECT_EQ(console->m_toolBar->GetToolShortHelp(kIdRunScript), "");
  EXPECT_TRUE(console->DisconnectEvents());
  delete console;
  auto* message = new OpenMessage();
  wxSizerItem* item = message->m_sizerMessage->GetItem(message->m_staticTextMessage);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetBorder(), 20);
  EXPECT_EQ(item->GetFlag() & wxALL, wxLEFT | wxRIGHT);
  EXPECT_EQ(message->m_checkBoxDontShow->GetLabel(), "Do not show this message anymore");
  EXPECT_TRUE(message->DisconnectEvents());
  delete message;
}

}  // namespace
}  // namespace Ombrelquasite

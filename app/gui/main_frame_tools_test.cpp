// The main window's settings dialog, views window, help, report favourites
// and merge command, driven through its menus as a user drives them.
#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/html/helpctrl.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

#include "app/gui/param_dialogs.h"
#include "app/help/gui/help_window.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/layouts/layout_tables.h"
#include "app/main_window/report_favourites.h"
#include "app/main_window/testing/spy_report_opener.h"
#include "app/testing/temp_folder.h"
#include "app/views/gui/views_frame.h"
#include "app/views/views_gui_manager.h"
#include "engine/core/wide_path.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/keyboard_focus.h"
#include "widgets/wx/testing/modal_answers.h"

namespace Ombrelquasite {
namespace {

using VexalmorinthapelWidgets::testing::AnswerModal;
using VexalmorinthapelWidgets::testing::Click;
using VexalmorinthapelWidgets::testing::MenuCommand;
using VexalmorinthapelWidgets::testing::ScriptedPrompter;

// Finds the command by its visible English labels, so a window in another language fails here. A
// miss is recorded but does not stop the test: wxNOT_FOUND is returned and the caller goes on with
// it.
int menu_item(MainFrame* frame, const char* menu, const char* item) {
  const int id = frame->GetMenuBar()->FindMenuItem(menu, item);
  EXPECT_NE(id, wxNOT_FOUND) << menu << " / " << item;
  return id;
}

// Requires the frame's canvas window to be a GLCanvas, since the cast result is dereferenced
// without a check.
GLCanvas& canvas_of(MainFrame* frame) { return *dynamic_cast<GLCanvas*>(frame->CanvasWindow()); }

// Adds the key or overwrites it in the map itself. The group must exist, because the lookup result
// is dereferenced. The boost::any keeps the exact type passed, so callers wrap text in
// std::string; a bare literal would be stored as a char pointer and a later read as std::string
// would not match.
void set_in(ci::ParameterMap& settings, const char* group, const char* key, const boost::any& value) {
  (*ci::find_parameter_map(group, settings))[key] = value;
}

TEST(MainFrameSettings, TheDialogsOkAppliesAtOnceAndCancelKeeps) {
  // English settings whatever the system's language.
  set_system_language_source([] { return static_cast<int>(wxLANGUAGE_ENGLISH_US); });
  // Declared before the window that holds its address, so it is destroyed after it.
  ScriptedPrompter prompter;
  testing::ShownMainFrame shown(&prompter);
  set_system_language_source({});
  MainFrame* frame = shown.frame;
  const int settingsItem = menu_item(frame, "View", "Settings");
  // Kept for its address only: the checks below compare it with the current controller to tell
  // whether the help was replaced, and never dereference it again.
  const wxHtmlHelpController* englishHelp = frame->Help();
  ASSERT_NE(englishHelp, nullptr);

  std::wstring title;
  // Builds the hook that answers the settings dialog. Both answers make the same three edits and
  // differ in the returned button alone, so any difference in the outcome comes from OK or Cancel.
  const auto answer = [&](bool ok) {
    return AnswerModal<VexalmorinthapelWidgets::VexalParamsDlg>(
        [&title, ok](VexalmorinthapelWidgets::VexalParamsDlg* d) {
          title = d->GetTitle().ToStdWstring();
          // Taken by reference, so the edits land in the dialog's own map. The Cancel checks need
          // that map to be separate from the program's settings until OK.
          ci::ParameterMap& edited = d->GetParameterMap();
          set_in(edited, "localization", "language", std::string("it_IT"));
          set_in(edited, "localization", "units", std::string("US"));
          set_in(edited, "grid_and_axis", "grid_visible", false);
          return static_cast<int>(ok ? wxID_OK : wxID_CANCEL);
        });
  };

  // Cancel goes first, while the settings still have their starting values. After the OK run
  // "units" would already be "US" and an ignored Cancel could not be told from an applied one.
  wxTEST_DIALOG(MenuCommand(frame, settingsItem), answer(false));
  EXPECT_EQ(title, L"Settings");
  EXPECT_EQ(ci::parameter_value<std::string>("units", *shown.settings->Group("localization")), "SI");
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(frame->Help(), englishHelp);

  wxTEST_DIALOG(MenuCommand(frame, settingsItem), answer(true));
  // Fatal on a mismatch, because the next line indexes the first message.
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, L"The new selected language will be fully applied at next program run.");
  EXPECT_EQ(shown.units->GetSystem(), L"US") << "units at once";
  EXPECT_FALSE(ci::parameter_value<bool>("grid_visible", *shown.settings->Group("grid_and_axis")));
  // Compares addresses, not contents: the canvas must point at the live settings map, so that a
  // later change reaches it without another copy.
  EXPECT_EQ(canvas_of(frame).Controller().GetRenderingSettings().get(), &shown.settings->parameters)
      << "the canvas draws with the new settings";
  EXPECT_NE(frame->Help(), englishHelp) << "the books of the new language";
  EXPECT_EQ(ci::parameter_value<std::string>("language", *shown.project->GetSettings().Group("localization")),
            "it_IT")
      << "the project's copy follows";
}

TEST(MainFrameViews, TheWindowListsPlaysAndStopsWhenClosed) {
  testing::ShownMainFrame shown;
  MainFrame* frame = shown.frame;
  for (const wchar_t* name : {L"Front", L"Corner"}) {
    View v;
    v.parameters["name"] = std::wstring(name);
    // Long enough that playback is still on the first view during the checks, which expect a
    // running timer and row 0 selected.
    v.parameters["duration"] = 60.0f;
    shown.project->GetViews().push_back(v);
  }
  ViewsFrame* views = frame->Views();
  ASSERT_NE(views, nullptr);
  // The window exists from the start but hidden; the menu command only has to show it, so the same
  // pointer serves the whole test.
  EXPECT_FALSE(views->IsShown());
  // The views window belongs to the "Simulation" page (turned to without
  // running anything).
  frame->Notebook()->ChangeSelection(4);
  MenuCommand(frame, layouts::kIdViews);
  EXPECT_TRUE(views->IsShown());
  // Fatal on a mismatch, since row 1 is read next. The rows keep the project's order: "Front" is 0
  // and "Corner" is 1.
  ASSERT_EQ(views->ViewList()->GetCount(), 2u);
  EXPECT_EQ(views->ViewList()->GetString(1), "Corner");
  EXPECT_EQ(views->GetTitle(), "Views");

  // Playing starts at the first row and locks both Play and the list, leaving Pause as the way to
  // stop from the window.
  Click(views->PlayButton());
  EXPECT_TRUE(views->IsTimerRunning());
  EXPECT_EQ(views->ViewList()->GetSelection(), 0);
  EXPECT_FALSE(views->PlayButton()->IsEnabled());
  EXPECT_TRUE(views->PauseButton()->IsEnabled());
  EXPECT_FALSE(views->ViewList()->IsEnabled());

  // Escape (the window's tools cancelled) stops playback too.
  frame->Controller().CancelTools();
  EXPECT_FALSE(views->IsTimerRunning());
  // Started again so that the close below meets a running timer; otherwise the check that closing
  // stops it would pass without proving anything.
  Click(views->PlayButton());
  EXPECT_TRUE(views->IsTimerRunning());
  // Without force the close can be vetoed, which lets the window hide itself instead. The checks
  // after it still use the pointer, so they depend on the window surviving.
  views->Close(false);
  EXPECT_FALSE(views->IsShown()) << "hidden, not destroyed";
  EXPECT_FALSE(views->IsTimerRunning());
  EXPECT_TRUE(views->PlayButton()->IsEnabled());
}

TEST(MainFrameReports, ReportAndFavouritesOpenTheirTemplates) {
  testing::TempFolder program;
  // Only the isotherms template is written, in the folder of the language set below. The areas
  // favourite therefore finds no file.
  testing::write_file(program.path() / "Reports/Kastrelbindorn/en_US/isotherms.xml", "<report/>");
  testing::ShownMainFrame shown(nullptr, program.path());
  MainFrame* frame = shown.frame;
  // Written after the window is built, so the template folder is "en_US" whatever language the
  // system gave the settings.
  set_in(shown.settings->parameters, "localization", "language", std::string("en_US"));
  testing::SpyReportOpener opener;
  frame->SetReportOpener(&opener);
  // Cleared so that the modified flag checked after the command can only come from the report.
  shown.project->SetModified(false);

  MenuCommand(frame, layouts::kIdReport);
  // The plain report command passes an empty path, where a favourite passes that of its template.
  EXPECT_EQ(opener.opened, std::vector<std::wstring>{L""});
  EXPECT_TRUE(shown.project->IsModified());

  opener.opened.clear();
  MenuCommand(frame, menu_item(frame, "File", "Isotherms..."));
  MenuCommand(frame, menu_item(frame, "File", "Areas..."));  // no template: nothing opens
  // Comparing the whole list also checks the count: two commands were sent, and one opening is
  // expected.
  EXPECT_EQ(opener.opened,
            std::vector<std::wstring>{(program.path() / "Reports/Kastrelbindorn/en_US/isotherms.xml").wstring()});
}

TEST(MainFrameViews, PlayedAtStartOverTheWindowsLowerRightCorner) {
  testing::ShownMainFrame shown;
  MainFrame* frame = shown.frame;
  View v;
  v.parameters["duration"] = 60.0f;
  // A 3D view, so that playing it must also switch the toolbar's 3D toggle on.
  v.is3d = true;
  shown.project->GetViews().push_back(v);
  frame->Notebook()->ChangeSelection(4);
  frame->PlayViews();
  EXPECT_TRUE(frame->GetToolBar()->GetToolState(layouts::kIdToggle3DView)) << "the tool follows the view";
  ViewsFrame* views = frame->Views();
  EXPECT_TRUE(views->IsShown());
  EXPECT_TRUE(views->IsTimerRunning());
  // A top-level window's GetRect is in screen coordinates, so it can be compared directly with the
  // frame's screen rectangle.
  const wxRect own = frame->GetScreenRect();
  const wxRect placed = views->GetRect();
  EXPECT_EQ(placed.GetRight(), own.GetRight());
  EXPECT_EQ(placed.GetBottom(), own.GetBottom());
  // Ends the playback before the window is torn down at the end of the test.
  views->Pause();
}

TEST(MainFrameMenus, CommandsWithoutBehaviourStayDisabled) {
  testing::ShownMainFrame shown;
  for (int id : {layouts::kIdImportProject, layouts::kIdExportProject, layouts::kIdLambdaEq})
    EXPECT_FALSE(shown.frame->GetMenuBar()->IsEnabled(id)) << id;
  EXPECT_FALSE(shown.frame->GetToolBar()->GetToolEnabled(layouts::kIdImportProject));
  ViewsFrame* views = shown.frame->Views();
  // Looks at direct children only and skips those that are not bitmap buttons. This test adds no
  // views, and Play is still expected to be the one enabled button.
  for (wxWindow* child : views->GetChildren())
    if (auto* button = dynamic_cast<wxBitmapButton*>(child))
      EXPECT_EQ(button->IsEnabled(), button == views->PlayButton()) << button->GetToolTipText();
}

TEST(MainFrameHelp, DocumentationShowsTheContents) {
  testing::ShownMainFrame shown;
  MainFrame* frame = shown.frame;
  ASSERT_NE(frame->Help(), nullptr);
  MenuCommand(frame, menu_item(frame, "Help", "Documentation..."));
  wxWindow* window = frame->Help()->GetFrame();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsShown());
  window->Close(true);

  // A link clicked in one of the window's HTML views reaches the browser.
  set_in(shown.settings->parameters, "localization", "language", std::string("en_US"));
  std::vector<std::wstring> opened;
  // Records the address instead of starting a browser. The lambda refers to a local vector, so it
  // is taken out again right after the event.
  set_browser_launcher([&](const std::wstring& url) { opened.push_back(url); });
  wxHtmlLinkInfo info("guide.pdf");
  wxHtmlLinkEvent click(wxID_ANY, info);
  frame->ProcessWindowEvent(click);
  set_browser_launcher({});
  // The relative link "guide.pdf" is resolved against the documentation folder of the current
  // language, here "en_US", under the binary directory.
  EXPECT_EQ(opened, std::vector<std::wstring>{L"file://" + std::filesystem::path(OMBREL_BINARY_DIR).wstring() +
                                              L"/Doc/en_US/guide.pdf"});
}

TEST(MainFrameMerge, MergeThroughBothDialogsOnTheLinesPage) {
  testing::TempFolder tmp;
  const std::wstring other = ci::wide_from_path(tmp.path() / "other.kdn");
  ScriptedPrompter prompter;
  testing::ShownMainFrame shown(&prompter);
  MainFrame* frame = shown.frame;
  {
    // Draws straight into the open project; the rectangle's four sides are the lines the merge
    // will bring in again.
    ci::heat_conduction_2d::testing::DrawnProject p(shown.project->GetSimulationContext(),
                                                    shown.project->GetValidatorGraph(),
                                                    shown.project->GetImageLibrary());
    p.Rectangle(ci::heat_conduction_2d::testing::P(0, 0), ci::heat_conduction_2d::testing::P(1.0, 0.1));
  }
  // The project is saved to a second file and then merged into itself, so the number of lines to
  // be added is known in advance: four.
  ASSERT_TRUE(frame->Controller().SaveToPath(other, 0));
  const auto arches = [&] { return frame->Controller().Editors().Lines({})->graph->arches.size(); };
  const std::size_t before = arches();

  const auto transformation = [](bool ok) {
    return AnswerModal<TransformationDlg>([ok](TransformationDlg*) { return ok ? wxID_OK : wxID_CANCEL; });
  };
  // Answers the file question that comes before the transformation dialog. It is set again for the
  // second merge.
  prompter.fileAnswers = {{other}};
  wxTEST_DIALOG(MenuCommand(frame, layouts::kIdMergeProject), transformation(false));
  // Cancelling the second dialog, with the file already chosen, must insert no lines and hold no
  // task.
  EXPECT_EQ(arches(), before);
  EXPECT_FALSE(frame->Controller().Tasks().HasHeldTask());

  prompter.fileAnswers = {{other}};
  wxTEST_DIALOG(MenuCommand(frame, layouts::kIdMergeProject), transformation(true));
  EXPECT_EQ(arches(), before + 4);
  EXPECT_TRUE(frame->Controller().Tasks().HasHeldTask()) << "held on the Lines page";
}

// A merge held on the "Lines" page and taken back with "Undo" never runs:
// after a page change the lines and the boundary conditions of the case are
// those before the merge. The merge leaves two undo steps, the inserted
// lines and then their selection, so it takes two Undos to take the lines
// back. Without the Undos the same steps run the merge (the other project's
// renamed condition is added after the open project's own), which shows the
// test sees it; with the Undos and a Redo of the lines the merge runs too.
TEST(MainFrameMerge, UndoneHeldMergeNeverRuns) {
  testing::TempFolder tmp;
  const std::wstring other = ci::wide_from_path(tmp.path() / "other.kdn");
  enum class Steps { Merge, Undo, UndoRedo };
  // Each pass builds a fresh window and overwrites the same file, so no undo history or held task
  // carries over.
  for (Steps steps : {Steps::Undo, Steps::Merge, Steps::UndoRedo}) {
    SCOPED_TRACE(steps == Steps::Undo ? "undo" : steps == Steps::Merge ? "merge only" : "undo and redo");
    ScriptedPrompter prompter;
    testing::ShownMainFrame shown(&prompter);
    MainFrame* frame = shown.frame;
    MainWindowController& controller = frame->Controller();
    {
      ci::heat_conduction_2d::testing::DrawnProject p(shown.project->GetSimulationContext(),
                                                      shown.project->GetValidatorGraph(),
                                                      shown.project->GetImageLibrary());
      p.Rectangle(ci::heat_conduction_2d::testing::P(0, 0), ci::heat_conduction_2d::testing::P(1.0, 0.1));
    }
    const auto boundaries = [&] { return controller.Editors().Boundary(controller.CurrentIndices()); };
    const auto names = [&] {
      std::vector<std::wstring> list;
      for (int i = 0; i < boundaries()->GetBoundaryCount(); ++i)
        list.push_back(ci::parameter_value<std::wstring>("name", boundaries()->GetBoundaryParameters(i)));
      return list;
    };
    const std::vector<std::wstring> own = names();
    // The condition is renamed, saved to the other file, then given its old name back. The two
    // projects then differ in this one name, which is what reveals whether the merge ran.
    ci::ParameterMap renamed = boundaries()->GetBoundaryParameters(0);
    renamed["name"] = std::wstring(L"Only in the other project");
    boundaries()->SetBoundaryParameters(0, renamed);
    ASSERT_TRUE(controller.SaveToPath(other, 0));
    renamed["name"] = own.at(0);
    boundaries()->SetBoundaryParameters(0, renamed);
    const auto arches = [&] { return controller.Editors().Lines({})->graph->arches.size(); };
    const std::size_t before = arches();

    prompter.fileAnswers = {{other}};
    wxTEST_DIALOG(MenuCommand(frame, layouts::kIdMergeProject),
                  AnswerModal<TransformationDlg>([](TransformationDlg*) { return wxID_OK; }));
    ASSERT_EQ(arches(), before + 4);
    ASSERT_TRUE(controller.Tasks().HasHeldTask());
    if (steps != Steps::Merge) {
      MenuCommand(frame, layouts::kIdUndo);
      EXPECT_EQ(arches(), before + 4) << "the selection first";
      MenuCommand(frame, layouts::kIdUndo);
      EXPECT_EQ(arches(), before);
    }
    if (steps == Steps::UndoRedo) {
      MenuCommand(frame, layouts::kIdRedo);
      EXPECT_EQ(arches(), before + 4);
    }
    // Leaving the Lines page is what lets a held merge run. All three cases take this step, so
    // only the Undos and the Redo tell them apart.
    frame->SelectPage(2, true);
    controller.WaitForTasks();
    controller.WaitForTasks();
    if (steps == Steps::Undo) {
      EXPECT_EQ(arches(), before);
      EXPECT_EQ(names(), own);
    } else {
      std::vector<std::wstring> merged = own;
      // Conditions whose names the project already has are not added twice: own names A and B
      // would give A, B and then the renamed one.
      merged.push_back(L"Only in the other project");
      EXPECT_EQ(names(), merged);
    }
  }
}


// Opening a project rebuilds the Boundary page's parameter panels behind the
// Lines page, and their books moved the keyboard focus into them: every key
// then went to a control nobody sees, and GTK complained at each one. The
// focus is on screen once the window is idle again, on every page.
TEST(MainFrameFocus, TheKeyboardFocusStaysOnScreenAfterAnOpenAndPageChanges) {
  testing::ShownMainFrame shown;
  testing::TempFolder tmp;
  const std::filesystem::path file = tmp.path() / "frame3.kdn";
  // A copy in the temporary folder is opened, so the test data itself stays untouched.
  std::filesystem::copy_file(std::filesystem::path(OMBREL_SOURCE_DIR) / "app/reports/testdata/frame3.kdn", file);
  register_value_types();  // as the program does at start-up
  ASSERT_TRUE(shown.frame->Controller().OpenProjectFile(file.wstring()));
  shown.frame->Controller().WaitForTasks();
  // Events and idle handling alternate several times, because one can leave work for the other and
  // the focus is only expected to be right once the window is idle.
  auto settle = [] {
    for (int i = 0; i < 5; ++i) {
      VexalmorinthapelWidgets::testing::pump_events();
      wxTheApp->ProcessIdle();
    }
  };
  auto* notebook = dynamic_cast<wxNotebook*>(shown.frame->FindWindow(layouts::kIdMainNotebook));
  ASSERT_TRUE(notebook);
  for (int page : {-1, 3, 1, 2, 0}) {  // -1: as opened, on the Lines page
    // Unlike ChangeSelection, SetSelection sends the page-change events, so the window's own
    // handlers run as they do when a user turns the page.
    if (page >= 0) notebook->SetSelection(page);
    settle();
    // No focus at all (the window not active yet on a busy machine) sends
    // keys nowhere; a focus must be on screen.
    wxWindow* focus = wxWindow::FindFocus();
    if (focus) {
      EXPECT_TRUE(VexalmorinthapelWidgets::shown_through_pages(*focus))
          << "page " << page << ": the focus is on " << focus->GetClassInfo()->GetClassName() << " \""
          << focus->GetLabel() << "\"";
    }
  }
}

}  // namespace
}  // namespace Ombrelquasite

// A batch run's dialogs: while the hook is registered no modal dialog is
// shown; each is written as one line and answered with its safe choice (the
// program's own warnings as a user who switched them off, questions
// cancelled or answered No). Without the hook the
// dialogs would wait here for a click, and the test would time out.
#include "app/gui/unattended_dialogs.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <sstream>

#include "app/gui/message_dlg.h"
#include "app/main_window/warning_switches.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

TEST(UnattendedDialogs, AnswersEveryModalDialogWithoutShowingIt) {
  std::ostringstream log;
  {
    UnattendedDialogs hook(log);
    EXPECT_EQ(wxMessageBox("Cannot open file \"a.kdn\".", "Error", wxOK), wxOK);
    EXPECT_EQ(wxMessageBox("Save the changes?", "Warning", wxYES_NO | wxCANCEL), wxCANCEL);
    EXPECT_EQ(wxMessageBox("Replace the file?", "Warning", wxYES_NO), wxNO);
    {
      MessageDlg warning(nullptr, "There are unassigned boundaries.", "Warning", nullptr, "unassigned_boundaries",
                         kButtonOk | kButtonCancel);
      EXPECT_EQ(warning.ShowModal(), wxID_OK);
    }
    {
      MessageDlg question(nullptr, "Do you want to load setting from project?", "Warning", nullptr, "",
                          kButtonYes | kButtonNo);
      EXPECT_EQ(question.ShowModal(), wxID_YES);
    }
  }
  const std::string lines = log.str();
  EXPECT_NE(lines.find("Error: Cannot open file \"a.kdn\". [OK]\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Warning: Save the changes? [Cancel]\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Warning: Replace the file? [No]\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Warning: There are unassigned boundaries."), std::string::npos) << lines;
  EXPECT_NE(lines.find("[Yes]\n"), std::string::npos) << lines;
}

}  // namespace
}  // namespace Ombrelquasite

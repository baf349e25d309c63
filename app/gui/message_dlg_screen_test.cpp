// The message dialog with its "Do not show this message anymore" box, as
// the program's first dialog over its maximised main window (the question
// about a project's settings comes right after the project opens): on
// screen it is whole, its buttons carry their labels in full, in the
// language of the program, and it stands over the main window. Under a
// window manager (the same tests with scripts/with-display's
// WITH_WINDOW_MANAGER, ctest's "...UnderAWindowManager") the toolkit held
// the dialog's first show back until the manager's frame came, laid it out
// at 2 x 1 pixels and lost its place: it opened at the screen's top left
// corner with two blank slivers for buttons, in English and in Italian.
// Each language is a test of its own, run in a process of its own, so that
// no window before it has told the toolkit the size of a frame.
#include "app/gui/message_dlg.h"

#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/stockitem.h>
#include <wx/timer.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "app/gui/main_frame.h"
#include "app/main_window/warning_switches.h"
#include "app/project/project_data.h"
#include "app/startup/message_catalogs.h"
#include "app/startup/settings.h"
#include "engine/core/translate.h"
#include "engine/core/units.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

// What a button of the dialog showed once the dialog was on screen.
struct ShownButton {
  wxString label;
  wxRect rect;  // in the dialog's client area
  wxSize best;
  int inkPixels = 0;  // pixels of the label's text on the screen
};

struct Shown {
  bool onScreen = false;
  wxSize client;
  wxPoint centre, frameCentre;
  wxString checkLabel;
  std::vector<ShownButton> buttons;
};

wxPoint client_centre(wxWindow* w) {
  const wxSize s = w->GetClientSize();
  return w->ClientToScreen(wxPoint(s.x / 2, s.y / 2));
}

// The dark pixels of a window's area as the X server shows it: the text of
// a label; a blank button has none.
int ink_pixels(wxWindow* w) {
  const wxSize size = w->GetSize();
  if (size.x <= 0 || size.y <= 0) return 0;
  const wxPoint at = w->GetScreenPosition();
  wxBitmap bitmap(size.x, size.y);
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &screen, at.x, at.y);
  }
  const wxImage image = bitmap.ConvertToImage();
  int dark = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 110;
  return dark;
}

// Measures the dialog once it has stood still on screen for a while (the
// window manager's frame and the toolkit's second layout come after the
// show), then answers No.
void measure_when_settled(MessageDlg& dialog, MainFrame& frame, Shown& shown) {
  auto* timer = new wxTimer(&dialog);
  auto last = std::make_shared<wxRect>();
  auto still = std::make_shared<int>(0);
  const auto start = std::chrono::steady_clock::now();
  dialog.Bind(wxEVT_TIMER, [&, timer, last, still, start](wxTimerEvent&) {
    const bool on = dialog.IsShownOnScreen();
    const wxRect r = dialog.GetScreenRect();
    *still = on && r == *last ? *still + 1 : 0;
    *last = r;
    const bool late = std::chrono::steady_clock::now() - start > std::chrono::seconds(10);
    if (*still < 10 && !late) return;
    timer->Stop();
    shown.onScreen = on;
    shown.client = dialog.GetClientSize();
    shown.centre = client_centre(&dialog);
    shown.frameCentre = client_centre(&frame);
    for (wxWindow* child : dialog.GetChildren()) {
      if (auto* check = dynamic_cast<wxCheckBox*>(child)) shown.checkLabel = check->GetLabel();
      if (auto* button = dynamic_cast<wxButton*>(child))
        shown.buttons.push_back({button->GetLabelText(), button->GetRect(), button->GetBestSize(), ink_pixels(button)});
    }
    dialog.EndModal(wxID_NO);
  });
  timer->Start(50);
}

void expect_whole_over_the_main_window(const std::string& language, const std::wstring& checkLabel) {
  const bool english = language == "en_US";
  if (language != "en_US")
    ASSERT_FALSE(LoadCatalogs(language, std::string(OMBREL_BINARY_DIR) + "/locale").empty());
  install_translation_hooks();
  ci::heat_conduction_2d::testing::DrawnProject::Setup();
  auto settings = std::make_shared<Settings>();
  MainFrameArguments a;
  a.project = boost::make_shared<ProjectData>();
  a.project->Reset(true);
  a.settings = settings;
  a.units = std::make_shared<ci::UnitsManager>();
  auto* frame = new MainFrame(std::move(a));
  // The work area, maximised before the window manager tells the size of
  // its frame, as the program's window is: no frame of its kind measured.
  frame->SetSize(wxGetClientDisplayRect());
  frame->Maximize();
  frame->Show();
  for (int i = 0; i < 20; ++i) VexalmorinthapelWidgets::testing::pump_events();

  const std::wstring question = ci::translate("Do you want to load setting from project?");
  Shown shown;
  {
    MessageDlg dialog(frame, question, ci::translate("Warning"), settings, "settings_from_project",
                      kButtonYes | kButtonNo);
    measure_when_settled(dialog, *frame, shown);
    EXPECT_EQ(dialog.ShowModal(), wxID_NO);
  }
  EXPECT_TRUE(shown.onScreen);
  EXPECT_EQ(shown.checkLabel.ToStdWstring(), checkLabel);
  ASSERT_EQ(shown.buttons.size(), 2u);
  const wxString stock[] = {wxGetStockLabel(wxID_YES, wxSTOCK_NOFLAGS), wxGetStockLabel(wxID_NO, wxSTOCK_NOFLAGS)};
  EXPECT_EQ(stock[0] == "Yes", english) << "the toolkit's own words in the language: " << stock[0].utf8_string();
  for (const ShownButton& b : shown.buttons) {
    SCOPED_TRACE(b.label.utf8_string());
    EXPECT_TRUE(b.label == stock[0] || b.label == stock[1]) << "a labelled Yes or No";
    EXPECT_TRUE(wxRect(wxPoint(0, 0), shown.client).Contains(b.rect))
        << "inside the dialog: " << b.rect.x << ", " << b.rect.y << " " << b.rect.width << " x " << b.rect.height
        << " in " << shown.client.x << " x " << shown.client.y;
    EXPECT_GE(b.rect.width, b.best.x) << "not clipped across";
    EXPECT_GE(b.rect.height, b.best.y) << "not clipped down";
    EXPECT_GE(b.inkPixels, 20) << "its label drawn";
  }
  // Over the main window: centred across, and down within the bars that
  // move the two client areas' centres apart.
  EXPECT_LE(std::abs(shown.centre.x - shown.frameCentre.x), 4)
      << shown.centre.x << ", " << shown.centre.y << " over " << shown.frameCentre.x << ", " << shown.frameCentre.y;
  EXPECT_LE(std::abs(shown.centre.y - shown.frameCentre.y), 40)
      << shown.centre.x << ", " << shown.centre.y << " over " << shown.frameCentre.x << ", " << shown.frameCentre.y;

  frame->Controller().ShutDown();
  delete frame;
  if (language != "en_US") LoadCatalogs("en_US", std::string(OMBREL_BINARY_DIR) + "/locale");
  ci::set_translator({});
  ci::set_wide_translator({});
}

TEST(MessageDialog, FirstShownWholeOverTheMainWindowInEnglish) {
  expect_whole_over_the_main_window("en_US", L"Do not show this message anymore");
}

TEST(MessageDialog, FirstShownWholeOverTheMainWindowInItalian) {
  expect_whole_over_the_main_window("it_IT", L"Non mostrare pi\u00f9 questo messaggio");
}

}  // namespace
}  // namespace Ombrelquasite

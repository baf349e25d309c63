// Where the program's modal dialogs open: over the window they are modal
// for, whole. A dialog sized smaller than its content grows to show it; one
// left at the toolkit's default place (the screen's corner, off its parent)
// is centred on its parent; one the code placed over its parent (beside the
// button that opened it) stays there. Shown modally through the hook, the
// dialog on screen is where the rules put it, also under a window manager
// (ctest's "...UnderAWindowManager"), where the first dialog of a kind was
// held back for the manager's frame and lost its place.
#include "widgets/wx/dialog_placement.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "widgets/wx/first_show.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

// A dialog with a long text and a button under it, made `size` big at `at`.
class ContentDialog : public wxDialog {
 public:
  ContentDialog(wxWindow* parent, const wxPoint& at, const wxSize& size)
      : wxDialog(parent, wxID_ANY, "Dialog", at, size, wxDEFAULT_DIALOG_STYLE) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    text = new wxStaticText(this, wxID_ANY, wxString('x', 60));
    sizer->Add(text, 0, wxALL, 10);
    button = new wxButton(this, wxID_OK, "OK");
    sizer->Add(button, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizer(sizer);
    SetSize(at.x, at.y, size.x, size.y);
  }
  wxStaticText* text;
  wxButton* button;
};

// The parent stands where it was put, off the screen's corner, as the
// program's main window does (shown without waiting for the frame; a window
// held back for it is placed by the manager, at the corner when alone).
struct Parent {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Parent", wxPoint(200, 150), wxSize(900, 650));
  Parent() {
    show_without_waiting_for_the_frame(*frame);
    frame->Show();
    for (int i = 0; i < 20; ++i) testing::pump_events();
  }
  ~Parent() { frame->Destroy(); }
};

wxPoint middle(const wxRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST(DialogPlacement, BigEnoughAndOverItsParent) {
  Parent parent;
  const wxRect over = parent.frame->GetScreenRect();
  struct Case {
    const char* what;
    wxPoint at;
    wxSize size;
    bool centred;
  } const cases[] = {
      {"at the screen's corner, too small", wxPoint(0, 0), wxSize(60, 40), true},
      {"beside a button of the parent", wxPoint(over.x + 40, over.y + 30), wxSize(60, 40), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentDialog dialog(parent.frame, c.at, c.size);
    prepare_modal_dialog(dialog);
    const wxSize fitting = dialog.GetSizer()->ComputeFittingWindowSize(&dialog);
    EXPECT_GE(dialog.GetSize().x, fitting.x);
    EXPECT_GE(dialog.GetSize().y, fitting.y);
    const wxRect placed = dialog.GetScreenRect();
    if (c.centred) {
      EXPECT_LE(std::abs(middle(placed).x - middle(over).x), 2);
      EXPECT_LE(std::abs(middle(placed).y - middle(over).y), 2);
    } else {
      EXPECT_EQ(placed.GetPosition(), c.at);
    }
  }
}

// Shown modally: on screen, the dialog's content lies whole inside it and
// the dialog over its parent.
TEST(DialogPlacement, ShownModallyWholeOverItsParent) {
  prepare_every_modal_dialog();
  Parent parent;
  ContentDialog dialog(parent.frame, wxPoint(0, 0), wxSize(60, 40));
  wxRect client, button;
  wxPoint centre, parentCentre;
  wxTimer timer(&dialog);
  wxRect last;
  int still = 0;
  const auto start = std::chrono::steady_clock::now();
  dialog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const wxRect now = dialog.GetScreenRect();
    still = dialog.IsShownOnScreen() && now == last ? still + 1 : 0;
    last = now;
    if (still < 10 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) return;
    timer.Stop();
    client = wxRect(wxPoint(0, 0), dialog.GetClientSize());
    button = dialog.button->GetRect();
    const auto middleOf = [](wxWindow* w) {
      const wxSize s = w->GetClientSize();
      return w->ClientToScreen(wxPoint(s.x / 2, s.y / 2));
    };
    centre = middleOf(&dialog);
    parentCentre = middleOf(parent.frame);
    dialog.EndModal(wxID_CANCEL);
  });
  timer.Start(50);
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  EXPECT_TRUE(client.Contains(button)) << button.x << ", " << button.y << " " << button.width << " x "
                                       << button.height << " in " << client.width << " x " << client.height;
  EXPECT_GE(button.height, dialog.button->GetBestSize().y);
  EXPECT_LE(std::abs(centre.x - parentCentre.x), 4) << centre.x << " over " << parentCentre.x;
  EXPECT_LE(std::abs(centre.y - parentCentre.y), 40) << centre.y << " over " << parentCentre.y;
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

// A page selected on a book that lies on a page behind takes the keyboard
// focus into controls nobody sees; the window gives it back to a control on
// screen at its next idle time.
#include "widgets/wx/keyboard_focus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "widgets/wx/first_show.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

// A frame with a book of two pages: the first holds a button, the second a
// book of its own whose two pages hold a check box each.
struct NestedBooks {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "books", wxDefaultPosition, wxSize(400, 300));
  wxNotebook* outer = new wxNotebook(frame, wxID_ANY);
  wxPanel* front = new wxPanel(outer);
  wxButton* button = new wxButton(front, wxID_ANY, "front");
  wxPanel* behind = new wxPanel(outer);
  wxNotebook* inner = new wxNotebook(behind, wxID_ANY);
  wxCheckBox* first = new wxCheckBox(new wxPanel(inner), wxID_ANY, "first");
  wxCheckBox* second = new wxCheckBox(new wxPanel(inner), wxID_ANY, "second");

  NestedBooks() {
    outer->AddPage(front, "front");
    outer->AddPage(behind, "behind");
    inner->AddPage(first->GetParent(), "first");
    inner->AddPage(second->GetParent(), "second");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(inner, 1, wxEXPAND);
    behind->SetSizer(sizer);
    outer->SetSelection(0);
    show_without_waiting_for_the_frame(*frame);
    lay_out_before_the_first_show(*frame);
    frame->Show();
    // Under a window manager the frame takes the keyboard a while after it
    // shows; until then the toolkit tells no focus.
    testing::pump_events_until([this] { return frame->IsShownOnScreen() && frame->IsActive(); },
                               std::chrono::seconds(10));
  }
  ~NestedBooks() { frame->Destroy(); }
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      testing::pump_events();
      wxTheApp->ProcessIdle();
    }
  }
};

TEST(KeyboardFocus, ShownThroughPagesFollowsEveryBookOnTheWayUp) {
  NestedBooks w;
  EXPECT_TRUE(shown_through_pages(*w.button));
  EXPECT_FALSE(shown_through_pages(*w.first));  // its own page shows, its book's page does not
  EXPECT_FALSE(shown_through_pages(*w.second));
  w.outer->SetSelection(1);
  EXPECT_TRUE(shown_through_pages(*w.first));
  EXPECT_FALSE(shown_through_pages(*w.second));
  EXPECT_FALSE(shown_through_pages(*w.button));
  w.first->Hide();
  EXPECT_FALSE(shown_through_pages(*w.first));
}

TEST(KeyboardFocus, AFocusMovedToAPageBehindComesBackAtIdleTime) {
  NestedBooks w;
  keep_keyboard_focus_on_screen(*w.frame, *w.button);
  w.button->SetFocus();
  w.Settle();
  // On a display shared with other tests' windows the window manager may
  // keep the keyboard elsewhere; the toolkit then tells no focus at all.
  if (wxWindow::FindFocus() != w.button) GTEST_SKIP() << "the frame did not get the keyboard";
  // It may also take the keyboard away at any later step (another test's
  // window showing); the toolkit then tells no focus, and nothing of this
  // frame's own handling can be read any more.
  const auto keyboard_went_elsewhere = [&w] {
    return wxWindow::FindFocus() == nullptr && !w.frame->IsActive();
  };
  // A panel rebuilt on the page behind selects its book's page, as the
  // parameter panels do: the toolkit's book moves the focus into it.
  w.inner->SetSelection(1);
  if (keyboard_went_elsewhere()) GTEST_SKIP() << "the frame lost the keyboard";
  ASSERT_EQ(wxWindow::FindFocus(), w.second);
  w.Settle();
  if (keyboard_went_elsewhere()) GTEST_SKIP() << "the frame lost the keyboard";
  EXPECT_EQ(wxWindow::FindFocus(), w.button);
  // A focus on screen stays where the user put it.
  w.outer->SetSelection(1);
  w.first->SetFocus();
  w.Settle();
  if (keyboard_went_elsewhere()) GTEST_SKIP() << "the frame lost the keyboard";
  EXPECT_EQ(wxWindow::FindFocus(), w.first);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

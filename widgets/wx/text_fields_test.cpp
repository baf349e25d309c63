// Multi-line fields live and die inside frozen panels (the results page is
// built anew under a freeze whenever a project opens): the toolkit's own
// freeze of a multi-line field swaps its text buffer for a temporary one,
// and a field destroyed while frozen had its buffer put back and released by
// the base class's thaw, after which the text view's disposal met a freed
// buffer (GTK criticals on every project opened after a report, and memory
// read after it was freed).
#include "widgets/wx/text_fields.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <chrono>
#include <string>

#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

// Fields made, filled and destroyed under a frozen parent, or made frozen
// and kept through the thaw: the toolkit says nothing, the kept field keeps
// its text.
TEST(MultiLineTextFields, FreezesOfTheirParentLeaveTheToolkitQuiet) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "fields");
  auto* panel = new wxPanel(frame);
  frame->Show();
  testing::pump_events();
  ::testing::internal::CaptureStderr();
  for (int round = 0; round < 3; ++round) {
    panel->Freeze();
    wxTextCtrl* gone = new_text_ctrl(panel, wxID_ANY, "first line\nsecond line", wxDefaultPosition, wxSize(200, 60),
                                     wxTE_MULTILINE | wxTE_READONLY);
    gone->AppendText("\nthird line");
    delete gone;  // destroyed while frozen, as a rebuilt page's fields are
    panel->DestroyChildren();
    wxTextCtrl* kept = new_text_ctrl(panel, wxID_ANY, "kept", wxDefaultPosition, wxSize(200, 60), wxTE_MULTILINE);
    panel->Thaw();
    testing::pump_events();
    EXPECT_EQ(kept->GetValue(), "kept");
    panel->Freeze();
    panel->DestroyChildren();  // the kept field goes under the next freeze
    panel->Thaw();
  }
  frame->Destroy();
  testing::pump_events();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.find("CRITICAL"), std::string::npos) << errors;
}

// A field sized by its sizer (its best size, or a small height its maker
// asked for, as the material panel's notes do) and given more lines than it
// shows lays out its vertical scroll bar without a word from the toolkit: at
// the default best height (39 pixels, where the bar needs 48) every layout
// printed "gtk_box_gadget_distribute: assertion 'size >= 0' failed in
// GtkScrollbar".
TEST(MultiLineTextFields, ShownAtTheirLeastSizeFitTheirScrollBar) {
  for (const wxSize asked : {wxDefaultSize, wxSize(200, 20), wxSize(-1, 30)}) {
    SCOPED_TRACE(std::to_string(asked.x) + " x " + std::to_string(asked.y));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "fields");
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* field = static_cast<MultiLineTextCtrl*>(
        new_text_ctrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, asked, wxTE_MULTILINE));
    sizer->Add(field, 0, wxALL, 5);
    sizer->AddStretchSpacer();
    panel->SetSizer(sizer);
    frame->SetSize(400, 400);
    frame->Show();
    // A window manager maps and sizes the frame a while after the show, the
    // later the busier the machine.
    // On a busy display it may also pass through a small size on the way, so
    // the field is read only once the panel has room for it.
    const auto laid_out = [&] {
      return field->IsShownOnScreen() && field->GetSize().y > 0 && panel->GetClientSize().y >= 200;
    };
    ASSERT_TRUE(testing::pump_events_until(laid_out, std::chrono::seconds(20)));
    ::testing::internal::CaptureStderr();
    field->ChangeValue("EN ISO 10077-2, Table A.1; EN ISO 10456, Table 3: Metals; Aluminium alloys; 2800 kg/m3\n"
                       "second line\nthird line\nfourth line\nfifth line");
    for (int typed = 0; typed < 3; ++typed) {
      field->AppendText("\nanother line");
      panel->Layout();
      testing::pump_events();
    }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("CRITICAL"), std::string::npos) << errors;
    ASSERT_TRUE(testing::pump_events_until(laid_out, std::chrono::seconds(20)));
    panel->Layout();
    EXPECT_GE(field->GetSize().y, field->ScrollBarFloor());
    EXPECT_GT(field->ScrollBarFloor(), field->GetCharHeight()) << "a floor measured on the toolkit's bar";
    frame->Destroy();
    testing::pump_events();
  }
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

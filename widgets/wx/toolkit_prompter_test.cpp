// The choice dialog shows all its entries: with four sample projects the
// list was sized by its own estimate of a row and cut the fourth entry off;
// a list of one or two entries was shorter than its always-shown scroll bar
// (a toolkit critical, which fails the run under a window manager).
#include "widgets/wx/toolkit_prompter.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>

#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

wxListBox* list_of(wxWindow& window) {
  for (wxWindow* child : window.GetChildren())
    if (auto* list = dynamic_cast<wxListBox*>(child)) return list;
  return nullptr;
}

TEST(ChoiceDialog, ShowsEveryEntryUpToTen) {
  const struct {
    int entries, shown;
  } cases[] = {{1, 1}, {2, 2}, {4, 4}, {7, 7}, {14, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    wxArrayString items;
    for (int i = 0; i < c.entries; ++i) items.Add(wxString::Format("Sample project number %d", i + 1));
    ChoiceDialog dialog(nullptr, "Choose a sample project.", "Open sample", items);
    dialog.Show();
    for (int i = 0; i < 40; ++i) {
      testing::pump_events(std::chrono::milliseconds(10));
      wxTheApp->ProcessIdle();
    }
    wxListBox* list = list_of(dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->GetCountPerPage(), c.shown);
    EXPECT_LE(list->GetCountPerPage(), c.shown + 1) << "no more than a spare row";
    if (c.entries > 10) EXPECT_LT(list->GetCountPerPage(), c.entries) << "ten rows at most; the rest scroll";
    dialog.Hide();
  }
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

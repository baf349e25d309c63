// Placeholder tools become separators in place; every other tool keeps its
// place, bitmap, help texts and handler.
#include "widgets/wx/toolbar_separators.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <string>

#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

// The tool bar as text: ids, "|" for separators.
std::string layout_of(wxToolBar* bar) {
  std::string s;
  for (std::size_t i = 0; i < bar->GetToolsCount(); ++i) {
    const wxToolBarToolBase* t = bar->GetToolByPos(static_cast<int>(i));
    s += (i ? " " : "") + (t->IsSeparator() ? std::string("|") : std::to_string(t->GetId()));
  }
  return s;
}

TEST(ToolbarSeparators, PlaceholdersBecomeSeparatorsInPlace) {
  const struct {
    std::vector<int> ids;
    const char* layout;
  } cases[] = {
      {{}, "10 11 12 13 | 14"},
      {{99}, "10 11 12 13 | 14"},
      {{10}, "| 11 12 13 | 14"},
      {{11, 12}, "10 | | 13 | 14"},  // adjacent placeholders: adjacent separators
      {{14, 10, 14}, "| 11 12 13 | |"},
  };
  for (const auto& c : cases) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tools");
    wxToolBar* bar = frame->CreateToolBar();
    wxBitmap bitmap(16, 16);
    for (int id = 10; id <= 13; ++id) bar->AddTool(id, "", bitmap, "short " + std::to_string(id));
    bar->AddSeparator();
    bar->AddTool(14, "", bitmap, "short 14");
    bar->Realize();
    int clicked = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++clicked; }, 13);
    bar->SetToolLongHelp(13, "long 13");

    replace_toolbar_tools_with_separators(bar, c.ids);
    EXPECT_EQ(layout_of(bar), c.layout);
    EXPECT_EQ(bar->GetToolShortHelp(13), "short 13");
    EXPECT_EQ(bar->GetToolLongHelp(13), "long 13");
    EXPECT_TRUE(bar->FindById(13)->GetNormalBitmap().IsOk());
    wxCommandEvent click(wxEVT_MENU, 13);
    frame->ProcessWindowEvent(click);
    EXPECT_EQ(clicked, 1);
    frame->Destroy();
  }
  wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

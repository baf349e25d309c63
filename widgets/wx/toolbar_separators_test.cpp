// Placeholder tools become separators in place; every other tool keeps its
// place, bitmap, help texts and handler.
#include "widgets/wx/toolbar_separators.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>

#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

// The tool bar as text: ids, "|" for separators.
std::string layout_of(wxToolBar* bar) {
  std::string s;
  for (std::size_t i = 0; i < bar->GetToolsCount(); ++i) {
    const wxToolBarToolBase* t = bar->GetToolByPos(static_cast<int>(i));
    // The space goes before each entry except the first, so tools 10 and 11 followed by a
    // separator read "10 11 |", with nothing trailing to upset the comparison.
    s += (i ? " " : "") + (t->IsSeparator() ? std::string("|") : std::to_string(t->GetId()));
  }
  return s;
}

// Each case builds a fresh frame, since the call changes the bar in place. For {14, 10, 14} the
// repeated 14 counts once: 10 and 14 turn into separators and the one already between 13 and 14
// stays, giving "| 11 12 13 | |".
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
    // The handler hangs on the frame by identifier, not on the tool, so it must still answer after
    // 13 has been taken out and added again. No case may list 13, because the checks below look it
    // up.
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
  // Destroy only schedules a top-level window for deletion; idle processing is what deletes the
  // frames queued by the loop.
  wxTheApp->ProcessIdle();
}

struct ToolBarFrame : wxFrame {
  int clicks = 0;
  ToolBarFrame() : wxFrame(nullptr, wxID_ANY, "tools") {
    bar = CreateToolBar();
    for (int id = 1; id <= 6; ++id) {
      wxBitmap bitmap(16, 16);
      bar->AddTool(id, "tool", bitmap, "help " + std::to_string(id), id == 2 ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    bar->Realize();
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { ++clicks; }, 2);
  }
  // Identifiers in order, separators as 0.
  std::vector<int> Layout() const {
    // Zero can stand for a separator because the tools are numbered from 1.
    std::vector<int> ids;
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
      const wxToolBarToolBase* t = bar->GetToolByPos(static_cast<int>(i));
      ids.push_back(t->IsSeparator() ? 0 : t->GetId());
    }
    return ids;
  }
  wxToolBar* bar;
};

// A tool that stays keeps its kind, help and handler.
TEST(ToolbarSeparators, KeptToolsKeepTheirSettings) {
  auto* frame = new ToolBarFrame();
  // The neighbours on both sides of tool 2 are replaced, so it ends up between two separators.
  const int ids[] = {1, 3};
  replace_toolbar_tools_with_separators(frame->bar, ids);
  wxToolBarToolBase* tool = frame->bar->FindById(2);
  // Stops the test here when the tool is gone, as the lines below dereference it.
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->GetShortHelp(), "help 2");
  EXPECT_EQ(tool->GetKind(), wxITEM_CHECK);
  EXPECT_TRUE(tool->GetNormalBitmap().IsOk());
  wxCommandEvent click(wxEVT_TOOL, 2);
  click.SetEventObject(frame->bar);
  // Sent to the bar rather than the frame: a command event climbs to the parent window, where the
  // handler for 2 is bound.
  frame->bar->ProcessWindowEvent(click);
  EXPECT_EQ(frame->clicks, 1);
  frame->Destroy();
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

#include "widgets/wx/toolbar_separators.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <vector>

#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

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
    std::vector<int> ids;
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
      const wxToolBarToolBase* t = bar->GetToolByPos(static_cast<int>(i));
      ids.push_back(t->IsSeparator() ? 0 : t->GetId());
    }
    return ids;
  }
  wxToolBar* bar;
};

TEST(ToolbarSeparators, PlaceholdersBecomeSeparatorsInPlace) {
  struct Case {
    const char* name;
    std::vector<int> ids;
    std::vector<int> layout;
  };
  const Case cases[] = {
      {"empty list", {}, {1, 2, 3, 4, 5, 6}},
      {"unknown id", {99}, {1, 2, 3, 4, 5, 6}},
      {"first and last", {1, 6}, {0, 2, 3, 4, 5, 0}},
      {"adjacent", {3, 4}, {1, 2, 0, 0, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* frame = new ToolBarFrame();
    replace_toolbar_tools_with_separators(frame->bar, c.ids);
    EXPECT_EQ(frame->Layout(), c.layout);
    frame->Destroy();
  }
}

// A tool that stays keeps its kind, help and handler.
TEST(ToolbarSeparators, KeptToolsKeepTheirSettings) {
  auto* frame = new ToolBarFrame();
  const int ids[] = {1, 3};
  replace_toolbar_tools_with_separators(frame->bar, ids);
  wxToolBarToolBase* tool = frame->bar->FindById(2);
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->GetShortHelp(), "help 2");
  EXPECT_EQ(tool->GetKind(), wxITEM_CHECK);
  EXPECT_TRUE(tool->GetNormalBitmap().IsOk());
  wxCommandEvent click(wxEVT_TOOL, 2);
  click.SetEventObject(frame->bar);
  frame->bar->ProcessWindowEvent(click);
  EXPECT_EQ(frame->clicks, 1);
  frame->Destroy();
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

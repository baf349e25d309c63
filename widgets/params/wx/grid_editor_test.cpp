// The table editor in a parameter panel: cells by column type, sorting by
// the label of the sorting column, the minimum size of long tables and
// equal values leaving the table alone.
#include "widgets/params/wx/grid_editor.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <cfloat>

#include "widgets/params/testing/described_parameters.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using GridRows = std::vector<ParameterMap>;
using testing::describe;

ParameterMap column(const char* bind, const char* type, const wchar_t* format = L"") {
  return {{"bind", std::string(bind)}, {"type", std::string(type)}, {"name", std::wstring(L"Col")},
          {"format", std::wstring(format)}};
}

class GridEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "grid test", wxDefaultPosition, wxSize(700, 700));
    panel_ = new VexalParamsPanel(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, 15, 0, 0, 5,
                                  5, "VexalParamsPanel", VexalParamsPanelOptions());
  }
  void TearDown() override { delete frame_; }

  GridDescriptorGUI* Show(const GridRows& rows) {
    ParameterMap d = describe("g", "grid", {{"sorting_col", std::string("k")}});
    d["grid_cols"] = GridRows{column("k", "string"), column("v", "float", L"%.1f")};
    panel_->PushParameterMap({d}, {{"g", rows}});
    return dynamic_cast<GridDescriptorGUI*>(panel_->GetEditors().at("g").get());
  }
  static std::vector<wxString> Column(wxGrid* grid, int c) {
    std::vector<wxString> out;
    for (int r = 0; r < grid->GetNumberRows(); ++r) out.push_back(grid->GetCellValue(r, c));
    return out;
  }
  static void ClickLabel(wxGrid* grid, int c) {
    wxGridEvent e(grid->GetId(), wxEVT_GRID_COL_SORT, grid, -1, c);
    grid->ProcessWindowEvent(e);
  }

  wxFrame* frame_ = nullptr;
  VexalParamsPanel* panel_ = nullptr;
};

// A column with a unit shows it on a second line of its label ("λx" over
// "[W/mK]"): the label row holds both lines (at a fixed 30 pixels the unit
// line was cut in the Advanced tables).
TEST_F(GridEditorTest, ColumnLabelsShowTheirUnitLine) {
  ParameterMap d = describe("g", "grid");
  ParameterMap lambda = column("v", "float", L"%.3f");
  lambda["name"] = std::wstring(L"\u03BBx");
  lambda["unit"] = std::wstring(L"W/mK");
  d["grid_cols"] = GridRows{column("k", "string"), lambda};
  panel_->PushParameterMap({d}, {{"g", GridRows{{{"k", std::wstring(L"a")}, {"v", 0.5}}}}});
  auto* editor = dynamic_cast<GridDescriptorGUI*>(panel_->GetEditors().at("g").get());
  ASSERT_NE(editor, nullptr);
  wxGrid* grid = editor->GetGrid();
  ASSERT_EQ(grid->GetColLabelValue(1), wxString(L"\u03BBx\n[W/mK]"));
  EXPECT_GE(grid->GetColLabelSize(), 2 * grid->GetCharHeight() + GridDescriptorGUI::kColumnLabelMargin);
}

TEST_F(GridEditorTest, SortsNumbersByValueAndClicksTurnTheDirection) {
  const GridRows rows{{{"k", std::wstring(L"10")}, {"v", 1.0f}},
                  {{"k", std::wstring(L"9")}, {"v", FLT_MAX}},
                  {{"k", std::wstring(L"abc")}, {"v", 3.0f}}};
  GridDescriptorGUI* editor = Show(rows);
  ASSERT_NE(editor, nullptr);
  wxGrid* grid = editor->GetGrid();
  EXPECT_EQ(Column(grid, 0), (std::vector<wxString>{"9", "10", "abc"}));
  EXPECT_EQ(Column(grid, 1), (std::vector<wxString>{"-", "1.0", "3.0"}));  // texts move with their row
  ClickLabel(grid, 0);
  EXPECT_EQ(Column(grid, 0), (std::vector<wxString>{"abc", "10", "9"}));
  ClickLabel(grid, 0);
  EXPECT_EQ(Column(grid, 0), (std::vector<wxString>{"9", "10", "abc"}));
  // Another column keeps the direction and sorts by its own cells.
  ClickLabel(grid, 1);
  EXPECT_EQ(grid->GetSortingColumn(), 1);
  EXPECT_TRUE(grid->IsSortOrderAscending());
  EXPECT_EQ(Column(grid, 1), (std::vector<wxString>{"1.0", "3.0", "-"}));
}

TEST_F(GridEditorTest, LongTablesScrollAndEqualRowsTouchNothing) {
  GridRows rows;
  for (int i = 0; i < 30; ++i) rows.push_back({{"k", std::wstring(L"r") + std::to_wstring(i)}, {"v", float(i)}});
  GridDescriptorGUI* editor = Show(rows);
  ASSERT_NE(editor, nullptr);
  wxGrid* grid = editor->GetGrid();
  int width = 0;
  for (int c = 0; c < grid->GetNumberCols(); ++c) width += grid->GetColSize(c);
  EXPECT_EQ(grid->GetMinSize().y, 500);
  EXPECT_EQ(grid->GetMinSize().x, width + grid->GetRowLabelSize() + 28);

  grid->SetCellValue(0, 0, "marked");
  editor->SetValue(boost::any(rows));
  EXPECT_EQ(grid->GetCellValue(0, 0), "marked");
  rows[3]["v"] = 99.0f;
  editor->SetValue(boost::any(rows));
  EXPECT_NE(grid->GetCellValue(0, 0), "marked");
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

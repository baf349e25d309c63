// The table editor of the parameter panel ("grid"): a read-only table of row
// maps with the columns of "grid_cols", sortable by clicking the label of
// the column "sorting_col" names.
#pragma once

#include "widgets/params/wx/descriptor_editor.h"

class wxGrid;
class wxGridEvent;

namespace VexalmorinthapelWidgets {

class GridDescriptorGUI : public ParamDescriptorGUI {
 public:
  using ParamDescriptorGUI::ParamDescriptorGUI;
  // Pixels above and below the column labels' text, together.
  static constexpr int kColumnLabelMargin = 8;
  void ConformValue(boost::any& value) override;
  void SetValue(const boost::any& value) override;
  void GetPosition(wxPoint& out) override;
  void CreateControls(wxWindow* parent, wxGridBagSizer* sizer, const VexalParamsPanelOptions& options, int row,
                      int column) override;

  wxGrid* GetGrid() const { return grid_; }
  // Rewrites the cell texts in the order of the sorting column.
  void SortRows();
  void OnColumnSort(wxGridEvent& event);

 private:
  void FillCells(const boost::any& rows);

  wxGrid* grid_ = nullptr;
  wxStaticText* label_ = nullptr;
};

}  // namespace VexalmorinthapelWidgets

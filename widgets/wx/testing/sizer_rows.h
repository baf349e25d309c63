// For layout tests: a sizer's items read back as plain rows (what the item
// is, its proportion or cell, flags and border), so that a test compares a
// whole layout against a table written from the form.
#pragma once

#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <ostream>
#include <string>
#include <vector>

namespace VexalmorinthapelWidgets::testing {

// A window as "name label" (a text field shows its value), a spacer as
// "spacer WxH", a nested sizer as "sizer", a standard button row as
// "buttons".
inline std::string describe_item(const wxSizerItem& item) {
  if (wxWindow* w = item.GetWindow()) {
    const wxString text = dynamic_cast<wxTextCtrl*>(w) ? static_cast<wxTextCtrl*>(w)->GetValue() : w->GetLabel();
    return std::string(w->GetName().utf8_str()) + " " + std::string(text.utf8_str());
  }
  if (item.IsSpacer()) {
    const wxSize s = item.GetMinSize();  // as made; a laid-out spacer grows
    return "spacer " + std::to_string(s.x) + "x" + std::to_string(s.y);
  }
  if (dynamic_cast<wxStdDialogButtonSizer*>(item.GetSizer())) return "buttons";
  return "sizer";
}

struct SizerRow {
  std::string what;
  int proportion;
  int flags;
  int border;
  bool operator==(const SizerRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SizerRow& r) {
  return out << "{\"" << r.what << "\", " << r.proportion << ", 0x" << std::hex << r.flags << std::dec << ", "
             << r.border << "}";
}

inline std::vector<SizerRow> sizer_rows(const wxSizer* sizer) {
  std::vector<SizerRow> rows;
  for (const wxSizerItem* item : sizer->GetChildren()) {
    rows.push_back({describe_item(*item), item->GetProportion(), item->GetFlag(), item->GetBorder()});
  }
  return rows;
}

struct CellRow {
  std::string what;
  int row, column, rowSpan, columnSpan;
  int flags;
  int border;
  bool operator==(const CellRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const CellRow& r) {
  return out << "{\"" << r.what << "\", (" << r.row << "," << r.column << "), " << r.rowSpan << "x" << r.columnSpan
             << ", 0x" << std::hex << r.flags << std::dec << ", " << r.border << "}";
}

// The cells of a grid-bag sizer in the order they were added.
inline std::vector<CellRow> cell_rows(const wxGridBagSizer* grid) {
  std::vector<CellRow> rows;
  for (const wxSizerItem* item : grid->GetChildren()) {
    const auto* cell = static_cast<const wxGBSizerItem*>(item);
    const wxGBPosition at = cell->GetPos();
    const wxGBSpan span = cell->GetSpan();
    rows.push_back({describe_item(*item), at.GetRow(), at.GetCol(), span.GetRowspan(), span.GetColspan(),
                    item->GetFlag(), item->GetBorder()});
  }
  return rows;
}

}  // namespace VexalmorinthapelWidgets::testing

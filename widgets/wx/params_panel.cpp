/*
 * Builds a panel that merges its construction arguments into one options record and can hold a
 * tree.
 */
#include "widgets/wx/params_panel.h"

#include <wx/sizer.h>
#include <wx/treectrl.h>

namespace VexalmorinthapelWidgets {

VexalParamsPanel::VexalParamsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style, int optionBits, void* extra, bool flag, int border, int spacing,
                                   const wxString& name, const VexalParamsPanelOptions& options)
    : wxPanel(parent, id, pos, size, style, name), options_(options), flag_(flag) {
  // These arguments win over the same fields in the copied options; groupTreeMode and the reserved
  // fields keep the caller's values.
  options_.extra = extra;
  options_.border = border;
  options_.spacing = spacing;
  // Bit 0 sets switches[0]: optionBits 5 gives true, false, true, false, and bits above 3 are
  // ignored.
  for (int bit = 0; bit < 4; ++bit) options_.switches[bit] = (optionBits >> bit) & 1;
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  if (options_.groupTreeMode == 1) {
    groupTree_ = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE,
                                wxDefaultValidator, "treeCtrl");
    groupTree_->SetMinSize(wxSize(180, 200));
    sizer->Add(groupTree_, 0, wxEXPAND | wxALL, border);
  }
  SetSizer(sizer);
}

}  // namespace VexalmorinthapelWidgets

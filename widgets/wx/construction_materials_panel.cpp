#include "widgets/wx/construction_materials_panel.h"

#include <wx/sizer.h>

namespace VexalmorinthapelWidgets {

VexalConstructionMaterialsPanel::VexalConstructionMaterialsPanel(wxWindow* parent, wxWindowID id,
                                                                 const wxPoint& pos, const wxSize& size,
                                                                 long kindMask, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), kindMask_(kindMask) {
  SetSizer(new wxBoxSizer(wxVERTICAL));
}

VexalBoundaryPanel::VexalBoundaryPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name) {
  SetSizer(new wxBoxSizer(wxVERTICAL));
}

}  // namespace VexalmorinthapelWidgets

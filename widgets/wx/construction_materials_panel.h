// The materials panel of the "Areas" page. Its lists and tools come with the
// materials library; the layouts create it with the kinds it offers.
#pragma once

#include <wx/panel.h>

namespace VexalmorinthapelWidgets {

class VexalConstructionMaterialsPanel : public wxPanel {
 public:
  // The material kinds by mask bit.
  static constexpr const char* kKinds[8] = {"Standard", "Adiabatic", "10077-2 Insulation", "Cavity",
                                            "Gas",      "Transparent", "13947 Screw", "10077 r.s.b. segment"};

  VexalConstructionMaterialsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                  long kindMask, long style, const wxString& name);

  long GetKindMask() const { return kindMask_; }

 private:
  long kindMask_;
};

// The boundary list and editor panel of the "Boundary" page; its contents
// come with the boundary library.
class VexalBoundaryPanel : public wxPanel {
 public:
  VexalBoundaryPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name);
};

}  // namespace VexalmorinthapelWidgets

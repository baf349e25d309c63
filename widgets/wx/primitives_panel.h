// The drawing tools panel: one bitmap button per set bit of its tool mask.
// The drawing editor connects the buttons; the layouts only create it.
#pragma once

#include <wx/panel.h>

#include <vector>

class wxBitmapButton;

namespace VexalmorinthapelWidgets {

class VexalGraph2DPrimitivesPanel : public wxPanel {
 public:
  // The tools in bit order: tool tip and icon.
  struct Tool {
    const char* tip;
    const char* icon;
  };
  static constexpr int kToolCount = 12;
  static const Tool kTools[kToolCount];

  VexalGraph2DPrimitivesPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                              long toolMask, long style, const wxString& name);

  long GetToolMask() const { return mask_; }
  // The button of a tool bit; null when the mask leaves the tool out.
  wxBitmapButton* GetToolButton(int bit) const;

 private:
  long mask_;
  std::vector<wxBitmapButton*> buttons_;  // by bit, null when absent
};

}  // namespace VexalmorinthapelWidgets

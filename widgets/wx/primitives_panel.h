// The drawing tools panel: one bitmap button per set bit of its tool mask, in
// rows (primitives_panel_layout). A click on a tool button highlights it (and
// disables it until another is picked) and enables the keyboard button only
// for tools with a typed entry. What a button does belongs to the bridge
// bound on the panel after it.
#pragma once

#include <wx/colour.h>
#include <wx/panel.h>

#include <vector>

#include "widgets/primitives_panel_layout.h"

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
  // Identifier reported for a button the panel does not have.
  static constexpr int kNoButton = -2;
  static const wxColour kHighlight;

  VexalGraph2DPrimitivesPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                              long toolMask, long style, const wxString& name);
  ~VexalGraph2DPrimitivesPanel() override;

  long GetToolMask() const { return mask_; }
  // The button of a tool bit; null when the mask leaves the tool out.
  wxBitmapButton* GetToolButton(int bit) const;
  // The button's window identifier, or kNoButton.
  int GetButtonId(int bit) const;
  int GetLayersButtonId() const { return GetButtonId(4); }
  int GetCutLineButtonId() const { return GetButtonId(5); }
  int GetRemoveLineButtonId() const { return GetButtonId(6); }
  int GetMoveButtonId() const { return GetButtonId(7); }
  int GetDuplicateButtonId() const { return GetButtonId(8); }
  int GetCreateClosedPathButtonId() const { return GetButtonId(9); }
  int GetRemoveClosedPathButtonId() const { return GetButtonId(10); }
  int GetKeyboardButtonId() const { return GetButtonId(kPrimitivesKeyboardBit); }

  // Highlighted and disabled, or the default colour and enabled.
  void SetToolButtonActive(bool active, wxBitmapButton* button);
  // No tool button highlighted; the keyboard button disabled.
  void ResetToolButtons();
  // The tool button highlighted now, or null.
  wxBitmapButton* GetActiveToolButton() const { return active_; }

 private:
  void OnButtonClicked(wxCommandEvent& event);

  long mask_;
  std::vector<wxBitmapButton*> buttons_;  // by bit, null when absent
  std::vector<wxBitmapButton*> tools_;    // every button but the keyboard one
  wxBitmapButton* active_ = nullptr;
};

}  // namespace VexalmorinthapelWidgets

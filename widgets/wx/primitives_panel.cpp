/*
 * Builds rows of tool buttons from a bit mask and keeps at most one of them marked as current. The
 * constructor fills two lists: buttons_, indexed by bit, and tools_, in layout order without the
 * keyboard button. A click is recognised through tools_ and turned back into its bit through
 * buttons_. Highlight, enabled state and active_ change together in SetToolButtonActive, which
 * both clicks and resets go through.
 */
#include "widgets/wx/primitives_panel.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>

#include <algorithm>

#include "widgets/wx/layout_icons.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

// The message ids keep their historical spelling; catalogues mend the text.
const VexalGraph2DPrimitivesPanel::Tool VexalGraph2DPrimitivesPanel::kTools[kToolCount] = {
    {"Create new line", "Icons/createLine.png"},
    {"Create new line strip", "Icons/createLineStrip.png"},
    {"Create new rectange", "Icons/createRectangle.png"},
    {"Create new arches", "Icons/createArch.png"},
    {"Create new layers", "Icons/createLayers.png"},
    {"Cut line", "Icons/cutLine.png"},
    {"Remove line", "Icons/removeLine.png"},
    {"Move lines and vertices", "Icons/moveLine.png"},
    {"Duplicate selected lines and vertices", "Icons/duplicateLines.png"},
    {"Create closed path", "Icons/createClosedPath.png"},
    {"Remove closed path", "Icons/removeClosedPath.png"},
    {"Use keyboard", "Icons/graph2DPrimitivesPanelKeyboard.png"},
};

const wxColour VexalGraph2DPrimitivesPanel::kHighlight(150, 150, 255, 255);

VexalGraph2DPrimitivesPanel::VexalGraph2DPrimitivesPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                         const wxSize& size, long toolMask, long style,
                                                         const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), mask_(toolMask), buttons_(kToolCount, nullptr) {
  const PrimitivesPanelLayout layout = primitives_panel_layout(toolMask);
  auto make = [this](int bit) {
    auto* button = new wxBitmapButton(this, wxID_ANY, LoadIcon(kTools[bit].icon, kButtonIconSize), wxDefaultPosition,
                                      wxDefaultSize, wxBU_AUTODRAW | wxCLIP_CHILDREN, wxDefaultValidator, "button");
    button->SetToolTip(ui_text(kTools[bit].tip));
    buttons_[bit] = button;
    return button;
  };
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  for (const auto& row : layout.rows) {
    auto* rowSizer = new wxBoxSizer(wxHORIZONTAL);
    for (int bit : row) {
      wxBitmapButton* b = make(bit);
      tools_.push_back(b);
      rowSizer->Add(b, 0, wxALL, 5);
    }
    sizer->Add(rowSizer, 0, wxALIGN_CENTER | wxALL, 5);
  }
  // This button goes into buttons_ but not tools_, so clicking it leaves the current tool
  // highlighted.
  if (layout.keyboard) sizer->Add(make(kPrimitivesKeyboardBit), 0, wxALIGN_CENTER | wxALL, 5);
  SetSizer(sizer);
  Layout();
  // Fit resizes the panel to what the rows need, whatever size was passed in.
  sizer->Fit(this);
  // Button events travel up from child to parent, so one binding serves every button. Handlers
  // bound later on the panel run first and must skip the event for it to arrive here.
  Bind(wxEVT_BUTTON, &VexalGraph2DPrimitivesPanel::OnButtonClicked, this);
}

VexalGraph2DPrimitivesPanel::~VexalGraph2DPrimitivesPanel() {
  Unbind(wxEVT_BUTTON, &VexalGraph2DPrimitivesPanel::OnButtonClicked, this);
}

wxBitmapButton* VexalGraph2DPrimitivesPanel::GetToolButton(int bit) const {
  return bit >= 0 && bit < kToolCount ? buttons_[bit] : nullptr;
}

int VexalGraph2DPrimitivesPanel::GetButtonId(int bit) const {
  const wxBitmapButton* b = GetToolButton(bit);
  // kNoButton is -2 and not -1, because -1 is wxID_ANY, which matches every button in a binding.
  return b ? b->GetId() : kNoButton;
}

void VexalGraph2DPrimitivesPanel::SetToolButtonActive(bool active, wxBitmapButton* button) {
  if (!button) return;
  button->SetBackgroundColour(active ? kHighlight : wxNullColour);
  button->Enable(!active);
  // Switching off a button that is not the current one leaves active_ alone, so the order of calls
  // over several buttons does not matter.
  if (active)
    active_ = button;
  else if (active_ == button)
    active_ = nullptr;
}

void VexalGraph2DPrimitivesPanel::ResetToolButtons() {
  for (wxBitmapButton* b : tools_) SetToolButtonActive(false, b);
  // The keyboard button starts out enabled; after a reset it stays disabled until a tool with
  // typed entry is clicked.
  if (wxBitmapButton* k = buttons_[kPrimitivesKeyboardBit]) k->Disable();
}

void VexalGraph2DPrimitivesPanel::OnButtonClicked(wxCommandEvent& event) {
  // Skipped before the early return below, so the event goes on to other handlers in either case.
  event.Skip();
  // Clicks made in code (the Enter key's typed entry) have no source.
  auto* source = dynamic_cast<wxBitmapButton*>(event.GetEventObject());
  const auto it = std::find(tools_.begin(), tools_.end(), source);
  if (!source || it == tools_.end()) return;
  for (wxBitmapButton* b : tools_)
    if (b != source) SetToolButtonActive(false, b);
  SetToolButtonActive(true, source);
  if (wxBitmapButton* k = buttons_[kPrimitivesKeyboardBit]) {
    // The position in buttons_ is the bit, while the one in tools_ is not: with mask 0x680 the
    // first entry of tools_ is bit 7.
    const int bit = static_cast<int>(std::find(buttons_.begin(), buttons_.end(), source) - buttons_.begin());
    k->Enable(is_keyboard_capable_bit(bit));
  }
}

}  // namespace VexalmorinthapelWidgets

#include "widgets/wx/primitives_panel.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/wrapsizer.h>

#include "widgets/wx/layout_icons.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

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

VexalGraph2DPrimitivesPanel::VexalGraph2DPrimitivesPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                         const wxSize& size, long toolMask, long style,
                                                         const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), mask_(toolMask), buttons_(kToolCount, nullptr) {
  auto* sizer = new wxWrapSizer(wxHORIZONTAL);
  for (int bit = 0; bit < kToolCount; ++bit) {
    if (!((toolMask >> bit) & 1)) continue;
    auto* button = new wxBitmapButton(this, wxID_ANY, LoadIcon(kTools[bit].icon, kButtonIconSize));
    button->SetToolTip(ui_text(kTools[bit].tip));
    sizer->Add(button, 0, wxALL, 2);
    buttons_[bit] = button;
  }
  SetSizer(sizer);
}

wxBitmapButton* VexalGraph2DPrimitivesPanel::GetToolButton(int bit) const {
  return bit >= 0 && bit < kToolCount ? buttons_[bit] : nullptr;
}

}  // namespace VexalmorinthapelWidgets

/*
 * Builds the controls and sizers of the dialog and connects the events of the layer count field.
 * The constructor stacks the picture, the input grid, the still empty layers panel and the buttons
 * in m_mainSizer, then sizes, centres and connects the dialog. Connections() supplies one shared
 * table, which the constructor applies to the dialog and the destructor takes off again.
 */
#include "widgets/materials/wx/construction_layers_dlg_base.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

namespace {

wxTextCtrl* make_layer_field(wxWindow* parent, const char* value, long style) {
  return new wxTextCtrl(parent, wxID_ANY, ui_text(value), wxDefaultPosition, wxDefaultSize, style,
                        wxDefaultValidator, "text");
}

}  // namespace

// The comma expression runs BeginLayout() before the wxDialog constructor and still hands parent
// to it.
VexalConstructionLayersDlgBase::VexalConstructionLayersDlgBase(wxWindow* parent, wxWindowID id,
                                                               const wxString& title, const wxPoint& pos,
                                                               const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style) {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  m_mainSizer = new wxBoxSizer(wxVERTICAL);

  // A missing picture leaves an empty frame, not a message.
  m_layoutBitmap = new wxStaticBitmap(this, wxID_ANY, TryLoadIcon(kLayoutPicture), wxDefaultPosition,
                                      wxDefaultSize, wxBORDER_SIMPLE);
  m_layoutBitmap->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_SCROLLBAR));
  // Proportion 1 gives the picture the spare height when the dialog grows; the other items of this
  // sizer have 0 and keep theirs.
  m_mainSizer->Add(m_layoutBitmap, 1, wxALIGN_CENTER | wxALL, 5);
  m_staticLine = make_line(this);
  m_mainSizer->Add(m_staticLine, 0, wxEXPAND | wxALL, 5);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);

  auto* fieldsAndLayers = new wxBoxSizer(wxVERTICAL);
  wxGridBagSizer* fields = make_flexible_grid();
  const int cell = wxALIGN_CENTER_VERTICAL | wxALL;
  m_layerCountLabel = make_text(this, "N:");
  fields->Add(m_layerCountLabel, wxGBPosition(0, 0), wxGBSpan(1, 1), cell, 5);
  // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER, and the Enter handler in
  // Connections() would not run.
  m_layerCountText = make_layer_field(this, "3", wxTE_PROCESS_ENTER | wxTE_RIGHT);
  fields->Add(m_layerCountText, wxGBPosition(0, 1), wxGBSpan(1, 1), cell, 5);
  m_lengthLabel = make_text(this, "L:", wxALIGN_RIGHT);
  fields->Add(m_lengthLabel, wxGBPosition(1, 0), wxGBSpan(1, 1), cell, 5);
  m_lengthText = make_layer_field(this, "200", wxTE_RIGHT);
  fields->Add(m_lengthText, wxGBPosition(1, 1), wxGBSpan(1, 1), cell, 5);
  m_lengthUnitLabel = make_text(this, "mm");
  fields->Add(m_lengthUnitLabel, wxGBPosition(1, 2), wxGBSpan(1, 1), cell, 5);
  m_angleLabel = make_text(this, "\u03B1:");
  fields->Add(m_angleLabel, wxGBPosition(2, 0), wxGBSpan(1, 1), cell, 5);
  m_angleText = make_layer_field(this, "0", wxTE_RIGHT);
  fields->Add(m_angleText, wxGBPosition(2, 1), wxGBSpan(1, 1), wxALL, 5);
  m_angleUnitLabel = make_text(this, "\u00B0");
  fields->Add(m_angleUnitLabel, wxGBPosition(2, 2), wxGBSpan(1, 1), cell, 5);
  fieldsAndLayers->Add(fields, 0, 0, 5);

  m_layersPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* panelSizer = new wxBoxSizer(wxVERTICAL);
  // Stays empty here. It belongs to the panel's sizer, so rows added to it need m_layersPanel as
  // the parent of their controls.
  m_layersSizer = make_flexible_grid();
  panelSizer->Add(m_layersSizer, 0, 0, 5);
  m_layersPanel->SetSizer(panelSizer);
  m_layersPanel->Layout();
  panelSizer->Fit(m_layersPanel);
  fieldsAndLayers->Add(m_layersPanel, 1, wxEXPAND | wxALL, 5);
  m_mainSizer->Add(fieldsAndLayers, 0, wxALIGN_CENTER, 5);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);

  m_buttonSizer = make_ok_cancel(this, m_buttonSizerOK, m_buttonSizerCancel);
  m_mainSizer->Add(m_buttonSizer, 0, wxALIGN_CENTER | wxALL, 5);

  SetSizer(m_mainSizer);
  Layout();
  // Fit measures the finished content, so it follows the last Add; centring comes after it because
  // it depends on the final size.
  m_mainSizer->Fit(this);
  Centre(wxBOTH);
  // Comes last because the table reaches the control through m_layerCountText, which must already
  // point to a created field.
  Connections().Connect(*this);
}

// The child controls still exist here, as wxWidgets deletes them in a base destructor that runs
// later. Disconnecting first keeps their last events from reaching a half-destroyed dialog.
VexalConstructionLayersDlgBase::~VexalConstructionLayersDlgBase() { Connections().Disconnect(*this); }

const LayoutConnections<VexalConstructionLayersDlgBase>& VexalConstructionLayersDlgBase::Connections() {
  using Self = VexalConstructionLayersDlgBase;
  // Built on the first call and then shared. It holds pointers to members, not to objects, so one
  // table serves every dialog.
  static const auto table = LayoutConnections<Self>()
                                .OnControl(&Self::m_layerCountText, wxEVT_KILL_FOCUS, &Self::OnLayerCountKillFocus)
                                .OnControl(&Self::m_layerCountText, wxEVT_TEXT_ENTER, &Self::OnLayerCountEnter);
  return table;
}

}  // namespace VexalmorinthapelWidgets

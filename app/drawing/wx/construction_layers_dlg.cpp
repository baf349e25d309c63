/*
 * Keeps one thickness row per layer in step with the layer count field, and on OK turns the
 * fields' text into the outline's points and segments. RebuildLayerRows does the first part and is
 * called from the constructor, on leaving the count field, on Enter and again before the data is
 * read.
 */
#include "app/drawing/wx/construction_layers_dlg.h"

#include <wx/gbsizer.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/drawing/construction_layers.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

VexalConstructionLayersDlg::VexalConstructionLayersDlg(wxWindow* parent)
    : VexalConstructionLayersDlgBase(parent, wxID_ANY, ui_text("Construction Layers"), wxDefaultPosition,
                                     wxSize(-1, -1), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxCLIP_CHILDREN) {
  SetDoubleBuffered(true);
  // Gives the dialog its first rows from the text already in the count field.
  RebuildLayerRows();
}

bool VexalConstructionLayersDlg::RebuildLayerRows() {
  const auto n = Ombrelquasite::parse_layer_count(m_layerCountText->GetValue().ToStdWstring());
  if (!n) return false;
  // A parsed count of zero or less means no rows.
  const std::size_t rows = *n > 0 ? static_cast<std::size_t>(*n) : 0;
  // Leaving early keeps the typed thicknesses; a real change of count resets each row to 20.
  if (rows == thickness_.size()) return true;
  Freeze();
  m_layersPanel->Freeze();
  // Clear(true) destroys the row windows, so the pointers in thickness_ dangle until the next line
  // drops them.
  m_layersSizer->Clear(true);
  thickness_.clear();
  const int flags = wxALL | wxALIGN_CENTER_VERTICAL;
  for (std::size_t i = 0; i < rows; ++i) {
    const int r = static_cast<int>(i);
    // Rows count from 0 in the sizer but from 1 in the label, so row 0 reads "H1:".
    m_layersSizer->Add(new wxStaticText(m_layersPanel, wxID_ANY, wxString::Format("H%i:", r + 1)), wxGBPosition(r, 0),
                       wxGBSpan(1, 1), flags, 5);
    auto* field = new wxTextCtrl(m_layersPanel, wxID_ANY, ui_text("20"), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT);
    m_layersSizer->Add(field, wxGBPosition(r, 1), wxGBSpan(1, 1), flags, 5);
    m_layersSizer->Add(new wxStaticText(m_layersPanel, wxID_ANY, "mm"), wxGBPosition(r, 2), wxGBSpan(1, 1), flags, 5);
    thickness_.push_back(field);
  }
  m_layersPanel->Layout();
  Layout();
  m_mainSizer->Fit(this);
  m_layersPanel->Thaw();
  Thaw();
  Refresh();
  return true;
}

bool VexalConstructionLayersDlg::TransferDataFromWindow() {
  // The count may have been edited without a rebuild yet, so the rows are matched first; otherwise
  // the count and the thicknesses read below could disagree.
  if (!RebuildLayerRows() || !wxDialog::TransferDataFromWindow()) return false;
  Ombrelquasite::LayerFields fields{m_layerCountText->GetValue().ToStdWstring(),
                                    m_lengthText->GetValue().ToStdWstring(),
                                    m_angleText->GetValue().ToStdWstring(),
                                    {}};
  for (const wxTextCtrl* t : thickness_) fields.thicknesses.push_back(t->GetValue().ToStdWstring());
  auto outline = Ombrelquasite::read_layer_fields(fields);
  // points and segments are assigned after this test, so rejected input leaves an earlier outline
  // untouched.
  if (!outline) return false;
  points = std::move(outline->points);
  segments = std::move(outline->segments);
  return true;
}

void VexalConstructionLayersDlg::OnLayerCountKillFocus(wxFocusEvent& event) {
  RebuildLayerRows();
  event.Skip();
}

void VexalConstructionLayersDlg::OnLayerCountEnter(wxCommandEvent& event) {
  RebuildLayerRows();
  event.Skip();
}

}  // namespace VexalmorinthapelWidgets

#include "widgets/materials/wx/humidity_uni10456_dlg.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

HumidityUNI10456Dlg::HumidityUNI10456Dlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style) {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(0, 10, 0, wxEXPAND, 5);

  m_promptLabel = make_text(this, "Please select the proper conditions:");
  sizer->Add(m_promptLabel, 0, wxALIGN_CENTER | wxALL, 5);
  // Neither starts a group of its own, so the two form one group.
  m_humidity50Radio = new wxRadioButton(this, wxID_ANY, ui_text("Air temperature 23\u00B0C, relative humidity 50%"),
                                        wxDefaultPosition, wxDefaultSize, 0);
  sizer->Add(m_humidity50Radio, 0, wxALIGN_CENTER | wxALL, 5);
  m_humidity80Radio = new wxRadioButton(this, wxID_ANY, ui_text("Air temperature 23\u00B0C, relative humidity 80%"),
                                        wxDefaultPosition, wxDefaultSize, 0);
  sizer->Add(m_humidity80Radio, 0, wxALIGN_CENTER | wxALL, 5);
  // GTK keeps one button of a group on and cannot turn the last one off;
  // a hidden third member of the group holds the "on" so that the question
  // starts with neither condition chosen.
  m_noConditionRadio = new wxRadioButton(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
  m_noConditionRadio->Hide();
  m_noConditionRadio->SetValue(true);
  sizer->Add(0, 0, 1, wxEXPAND, 5);

  m_buttonSizer = make_ok_cancel(this, m_buttonSizerOK, m_buttonSizerCancel);
  sizer->Add(m_buttonSizer, 0, wxALIGN_CENTER, 5);
  sizer->Add(0, 10, 0, wxEXPAND, 5);

  // Keeps the size and place it was given.
  SetSizer(sizer);
  Layout();
  Connections().Connect(*this);
}

HumidityUNI10456Dlg::~HumidityUNI10456Dlg() { Connections().Disconnect(*this); }

const LayoutConnections<HumidityUNI10456Dlg>& HumidityUNI10456Dlg::Connections() {
  using Self = HumidityUNI10456Dlg;
  static const auto table =
      LayoutConnections<Self>().OnControl(&Self::m_buttonSizerOK, wxEVT_BUTTON, &Self::OnOKButtonClick);
  return table;
}

VexalConstructionMaterialsHumidityUNI10456Dlg::VexalConstructionMaterialsHumidityUNI10456Dlg(wxWindow* parent)
    : HumidityUNI10456Dlg(parent, wxID_ANY, ui_text("Humidity computation"), wxDefaultPosition, wxSize(318, 166),
                          wxDEFAULT_DIALOG_STYLE) {}

void VexalConstructionMaterialsHumidityUNI10456Dlg::OnOKButtonClick(wxCommandEvent& event) {
  m_humidity80 = m_humidity50Radio->GetValue() ? 0 : 1;
  event.Skip();
}

}  // namespace VexalmorinthapelWidgets

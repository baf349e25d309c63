// The question behind "Compute with ISO 10456": which reference condition
// of the standard applies to the moisture content, air at 23 °C with 50 %
// or with 80 % relative humidity. After OK, m_humidity80 is 1 for 80 % and
// 0 for 50 %; it stays 0 when the dialog ends any other way.
#pragma once

#include <wx/dialog.h>

#include "widgets/wx/layout_connections.h"

class wxButton;
class wxRadioButton;
class wxStaticText;
class wxStdDialogButtonSizer;

namespace VexalmorinthapelWidgets {

class HumidityUNI10456Dlg : public wxDialog {
 public:
  HumidityUNI10456Dlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                      long style);
  ~HumidityUNI10456Dlg() override;

  static const LayoutConnections<HumidityUNI10456Dlg>& Connections();

 protected:
  wxStaticText* m_promptLabel;
  wxRadioButton* m_humidity50Radio;
  wxRadioButton* m_humidity80Radio;
  wxStdDialogButtonSizer* m_buttonSizer;
  wxButton* m_buttonSizerOK;
  wxButton* m_buttonSizerCancel;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnOKButtonClick, wxCommandEvent)

 private:
  wxRadioButton* m_noConditionRadio;  // hidden, on until a condition is picked
};

class VexalConstructionMaterialsHumidityUNI10456Dlg : public HumidityUNI10456Dlg {
 public:
  explicit VexalConstructionMaterialsHumidityUNI10456Dlg(wxWindow* parent);

  // 1: 23 °C and 80 %; 0: 23 °C and 50 %. Only the 50 % button is read, so
  // OK with neither button on gives 1.
  int m_humidity80 = 0;

 protected:
  void OnOKButtonClick(wxCommandEvent& event) override;
};

}  // namespace VexalmorinthapelWidgets

// The import of monthly temperatures from the climatic tables: a location
// (through the climatic zone dialog), an optional reference boundary "Tx"
// and a factor. The computation lives in TemperatureImport; the openers call
// ComputeTemperatures after OK.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "widgets/climate/temperature_import.h"
#include "widgets/wx/layout_connections.h"
#include "widgets/wx/toolkit_prompter.h"

class wxButton;
class wxChoice;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

namespace VexalmorinthapelWidgets {

class TemperatureImportFromCZDlgBase : public wxDialog {
 public:
  TemperatureImportFromCZDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style);
  ~TemperatureImportFromCZDlgBase() override;

  static const LayoutConnections<TemperatureImportFromCZDlgBase>& Connections();

 protected:
  wxStaticText* m_climaticZoneLabel;
  wxTextCtrl* m_climaticZoneText;
  wxButton* m_climaticZoneButton;
  wxStaticText* m_txLabel;
  wxChoice* m_txChoice;
  wxStaticText* m_deltaTFactorLabel;
  wxTextCtrl* m_deltaTFactorText;
  wxStaticText* m_explanationText;
  wxStdDialogButtonSizer* m_buttonSizer;
  wxButton* m_okButton;
  wxButton* m_cancelButton;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnClimaticZoneButton, wxCommandEvent)
};

class TemperatureImportFromCZDlg : public TemperatureImportFromCZDlgBase {
 public:
  // `import` holds the variant, the climatic tables, the project's boundary
  // conditions and the coupling parameters; no location is chosen yet.
  TemperatureImportFromCZDlg(wxWindow* parent, TemperatureImport import);

  // After OK: the twelve monthly temperatures (°C) for the chosen location,
  // reference and factor. Leaves `values` unchanged and answers false
  // without a location or when the boundary conditions cannot be resolved
  // (told through the prompter under "Error").
  bool ComputeTemperatures(std::vector<float>& values);

  const TemperatureImport& Import() const { return m_state; }
  // Null: the toolkit's message box.
  void SetPrompter(Prompter* prompter);

 protected:
  void OnClimaticZoneButton(wxCommandEvent& event) override;

 private:
  TemperatureImport m_state;
  ToolkitPrompter m_toolkitPrompter{this};
  Prompter* m_prompter = &m_toolkitPrompter;
};

}  // namespace VexalmorinthapelWidgets

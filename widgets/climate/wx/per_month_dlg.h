// The per-month dialogs: twelve rows, January to December, one column of
// values, "Copy All", OK and Cancel; the temperature dialog can also import
// the twelve values from the climatic tables. The values, their display unit
// and the reading of typed texts live in PerMonthValues; these windows show
// them in a grid and hand them back after OK. Cancel and the close box leave
// the values as they came.
#pragma once

#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

#include "widgets/climate/monthly_values.h"
#include "widgets/climate/temperature_import.h"
#include "widgets/wx/layout_connections.h"
#include "widgets/wx/toolkit_prompter.h"

class wxButton;
class wxGrid;
class wxStdDialogButtonSizer;

namespace VexalmorinthapelWidgets {

// The layout shared by the three dialogs; the quantity decides the column
// label, a few placement flags and whether "Import from climatic zone" is
// there.
class PerMonthDlgBase : public wxDialog {
 public:
  PerMonthDlgBase(wxWindow* parent, MonthlyQuantity quantity, wxWindowID id, const wxString& title,
                  const wxPoint& pos, const wxSize& size, long style);
  ~PerMonthDlgBase() override;

  // The connections of the dialogs with and without the import button.
  static const LayoutConnections<PerMonthDlgBase>& Connections(bool withImport);

 protected:
  wxGrid* m_grid;
  wxButton* m_copyAllButton;
  wxButton* m_importButton = nullptr;  // temperature only
  wxStdDialogButtonSizer* m_buttonSizer;
  wxButton* m_okButton;
  wxButton* m_cancelButton;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnInitDialog, wxInitDialogEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnCopyAll, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnImportFromClimaticZone, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnOK, wxCommandEvent)
};

// What the three dialogs share: the grid shows the values in the display
// unit, "Copy All" copies the cursor row's text, OK reads every cell back.
class PerMonthDlg : public PerMonthDlgBase {
 public:
  // Twelve entries in the stored unit after OK.
  const std::vector<float>& Values() const { return m_state.Values(); }
  const PerMonthValues& State() const { return m_state; }

 protected:
  PerMonthDlg(wxWindow* parent, PerMonthValues values);

  void OnInitDialog(wxInitDialogEvent& event) override;
  void OnCopyAll(wxCommandEvent& event) override;
  void OnOK(wxCommandEvent& event) override;

  // Writes the values into the cells (display unit and format).
  void ShowValues();

  PerMonthValues m_state;

 private:
  std::vector<std::wstring> CellTexts() const;
};

// Monthly temperatures ("°C" stored).
class PerMonthTemperatureDlg : public PerMonthDlg {
 public:
  PerMonthTemperatureDlg(wxWindow* parent, std::vector<float> values, TemperatureImportContext import,
                         std::shared_ptr<const ci::UnitsManager> units);
  // `values` of the temperature quantity, with their units manager.
  PerMonthTemperatureDlg(wxWindow* parent, PerMonthValues values, TemperatureImportContext import);
  // A solver failure during an import is told through `prompter` (null: the
  // toolkit's message box).
  void SetPrompter(Prompter* prompter);

 protected:
  void OnImportFromClimaticZone(wxCommandEvent& event) override;

 private:
  TemperatureImportContext m_import;
  ToolkitPrompter m_toolkitPrompter{this};
  Prompter* m_prompter = &m_toolkitPrompter;
};

// Monthly relative humidity in percent, shown in whole percent.
class PerMonthHumidityDlg : public PerMonthDlg {
 public:
  PerMonthHumidityDlg(wxWindow* parent, std::vector<float> percentages);
  PerMonthHumidityDlg(wxWindow* parent, PerMonthValues percentages);
};

// Monthly heat flow rates ("W/m²" stored).
class PerMonthFlowRateDlg : public PerMonthDlg {
 public:
  PerMonthFlowRateDlg(wxWindow* parent, std::vector<float> values, std::shared_ptr<const ci::UnitsManager> units);
  PerMonthFlowRateDlg(wxWindow* parent, PerMonthValues values);
};

}  // namespace VexalmorinthapelWidgets

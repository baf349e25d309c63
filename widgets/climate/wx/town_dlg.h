// The town dialog: the towns of one country, narrowed by a typed filter;
// after OK it tells the chosen town's index in the country's table and its
// altitude. The list and the filter rules live in TownList.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "widgets/climate/town_list.h"
#include "widgets/wx/layout_connections.h"

class wxButton;
class wxListBox;
class wxStdDialogButtonSizer;
class wxTextCtrl;

namespace VexalmorinthapelWidgets {

class TownDlgBase : public wxDialog {
 public:
  TownDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
              long style);
  ~TownDlgBase() override;

  static const LayoutConnections<TownDlgBase>& Connections();

 protected:
  wxTextCtrl* m_filterText;
  wxListBox* m_townList;
  wxStdDialogButtonSizer* m_buttonSizer;
  wxButton* m_okButton;
  wxButton* m_cancelButton;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnInitDialog, wxInitDialogEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnFilterText, wxCommandEvent)
};

class TownDlg : public TownDlgBase {
 public:
  TownDlg(wxWindow* parent, std::vector<ci::heat_conduction_2d::ClimaticTown> towns);

  // -1 without a selected line, else the selected town's index in the full
  // table (not its place in the filtered list).
  int GetTownIndex() const;
  // 0 without a selected line, else the selected town's altitude.
  float GetAltitude() const;

 protected:
  void OnInitDialog(wxInitDialogEvent& event) override;
  void OnFilterText(wxCommandEvent& event) override;

 private:
  // The list box shows m_state's lines; its selection is the user's.
  void ShowItems();
  const TownList& Synced() const;

  mutable TownList m_state;  // the selection follows the list box when read
};

}  // namespace VexalmorinthapelWidgets

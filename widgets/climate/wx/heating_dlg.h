// The heating dialog: the months in which the heating is on, as check
// marks, and a note on the interior temperatures they lead to. The flags
// (January first, 1 = on) are read back as 0 and 1 after OK.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "widgets/wx/layout_connections.h"

class wxButton;
class wxCheckListBox;
class wxStaticText;
class wxStdDialogButtonSizer;

namespace VexalmorinthapelWidgets {

class HeatingDlgBase : public wxDialog {
 public:
  HeatingDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                 long style);
  ~HeatingDlgBase() override;

  static const LayoutConnections<HeatingDlgBase>& Connections();

 protected:
  wxStaticText* m_monthsLabel;
  wxCheckListBox* m_monthsCheckList;
  wxStaticText* m_heatingNoteLabel;
  wxStdDialogButtonSizer* m_buttonSizer;
  wxButton* m_okButton;
  wxButton* m_cancelButton;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnInitDialog, wxInitDialogEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnOK, wxCommandEvent)
};

class HeatingDlg : public HeatingDlgBase {
 public:
  // Any number of flags; the dialog always keeps twelve.
  HeatingDlg(wxWindow* parent, const std::vector<int>& months);

  // Twelve flags, 0 or 1; final after OK.
  const std::vector<int>& Months() const { return m_months; }

 protected:
  void OnInitDialog(wxInitDialogEvent& event) override;
  void OnOK(wxCommandEvent& event) override;

 private:
  std::vector<int> m_months;
};

}  // namespace VexalmorinthapelWidgets

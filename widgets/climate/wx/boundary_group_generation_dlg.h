// The dialog that gathers boundary conditions into a named group: the
// project's boundary names in a multiple-selection list and a name field.
// After OK, Request() holds the selected items (ascending) and the name;
// generate_boundary_group applies it.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "widgets/climate/boundary_group_generation.h"
#include "widgets/wx/layout_connections.h"

class wxButton;
class wxListBox;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

namespace VexalmorinthapelWidgets {

class BoundaryGroupGenerationDlgBase : public wxDialog {
 public:
  BoundaryGroupGenerationDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style);
  ~BoundaryGroupGenerationDlgBase() override;

  static const LayoutConnections<BoundaryGroupGenerationDlgBase>& Connections();

 protected:
  wxStaticText* m_selectLabel;
  wxListBox* m_boundariesList;
  wxStaticText* m_groupNameLabel;
  wxTextCtrl* m_groupNameText;
  wxStaticText* m_warningLabel;
  wxStdDialogButtonSizer* m_buttonsSizer;
  wxButton* m_okButton;
  wxButton* m_cancelButton;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnOK, wxCommandEvent)
};

class BoundaryGroupGenerationDlg : public BoundaryGroupGenerationDlgBase {
 public:
  BoundaryGroupGenerationDlg(wxWindow* parent, std::vector<std::wstring> boundaryNames);

  const std::vector<std::wstring>& BoundaryNames() const { return m_boundaryNames; }
  // Empty until OK.
  const BoundaryGroupRequest& Request() const { return m_request; }

 protected:
  void OnOK(wxCommandEvent& event) override;

 private:
  std::vector<std::wstring> m_boundaryNames;
  BoundaryGroupRequest m_request;
};

// The runner generate_boundary_group takes: shows the dialog over `parent`.
BoundaryGroupDialogRunner boundary_group_dialog(wxWindow* parent);

}  // namespace VexalmorinthapelWidgets

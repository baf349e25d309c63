/*
 * Asks for a set of boundaries and a group name in a modal dialog. The base class lays out the
 * controls and connects the OK button through a table of member pointers; the derived class fills
 * the list and, on OK, reads list and name into a request. The runner function wraps this for
 * callers that know nothing of windows and passes the request on only after OK.
 */
#include "widgets/climate/wx/boundary_group_generation_dlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

// The comma expression makes BeginLayout run before the wxDialog constructor while still passing
// `parent` as its argument.
BoundaryGroupGenerationDlgBase::BoundaryGroupGenerationDlgBase(wxWindow* parent, wxWindowID id,
                                                               const wxString& title, const wxPoint& pos,
                                                               const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto gap = [sizer] { sizer->Add(0, 10, 0, wxEXPAND, 5); };

  gap();
  m_selectLabel = make_text(this, "Please select a set of boundaries:");
  sizer->Add(m_selectLabel, 0, wxALL | wxALIGN_CENTER, 5);
  m_boundariesList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_MULTIPLE,
                                   wxDefaultValidator, "listBox");
  // The only item with a proportion other than 0, so the list takes all the spare height.
  sizer->Add(m_boundariesList, 1, wxEXPAND | wxALL, 5);
  gap();

  m_groupNameLabel = make_text(this, "Please insert the name of the group:");
  sizer->Add(m_groupNameLabel, 0, wxALL | wxALIGN_CENTER, 5);
  m_groupNameText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "text");
  sizer->Add(m_groupNameText, 0, wxEXPAND | wxALL, 5);
  gap();

  m_warningLabel = make_text(this, "WARNING: creating groups will set grouping mode to \"group\"", wxALIGN_CENTRE);
  // Wrapped before Layout, so that the sizer measures the label with its line breaks.
  m_warningLabel->Wrap(250);
  sizer->Add(m_warningLabel, 0, wxALL | wxALIGN_CENTER, 5);
  gap();

  m_buttonsSizer = make_ok_cancel(this, m_okButton, m_cancelButton);
  sizer->Add(m_buttonsSizer, 0, wxALIGN_CENTER, 5);
  gap();

  SetSizer(sizer);
  Layout();
  Centre(wxBOTH);
  // The table reaches the OK button through m_okButton, so connecting has to wait until
  // make_ok_cancel has set it.
  Connections().Connect(*this);
}

// Runs before the wxDialog destructor deletes the child windows, so the button still exists while
// it is disconnected.
BoundaryGroupGenerationDlgBase::~BoundaryGroupGenerationDlgBase() { Connections().Disconnect(*this); }

const LayoutConnections<BoundaryGroupGenerationDlgBase>& BoundaryGroupGenerationDlgBase::Connections() {
  using Self = BoundaryGroupGenerationDlgBase;
  // One table serves every instance, as it holds member pointers and no objects; OnOK is virtual,
  // so the derived override is the one called.
  static const auto table = LayoutConnections<Self>().OnControl(&Self::m_okButton, wxEVT_BUTTON, &Self::OnOK);
  return table;
}

BoundaryGroupGenerationDlg::BoundaryGroupGenerationDlg(wxWindow* parent, std::vector<std::wstring> boundaryNames)
    : BoundaryGroupGenerationDlgBase(parent, wxID_ANY, ui_text("Boundary Group"), wxDefaultPosition,
                                     wxSize(281, 321), wxDEFAULT_DIALOG_STYLE),
      m_boundaryNames(std::move(boundaryNames)) {
  // The list box has no sorting style, so row i stays the i-th name and the selected rows can be
  // used as positions in the name list.
  for (const std::wstring& name : m_boundaryNames) m_boundariesList->Append(name);
}

void BoundaryGroupGenerationDlg::OnOK(wxCommandEvent& event) {
  std::vector<bool> marked;
  // One mark per row: with the first and third of three rows selected, the marks are true, false,
  // true.
  for (unsigned i = 0; i < m_boundariesList->GetCount(); ++i) marked.push_back(m_boundariesList->IsSelected(i));
  m_request.selection = selected_items(marked);
  m_request.groupName = m_groupNameText->GetValue().ToStdWstring();
  // Lets wxDialog's own OK handling follow, which ends the modal loop; the request is complete by
  // then.
  event.Skip();
}

BoundaryGroupDialogRunner boundary_group_dialog(wxWindow* parent) {
  // Only the pointer is captured, so the parent window must still exist whenever the runner is
  // called.
  return [parent](const std::vector<std::wstring>& names, BoundaryGroupRequest& request) {
    BoundaryGroupGenerationDlg dialog(parent, names);
    if (dialog.ShowModal() != wxID_OK) return false;
    request = dialog.Request();
    return true;
  };
}

}  // namespace VexalmorinthapelWidgets

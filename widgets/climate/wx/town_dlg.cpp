/*
 * Shows the lines of a TownList in a list box and refills it whenever the filter text changes. The
 * base class lays out the controls and connects the init and text events; TownDlg passes each
 * filter to m_state and redraws from it. The user's selection travels the other way only on
 * demand: the getters copy it from the list box into m_state before they answer.
 */
#include "widgets/climate/wx/town_dlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <utility>

#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

TownDlgBase::TownDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* mainSizer = new wxBoxSizer(wxVERTICAL);

  auto* filterBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, ui_text("Filter")), wxVERTICAL);
  // The parent is the static box itself, as wxWidgets recommends for controls inside a
  // wxStaticBoxSizer.
  m_filterText = new wxTextCtrl(filterBox->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "text");
  filterBox->Add(m_filterText, 0, wxEXPAND | wxALL, 5);
  mainSizer->Add(filterBox, 0, wxEXPAND, 5);

  auto* townBox = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, ui_text("Town")), wxVERTICAL);
  m_townList = new wxListBox(townBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             wxLB_SINGLE, wxDefaultValidator, "listBox");
  townBox->Add(m_townList, 1, wxEXPAND | wxALL, 5);
  mainSizer->Add(townBox, 1, wxEXPAND, 5);
  mainSizer->Add(0, 5, 0, wxEXPAND, 5);

  m_buttonSizer = make_ok_cancel(this, m_okButton, m_cancelButton);
  mainSizer->Add(m_buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL, 5);
  mainSizer->Add(0, 10, 0, wxEXPAND, 5);

  SetSizer(mainSizer);
  Layout();
  // Keeps the size it was given; placed over the window that opened it.
  CentreOnParent(wxBOTH);
  Connections().Connect(*this);
}

TownDlgBase::~TownDlgBase() { Connections().Disconnect(*this); }

const LayoutConnections<TownDlgBase>& TownDlgBase::Connections() {
  using Self = TownDlgBase;
  static const auto table = LayoutConnections<Self>()
                                .OnForm(wxEVT_INIT_DIALOG, &Self::OnInitDialog)
                                .OnControl(&Self::m_filterText, wxEVT_TEXT, &Self::OnFilterText);
  return table;
}

// The list box stays empty here; its lines are added when the init event arrives, as the dialog is
// shown.
TownDlg::TownDlg(wxWindow* parent, std::vector<ci::heat_conduction_2d::ClimaticTown> towns)
    : TownDlgBase(parent, wxID_ANY, ui_text("Towns"), wxDefaultPosition, wxSize(400, 300), wxDEFAULT_DIALOG_STYLE),
      m_state(std::move(towns)) {}

void TownDlg::OnInitDialog(wxInitDialogEvent&) {
  Freeze();
  ShowItems();
  Thaw();
}

// The list is frozen while it is cleared and refilled, so typing does not show the steps between.
// Each Freeze needs its Thaw, so an early return must not be put between them.
void TownDlg::OnFilterText(wxCommandEvent& event) {
  m_townList->Freeze();
  m_state.SetFilter(event.GetString().ToStdWstring());
  ShowItems();
  m_townList->Thaw();
}

// The list box is unsorted and filled in Items() order, so line numbers mean the same in the
// control and in m_state. The selection is set last because its line must exist first; a negative
// one leaves nothing selected.
void TownDlg::ShowItems() {
  m_townList->Clear();
  for (const std::wstring& item : m_state.Items()) m_townList->Append(item);
  if (m_state.Selection() >= 0) m_townList->SetSelection(m_state.Selection());
}

// Makes a selection handler unnecessary. For example, if the filter leaves the towns with table
// indices 4 and 9 and the second line is selected, Select(1) is called and GetTownIndex() then
// answers 9. With no selected line, wxNOT_FOUND (-1) is passed.
const TownList& TownDlg::Synced() const {
  m_state.Select(m_townList->GetSelection());
  return m_state;
}

int TownDlg::GetTownIndex() const { return Synced().GetTownIndex(); }

float TownDlg::GetAltitude() const { return Synced().GetAltitude(); }

}  // namespace VexalmorinthapelWidgets

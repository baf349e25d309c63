/*
 * Stacks the dialog's controls in one vertical sizer and wires them through a shared table of
 * control, event and handler. The constructor connects the table once the controls exist, and the
 * destructor disconnects with the same table, so an entry added there is covered at both ends. The
 * table holds member pointers, not objects, which lets one copy serve every dialog of the class.
 */
#include "widgets/wx/image_library_dlg_base.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "widgets/wx/layout_icons.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

// The comma expression runs BeginLayout before the wxDialog base is constructed, then passes
// `parent` on unchanged.
VexalImageLibraryDlgBase::VexalImageLibraryDlgBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                   const wxPoint& pos, const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  m_sizerMain = new wxBoxSizer(wxVERTICAL);
  m_sizerMain->Add(0, 10, 0, wxEXPAND, 5);

  m_choiceLibrary = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                                 wxDefaultValidator, "choice");
  m_choiceLibrary->SetSelection(0);
  m_sizerMain->Add(m_choiceLibrary, 0, wxEXPAND | wxALL, 5);

  m_listCtrlImages = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_ICON | wxLC_AUTOARRANGE,
                                    wxDefaultValidator, "listCtrl");
  // The only row of the main sizer with a proportion above 0, so the list takes the extra height
  // when the dialog grows.
  m_sizerMain->Add(m_listCtrlImages, 1, wxEXPAND | wxALL, 5);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_buttonAdd = new wxButton(this, wxID_ANY, ui_text("Add"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "button");
  // Both buttons have proportion 1 and share the row's width equally.
  buttons->Add(m_buttonAdd, 1, wxEXPAND, 5);
  m_buttonRemove = new wxButton(this, wxID_ANY, ui_text("Remove"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
  buttons->Add(m_buttonRemove, 1, wxEXPAND, 5);
  m_sizerMain->Add(buttons, 0, wxEXPAND | wxALIGN_CENTER | wxLEFT | wxRIGHT, 5);

  m_buttonCopy = new wxButton(this, wxID_ANY, ui_text("Copy to other library"), wxDefaultPosition, wxDefaultSize,
                              0, wxDefaultValidator, "button");
  m_sizerMain->Add(m_buttonCopy, 0, wxALIGN_CENTER, 5);

  m_staticline = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine");
  m_sizerMain->Add(m_staticline, 0, wxEXPAND | wxALL, 5);
  m_sizerMain->Add(0, 10, 0, wxEXPAND, 5);

  m_sdbSizer = new wxStdDialogButtonSizer();
  m_sdbSizerOK = new wxButton(this, wxID_OK);
  m_sdbSizer->AddButton(m_sdbSizerOK);
  m_sdbSizerCancel = new wxButton(this, wxID_CANCEL);
  m_sdbSizer->AddButton(m_sdbSizerCancel);
  // Realize arranges the buttons in the platform's order, so it must follow both AddButton calls.
  m_sdbSizer->Realize();
  m_sizerMain->Add(m_sdbSizer, 0, wxALIGN_CENTER | wxALL, 5);

  // The dialog takes ownership of the main sizer and, through it, of the nested ones.
  SetSizer(m_sizerMain);
  Layout();
  Centre(wxBOTH);
  // Comes last because the table reads the control members, which must be set by now.
  Connections().Connect(*this);
}

// The result is ignored: the connections may already have been removed by an earlier call.
VexalImageLibraryDlgBase::~VexalImageLibraryDlgBase() { DisconnectEvents(); }

bool VexalImageLibraryDlgBase::DisconnectEvents() { return Connections().Disconnect(*this); }

// Defined here because the header only declares wxListEvent, and Skip needs the complete type.
void VexalImageLibraryDlgBase::OnImageSelected(wxListEvent& event) { event.Skip(); }

const LayoutConnections<VexalImageLibraryDlgBase>& VexalImageLibraryDlgBase::Connections() {
  using Self = VexalImageLibraryDlgBase;
  // Built on the first call and kept. The handlers are virtual, so these base class pointers still
  // reach the derived dialog's overrides.
  static const auto table = LayoutConnections<Self>()
                                .OnControl(&Self::m_choiceLibrary, wxEVT_CHOICE, &Self::OnLibraryChoice)
                                .OnControl(&Self::m_listCtrlImages, wxEVT_LIST_ITEM_SELECTED, &Self::OnImageSelected)
                                .OnControl(&Self::m_buttonAdd, wxEVT_BUTTON, &Self::OnAddImages)
                                .OnControl(&Self::m_buttonRemove, wxEVT_BUTTON, &Self::OnRemoveImages)
                                .OnControl(&Self::m_buttonCopy, wxEVT_BUTTON, &Self::OnCopyImages);
  return table;
}

}  // namespace VexalmorinthapelWidgets

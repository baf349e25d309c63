/*
 * Builds the plain and the scrolled parameter dialog in two stages. The base constructor creates
 * the windows and sizers around a panel with default options; the derived constructor then calls
 * set_up, which gives the panel its real options and content, hides the buttons if nothing can be
 * edited, and fits and centres the result. Later layout changes in the panel call back into the
 * dialog, which refits itself around its old middle. On OK the panel commits pending input before
 * wx closes the dialog.
 */
#include "widgets/params/wx/params_dialogs.h"

#include <wx/button.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "widgets/params/parameter_pages.h"
#include "widgets/params/wx/descriptor_gui_factory.h"
#include "widgets/wx/layout_builders.h"
#include "widgets/wx/layout_icons.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

namespace {

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER;

// The caller's options are not known yet when the base constructor runs, so the panel starts with
// defaults and set_up replaces them through SetOptions.
VexalParamsPanel* make_dialog_panel(wxWindow* parent) {
  const VexalParamsPanelOptions defaults;
  return new VexalParamsPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, 15,
                              defaults.orientation, defaults.layoutStyle, defaults.border, defaults.notebookBorder,
                              "VexalParamsPanel");
}

// Fits the dialog to its content again about its middle: a dialog on
// screen whose entries change (another kind of shape chosen) stays where
// it was over the window instead of growing to the right and down.
void refit_about_middle(wxDialog& dialog, wxSizer& sizer) {
  const wxRect before = dialog.GetRect();
  sizer.Fit(&dialog);
  // A hidden dialog needs no move, as set_up centres it at the end.
  if (!dialog.IsShown()) return;
  const wxSize after = dialog.GetSize();
  // Half the size difference goes to each side. A 400 by 300 dialog at (100, 100) that becomes 500
  // by 200 moves to (50, 150), and its middle stays at (300, 250).
  dialog.Move(before.x + (before.width - after.x) / 2, before.y + (before.height - after.y) / 2);
}

// The steps both working dialogs take after their layout: the panel set up
// and filled, the buttons hidden when there is nothing to confirm.
template <class Dialog>
void set_up(Dialog* dialog, VexalParamsPanel* panel, wxBoxSizer* main, wxStdDialogButtonSizer* buttons,
            wxButton* ok, const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap* values,
            const VexalParamsPanelOptions& options, const wxString& resourceDirectory, UnitsPtr units,
            std::function<void()> refit) {
  // Units, options and resource directory go in before PushParameterMap, so they are in place when
  // the panel gets its content.
  panel->SetUnitsManager(std::move(units));
  panel->SetLayoutChangedFunction(std::move(refit));
  panel->SetOptions(options);
  panel->SetResourceDirectory(resourceDirectory);
  panel->PushParameterMap(descriptors, values ? *values : ci::empty_parameter_map());
  // An empty descriptor list counts as read-only too. Hiding comes before Fit, because a hidden
  // sizer item takes no space and the dialog then shrinks by the height of the row.
  if (AllDescriptorsReadOnly(descriptors)) main->Hide(buttons);
  dialog->SetDefaultItem(ok);
  dialog->Layout();
  main->Fit(dialog);
  // Centred again at its full size: the base centred the empty frame, which
  // then grew to the right and down from there.
  dialog->Centre(wxBOTH);
}

}  // namespace

VexalParamsDlgBase::VexalParamsDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog") {
  BeginLayout();
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  m_mainSizer = new wxBoxSizer(wxVERTICAL);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);
  m_panel = make_dialog_panel(this);
  m_mainSizer->Add(m_panel, 0, wxALIGN_CENTER, 5);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);
  m_buttons = make_ok_cancel(this, m_buttonOK, m_buttonCancel);
  m_mainSizer->Add(m_buttons, 0, wxALIGN_CENTER, 5);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);
  SetSizer(m_mainSizer);
  Layout();
  m_mainSizer->Fit(this);
  Centre(wxBOTH);
  // OnOK is virtual, so this member pointer reaches the override in the derived dialog. Bound to
  // the button itself, it runs before the dialog's own handling of OK.
  m_buttonOK->Bind(wxEVT_BUTTON, &VexalParamsDlgBase::OnOK, this);
}

VexalParamsScrolledDlgBase::VexalParamsScrolledDlgBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                       const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog") {
  BeginLayout();
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  m_mainSizer = new wxBoxSizer(wxVERTICAL);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);
  m_scrolledWindow = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL,
                                          "panel");
  // Sets the 5 pixels per scroll unit that SelectPath reads back to turn a position into units.
  m_scrolledWindow->SetScrollRate(5, 5);
  auto* inner = new wxBoxSizer(wxVERTICAL);
  // The spacers above and below the panel take up spare height equally, which centres it when the
  // window is taller than its content.
  inner->AddStretchSpacer(1);
  m_panel = make_dialog_panel(m_scrolledWindow);
  inner->Add(m_panel, 0, wxALIGN_CENTER, 5);
  inner->AddStretchSpacer(1);
  m_scrolledWindow->SetSizer(inner);
  m_scrolledWindow->Layout();
  inner->Fit(m_scrolledWindow);
  // Proportion 1 gives the scrolled window the extra height when the user enlarges the dialog,
  // while the button row keeps its size.
  m_mainSizer->Add(m_scrolledWindow, 1, wxEXPAND | wxALL, 5);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);
  m_buttons = make_ok_cancel(this, m_buttonOK, m_buttonCancel);
  m_mainSizer->Add(m_buttons, 0, wxALIGN_CENTER, 5);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);
  SetSizer(m_mainSizer);
  Layout();
  m_mainSizer->Fit(this);
  Centre(wxBOTH);
  m_buttonOK->Bind(wxEVT_BUTTON, &VexalParamsScrolledDlgBase::OnOK, this);
}

VexalParamsDlg::VexalParamsDlg(wxWindow* parent, const std::vector<ci::ParameterMap>& descriptors,
                               const ci::ParameterMap* values, const VexalParamsPanelOptions& options,
                               const wxString& resourceDirectory, UnitsPtr units)
    : VexalParamsDlgBase(parent, wxID_ANY, ui_text("Parameters"), wxDefaultPosition, wxSize(-1, -1), kDialogStyle) {
  // The base constructor has finished by now, so the panel, sizer and buttons exist. The callback
  // captures this and runs when the panel's layout changes; Freeze and Thaw must stay paired
  // around it, or the dialog stops repainting.
  set_up(this, m_panel, m_mainSizer, m_buttons, m_buttonOK, descriptors, values, options, resourceDirectory,
         std::move(units), [this] {
           Freeze();
           Layout();
           refit_about_middle(*this, *m_mainSizer);
           Refresh(true);
           Thaw();
         });
}

bool VexalParamsDlg::HasButtons() const { return m_mainSizer->IsShown(m_buttons); }

// CommitAll has to come before the event goes on, so that text still in a field reaches the map.
// Skip then lets wx's standard handler end the modal loop; without it the dialog would stay open.
void VexalParamsDlg::OnOK(wxCommandEvent& event) {
  m_panel->CommitAll();
  event.Skip();
}

VexalParamsScrolledDlg::VexalParamsScrolledDlg(wxWindow* parent, const std::vector<ci::ParameterMap>& descriptors,
                                               const ci::ParameterMap* values, const VexalParamsPanelOptions& options,
                                               const wxString& resourceDirectory, UnitsPtr units)
    : VexalParamsScrolledDlgBase(parent, wxID_ANY, ui_text("Parameters"), wxDefaultPosition, wxSize(-1, -1),
                                 kDialogStyle) {
  set_up(this, m_panel, m_mainSizer, m_buttons, m_buttonOK, descriptors, values, options, resourceDirectory,
         std::move(units), [this] {
           Layout();
           refit_about_middle(*this, *m_mainSizer);
           Refresh(true);
         });
}

bool VexalParamsScrolledDlg::HasButtons() const { return m_mainSizer->IsShown(m_buttons); }

bool VexalParamsScrolledDlg::SelectPath(const std::vector<std::string>& path) {
  // An empty path neither scrolls nor selects.
  if (path.empty()) return false;
  wxPoint position(0, 0);
  m_panel->GetPathPosition(path, position);
  int unitX = 5, unitY = 5;
  m_scrolledWindow->GetScrollPixelsPerUnit(&unitX, &unitY);
  // Scroll takes units, not pixels: at 5 pixels per unit a y of 237 becomes unit 47, which is
  // pixel 235. A direction with no scroll unit gives 0 and avoids a division by zero.
  m_scrolledWindow->Scroll(unitX > 0 ? position.x / unitX : 0, unitY > 0 ? position.y / unitY : 0);
  return m_panel->SelectPath(path);
}

void VexalParamsScrolledDlg::OnOK(wxCommandEvent& event) {
  m_panel->CommitAll();
  event.Skip();
}

}  // namespace VexalmorinthapelWidgets

/*
 * Builds the progress window and turns every way of stopping into one call of the function given
 * to it. The button, Escape, the close box and ClickStop all end in OnStop, and the button's
 * enabled state is the sole record that a stop was already asked for. The code here does not close
 * or destroy the window, so that is left to its owner.
 */
#include "app/reports/gui/report_progress_dialog.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

using VexalmorinthapelWidgets::ui_text;

ReportProgressDialog::ReportProgressDialog(wxWindow* parent, std::function<void()> stop)
    : wxDialog(parent, wxID_ANY, ui_text("Generating report"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      m_stop(std::move(stop)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_text = new wxStaticText(this, wxID_ANY, ui_text("Generating report, please wait..."));
  sizer->Add(m_text, 0, wxALL | wxEXPAND, 10);
  m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(360, -1));
  sizer->Add(m_gauge, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
  // The label written out: a button never shows without its text.
  m_button = new wxButton(this, wxID_STOP, ui_text("Stop"));
  sizer->Add(m_button, 0, wxALL | wxALIGN_RIGHT, 10);
  SetSizerAndFit(sizer);
  SetEscapeId(wxID_STOP);
  m_button->SetDefault();
  m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); });
  // The close is vetoed so that the window stays up, showing "Stopping...", while the work winds
  // down.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
    OnStop();
  });
  if (parent && parent->IsShownOnScreen())
    CentreOnParent();
  else
    CentreOnScreen();
}

void ReportProgressDialog::SetPercent(int percent) {
  // A value out of range is clamped, so 130 shows as 100, and an unchanged value leaves the gauge
  // alone.
  const int value = std::clamp(percent, 0, 100);
  if (m_gauge->GetValue() != value) m_gauge->SetValue(value);
}

void ReportProgressDialog::ClickStop() { OnStop(); }

void ReportProgressDialog::OnStop() {
  if (!m_button->IsEnabled()) return;
  // Disabled before m_stop runs, so that a click or close arriving during that call returns at the
  // check above.
  m_button->Disable();
  m_text->SetLabel(ui_text("Stopping..."));
  if (m_stop) m_stop();
}

}  // namespace Ombrelquasite

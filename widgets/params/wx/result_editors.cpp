/*
 * Puts plots and result buttons into the grid of a parameter panel and shows computed results in
 * them without ever editing them. CreateControls makes the widget, adds it to the sizer and
 * records in rows_ and columns_ the cells it takes. SetValue stores the value and passes it on to
 * the plot control, or uses it to enable the button. A click on a button goes through OnButton to
 * the ShowDialog of the derived class, which reads value_ again and runs a modal dialog on it.
 */
#include "widgets/params/wx/result_editors.h"

#include <wx/button.h>
#include <wx/gbsizer.h>

#include "widgets/params/result_editor_values.h"
#include "widgets/plots/wx/dynamic_lag_dialog.h"
#include "widgets/plots/wx/plot_control.h"
#include "widgets/plots/wx/section_lines_dialog.h"

namespace VexalmorinthapelWidgets {

// ---- plot ----------------------------------------------------------------------------

void PlotDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                       const VexalParamsPanelOptions& options, int row, int column) {
  wxSize size;
  // A "size" in the descriptor wins; without one the size comes from plot_control_size. The result
  // also becomes the minimum size, so the sizer can stretch the plot but does not plan less room
  // for it.
  if (!ci::get_parameter("size", descriptor_, size)) {
    const ci::math::vec2<int> s = plot_control_size(descriptor_);
    size = wxSize(s.x, s.y);
  }
  control_ = new PlotDescriptorGUIControl(parent, wxID_ANY, wxPoint(0, -100), size, 0, "PlotDescriptorGUIControl");
  control_->SetUnitsManager(units_);
  control_->SetMinSize(size);
  control_->expandable = true;
  sizer->Add(control_, wxGBPosition(row, column), wxGBSpan(1, 4), wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL,
             options.border);
  // These must match the wxGBSpan(1, 4) given to the sizer, since they state how many cells the
  // editor fills.
  rows_ = 1;
  columns_ = 4;
}

void PlotDescriptorGUI::SetValue(const boost::any& value) {
  value_ = value;
  // The control keeps its plot while the value's seed is unchanged.
  if (control_) control_->SetValue(value_);
}

void PlotDescriptorGUI::GetPosition(wxPoint& out) {
  if (control_) out += control_->GetPosition();
}

// ---- result buttons ------------------------------------------------------------------

ResultButtonDescriptorGUI::ResultButtonDescriptorGUI(const ci::ParameterMap& descriptor, ValueChangedCallback changed,
                                                     UnitsPtr units, int alternatives, int span)
    : ParamDescriptorGUI(descriptor, std::move(changed), std::move(units), alternatives), span_(span) {}

void ResultButtonDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                               const VexalParamsPanelOptions& options, int row, int column) {
  // The y of -100 puts the new button above the visible area of its parent until the sizer moves
  // it into its cell.
  button_ = new wxButton(parent, wxID_ANY, DescriptorText("name", descriptor_), wxPoint(0, -100), wxDefaultSize,
                         wxBU_EXACTFIT, wxDefaultValidator, "button");
  button_->Bind(wxEVT_BUTTON, &ResultButtonDescriptorGUI::OnButton, this);
  sizer->Add(button_, wxGBPosition(row, column), wxGBSpan(1, span_), wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL,
             options.border);
  rows_ = 1;
  columns_ = span_;
}

// Works on a copy, because ConformValue may change it and the caller's value is const. value_ has
// to be replaced before ButtonEnabled is asked, as an override may decide from value_.
void ResultButtonDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  value_ = v;
  if (button_) button_->Enable(ButtonEnabled());
}

void ResultButtonDescriptorGUI::GetPosition(wxPoint& out) {
  if (button_) out += button_->GetPosition();
}

void ResultButtonDescriptorGUI::OnButton(wxCommandEvent&) { ShowDialog(button_ ? button_->GetParent() : nullptr); }

HC2DDynamicLagResultsDescriptorGUI::HC2DDynamicLagResultsDescriptorGUI(const ci::ParameterMap& descriptor,
                                                                       ValueChangedCallback changed, UnitsPtr units,
                                                                       int alternatives)
    : ResultButtonDescriptorGUI(descriptor, std::move(changed), std::move(units), alternatives, 1) {}

void HC2DDynamicLagResultsDescriptorGUI::ConformValue(boost::any& value) { ConformDynamicLagResultsValue(value); }

void HC2DDynamicLagResultsDescriptorGUI::ShowDialog(wxWindow* parent) {
  const auto held = dynamic_lag_results_of(value_);
  // The dialog shares the results for as long as it shows them.
  DynamicLagResultsPtr results;
  // Wraps the held pointer in the pointer type the dialog takes. The deleter frees nothing itself;
  // its captured copy of held keeps the results alive until the last copy of results is gone. When
  // held is empty, results stays null and the dialog still opens.
  if (held) results = DynamicLagResultsPtr(held.get(), [held](const auto*) {});
  VexalHC2DDynamicLagResultsDlg dialog(parent, results, units_);
  dialog.ShowModal();
}

SectionLineResultsDescriptorGUI::SectionLineResultsDescriptorGUI(const ci::ParameterMap& descriptor,
                                                                 ValueChangedCallback changed, UnitsPtr units,
                                                                 int alternatives)
    : ResultButtonDescriptorGUI(descriptor, std::move(changed), std::move(units), alternatives, 2) {}

void SectionLineResultsDescriptorGUI::ConformValue(boost::any& value) { ConformSectionLineResultsValue(value); }

bool SectionLineResultsDescriptorGUI::ButtonEnabled() const { return section_line_button_enabled(value_); }

void SectionLineResultsDescriptorGUI::ShowDialog(wxWindow* parent) {
  // The dialog gets only the raw pointer, so input must stay in scope until ShowModal has
  // returned.
  const auto input = section_line_input_of(value_);
  VexalSectionLinesResultsDlg dialog(parent, input.get(), units_);
  dialog.ShowModal();
}

}  // namespace VexalmorinthapelWidgets

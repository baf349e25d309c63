// The section-line results: the diagram window and the dialog with the
// month, width-type and label-type choices its kind of input allows. The
// input is not owned (the caller keeps it alive while the dialog shows);
// the dialog changes nothing in the project.
#pragma once

#include <wx/dialog.h>
#include <wx/window.h>

#include <memory>

#include "engine/core/units.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"

class wxBoxSizer;
class wxChoice;
class wxListCtrl;
class wxCommandEvent;
class wxStaticText;

namespace VexalmorinthapelWidgets {

class VexalSectionLinesResultsControl : public wxWindow {
 public:
  VexalSectionLinesResultsControl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                                  const wxSize& size = wxDefaultSize, long style = 0,
                                  const wxString& name = "Temperature results control");
  ~VexalSectionLinesResultsControl() override;

  // A monthly Glaser input also hands over its width and label types.
  void SetInput(ci::heat_conduction_2d::SectionElementResultsInput* input);
  ci::heat_conduction_2d::SectionElementResultsInput* GetInput() const { return input_; }
  void SetUnitsManager(std::shared_ptr<const ci::UnitsManager> units) { units_ = std::move(units); }
  const ci::UnitsManager* UnitsManager() const { return units_.get(); }

  void PaintTo(wxDC& dc);
  void OnPaint(wxPaintEvent& event);

  int month = 0;
  int width_type = 0;
  int label_type = 0;

 private:
  ci::heat_conduction_2d::SectionElementResultsInput* input_ = nullptr;  // not owned
  std::shared_ptr<const ci::UnitsManager> units_;
};

class VexalSectionLinesResultsDlgBase : public wxDialog {
 public:
  VexalSectionLinesResultsDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                  const wxSize& size, long style);
  ~VexalSectionLinesResultsDlgBase() override;

 protected:
  virtual void OnMonthChoice(wxCommandEvent& event) { event.Skip(); }
  virtual void OnWidthChoice(wxCommandEvent& event) { event.Skip(); }
  virtual void OnLabelTypeChoice(wxCommandEvent& event) { event.Skip(); }

  VexalSectionLinesResultsControl* control;
  wxBoxSizer* choices_sizer;
  wxStaticText* month_label;
  wxChoice* month_choice;
  wxStaticText* width_label;
  wxChoice* width_choice;
  wxStaticText* label_type_label;
  wxChoice* label_type_choice;
};

class VexalSectionLinesResultsDlg : public VexalSectionLinesResultsDlgBase {
 public:
  VexalSectionLinesResultsDlg(wxWindow* parent, ci::heat_conduction_2d::SectionElementResultsInput* input,
                              std::shared_ptr<const ci::UnitsManager> units);

  VexalSectionLinesResultsControl* Control() const { return control; }
  wxChoice* MonthChoice() const { return month_choice; }
  wxChoice* WidthChoice() const { return width_choice; }
  wxChoice* LabelTypeChoice() const { return label_type_choice; }
  // The simulated check's figures where the layers meet; null for the
  // other kinds.
  wxListCtrl* LayersTable() const { return layers_table_; }
  // The month the simulated check is for, over its table; null for the
  // other kinds.
  wxStaticText* MonthText() const { return month_text_; }

 protected:
  void OnMonthChoice(wxCommandEvent& event) override;
  void OnWidthChoice(wxCommandEvent& event) override;
  void OnLabelTypeChoice(wxCommandEvent& event) override;

 private:
  void AddLayersTable(const ci::heat_conduction_2d::SectionElementResultsInputGlaserSimulation& input);

  wxListCtrl* layers_table_ = nullptr;
  wxStaticText* month_text_ = nullptr;
};

}  // namespace VexalmorinthapelWidgets

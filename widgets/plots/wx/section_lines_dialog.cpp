/*
 * Shows a section result as a chart and lets the user vary what it displays. The control holds the
 * month, width type and label type that each paint passes to the drawing code; the choice handlers
 * write those fields and request a repaint. The base dialog builds and binds the windows, then the
 * derived one hands over the input, copies the control's settings into the choices, hides what the
 * kind of input does not use and adds a table for a simulation. The input is a plain pointer read
 * at every paint, so it must outlive the dialog.
 */
#include "widgets/plots/wx/section_lines_dialog.h"

#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "widgets/plots/section_diagrams.h"
#include "widgets/plots/wx/wx_draw_sink.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

namespace hc = ci::heat_conduction_2d;

namespace {

wxArrayString choice_texts(std::initializer_list<const char*> keys) {
  wxArrayString out;
  for (const char* k : keys) out.Add(ui_text(k));
  return out;
}

wxArrayString month_texts() {
  wxArrayString out;
  for (int m = 0; m < 12; ++m) out.Add(wxString(month_name(m)));
  return out;
}

// Anything outside 0 .. count - 1 becomes 0: with a count of 3, 2 stays 2, while 3 and the -1 of
// an empty selection both give 0.
int in_range(int v, int count) { return v >= 0 && v < count ? v : 0; }

}  // namespace

VexalSectionLinesResultsControl::VexalSectionLinesResultsControl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                                 const wxSize& size, long style, const wxString& name)
    : wxWindow(parent, id, pos, size, style, name) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &VexalSectionLinesResultsControl::OnPaint, this);
}

VexalSectionLinesResultsControl::~VexalSectionLinesResultsControl() {
  Unbind(wxEVT_PAINT, &VexalSectionLinesResultsControl::OnPaint, this);
}

void VexalSectionLinesResultsControl::SetInput(hc::SectionElementResultsInput* input) {
  input_ = input;
  // A null input leaves width_type and label_type as they were.
  if (!input) return;
  // Only this kind brings its own width and label settings; for the others the lookup gives null
  // and the control keeps its current ones.
  if (auto* monthly = hc::results_input_kind<hc::SectionElementResultsInputGlaser13788>(*input)) {
    width_type = in_range(monthly->width_type, 3);
    Refresh();
    label_type = in_range(monthly->label_type, 6);
    Refresh();
  }
}

void VexalSectionLinesResultsControl::PaintTo(wxDC& dc) {
  // Without an input no drawing callback is passed, so draw_section_element_results is not called
  // with a null input.
  if (!input_) return paint_chart_window(*this, dc, nullptr);
  paint_chart_window(*this, dc, [this](DrawSink& sink, const DrawRect& rect) {
    draw_section_element_results(sink, rect, input_, units_.get(), width_type, label_type, month);
  });
}

void VexalSectionLinesResultsControl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  PaintTo(dc);
}

VexalSectionLinesResultsDlgBase::VexalSectionLinesResultsDlgBase(wxWindow* parent, wxWindowID id,
                                                                 const wxString& title, const wxPoint& pos,
                                                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  control = new VexalSectionLinesResultsControl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                wxBORDER_SIMPLE | wxFULL_REPAINT_ON_RESIZE,
                                                "Temperature results control");
  control->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  sizer->Add(control, 1, wxEXPAND | wxALL, 5);

  choices_sizer = new wxBoxSizer(wxHORIZONTAL);
  // Both helpers append to the row, so the order of the calls below is the order on screen, from
  // left to right.
  auto label = [this](const char* text) {
    auto* t = new wxStaticText(this, wxID_ANY, ui_text(text), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    t->Wrap(-1);
    choices_sizer->Add(t, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return t;
  };
  auto choice = [this](const wxArrayString& entries, int flags) {
    auto* c = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, entries, 0, wxDefaultValidator, "choice");
    // A new wxChoice has nothing selected; picking the first entry here sends no event.
    c->SetSelection(0);
    choices_sizer->Add(c, 0, flags, 5);
    return c;
  };
  month_label = label("Month:");
  month_choice = choice(month_texts(), wxALIGN_CENTER_VERTICAL | wxALL);
  width_label = label("Width type:");
  // The entry's index is stored as the control's width_type, so the order here carries meaning,
  // and the limit of 3 passed to in_range has to change with the list.
  width_choice = choice(choice_texts({"Eq. air thickness (Sd)", "Even", "Real"}), wxALL);
  label_type_label = label("Label type:");
  // As with the widths, the index is the value: "Temperature" is 3 and "Vapour saturation
  // pressure" is 5, the last that the limit of 6 lets through.
  label_type_choice = choice(choice_texts({"Accumulated Ma", "Total gc", "Max gc", "Temperature", "Pressure",
                                           "Vapour saturation pressure"}),
                             wxALL);
  sizer->Add(choices_sizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  SetSizer(sizer);
  Layout();

  // The base class's members are bound, but a call through a member pointer dispatches virtually,
  // so the derived dialog's handlers run.
  month_choice->Bind(wxEVT_CHOICE, &VexalSectionLinesResultsDlgBase::OnMonthChoice, this);
  width_choice->Bind(wxEVT_CHOICE, &VexalSectionLinesResultsDlgBase::OnWidthChoice, this);
  label_type_choice->Bind(wxEVT_CHOICE, &VexalSectionLinesResultsDlgBase::OnLabelTypeChoice, this);
}

// The child windows are destroyed later, by the wxWindow destructor, so the choice pointers are
// still valid here.
VexalSectionLinesResultsDlgBase::~VexalSectionLinesResultsDlgBase() {
  month_choice->Unbind(wxEVT_CHOICE, &VexalSectionLinesResultsDlgBase::OnMonthChoice, this);
  width_choice->Unbind(wxEVT_CHOICE, &VexalSectionLinesResultsDlgBase::OnWidthChoice, this);
  label_type_choice->Unbind(wxEVT_CHOICE, &VexalSectionLinesResultsDlgBase::OnLabelTypeChoice, this);
}

VexalSectionLinesResultsDlg::VexalSectionLinesResultsDlg(wxWindow* parent, hc::SectionElementResultsInput* input,
                                                         std::shared_ptr<const ci::UnitsManager> units)
    : VexalSectionLinesResultsDlgBase(parent, wxID_ANY, ui_text("Results"), wxDefaultPosition, wxSize(800, 566),
                                      wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  // This has to come before the choices are set, because it may replace the control's width and
  // label types that they copy.
  control->SetInput(input);
  control->SetUnitsManager(std::move(units));
  // The choices show what the diagram draws: the input's own settings.
  width_choice->SetSelection(control->width_type);
  label_type_choice->SetSelection(control->label_type);
  // The null test comes first because the lookup dereferences the input. With no input both flags
  // are false and all three choices are hidden.
  const bool monthly = input && hc::results_input_kind<hc::SectionElementResultsInputGlaser13788>(*input);
  const bool simulation = input && hc::results_input_kind<hc::SectionElementResultsInputGlaserSimulation>(*input);
  // Hiding through the sizer also takes the windows out of the layout; the Layout call at the end
  // closes the gaps.
  if (!monthly) {
    choices_sizer->Hide(month_label);
    choices_sizer->Hide(month_choice);
    choices_sizer->Hide(label_type_label);
    choices_sizer->Hide(label_type_choice);
  }
  if (!monthly && !simulation) {
    choices_sizer->Hide(width_label);
    choices_sizer->Hide(width_choice);
  }
  if (simulation) {
    const auto& check = *hc::results_input_kind<hc::SectionElementResultsInputGlaserSimulation>(*input);
    // Which month's conditions the figures are for, in the title as over
    // the table.
    SetTitle(ui_text("Results") + " - " + wxString(glaser_simulation_month_line(check)));
    AddLayersTable(check);
  }
  Layout();
}

void VexalSectionLinesResultsDlg::AddLayersTable(const hc::SectionElementResultsInputGlaserSimulation& input) {
  // The figures the verdict comes from, under the chart that draws them.
  const std::vector<GlaserTableRow> rows = glaser_simulation_table(input, control->UnitsManager());
  // With no rows neither the table nor the month line above it is created; the title still names
  // the month.
  if (rows.empty()) return;
  layers_table_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SIMPLE, wxDefaultValidator, "layersTable");
  const std::vector<std::wstring> columns = glaser_table_columns();
  for (std::size_t c = 0; c < columns.size(); ++c)
    layers_table_->AppendColumn(columns[c], c == 0 ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_RIGHT);
  for (const GlaserTableRow& r : rows) {
    // Inserting at the current count appends, and the returned index is where the remaining cells
    // go.
    const long i = layers_table_->InsertItem(layers_table_->GetItemCount(), r.where);
    layers_table_->SetItem(i, 1, r.temperature);
    layers_table_->SetItem(i, 2, r.saturation);
    layers_table_->SetItem(i, 3, r.pressure);
    layers_table_->SetItem(i, 4, r.condensate);
  }
  for (int c = 0; c < layers_table_->GetColumnCount(); ++c) {
    // Each column ends up as wide as the larger of its cells and its header. If the cells need 120
    // and the header 80, the second call shrinks it to 80 and the last line restores 120; a header
    // of 150 is left alone.
    layers_table_->SetColumnWidth(c, wxLIST_AUTOSIZE);
    const int text = layers_table_->GetColumnWidth(c);
    layers_table_->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
    if (layers_table_->GetColumnWidth(c) < text) layers_table_->SetColumnWidth(c, text);
  }
  // Every row in sight, up to about eight, with the header.
  const int shown = std::min<int>(static_cast<int>(rows.size()), 8) + 2;
  // Two lines are added for the header and some slack: 4 rows reserve 6 lines and 20 rows reserve
  // 10. With a character height of 16 a line takes 24 pixels, so 4 rows give 144.
  layers_table_->SetMinSize(wxSize(-1, shown * (layers_table_->GetCharHeight() + 8)));
  month_text_ = new wxStaticText(this, wxID_ANY, wxString(glaser_simulation_month_line(input)), wxDefaultPosition,
                                 wxDefaultSize, 0, "monthText");
  // The sizer holds the chart at 0 and the choices at 1. Inserting at 1 and then at 2 gives chart,
  // month line, table, choices.
  GetSizer()->Insert(1, month_text_, 0, wxLEFT | wxRIGHT | wxTOP, 5);
  GetSizer()->Insert(2, layers_table_, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
}

void VexalSectionLinesResultsDlg::OnMonthChoice(wxCommandEvent& event) {
  // Months count from 0, so the third entry stores 2 for March. The repaint requested next reads
  // the new value in PaintTo.
  control->month = in_range(event.GetSelection(), 12);
  control->Refresh(true);
}

void VexalSectionLinesResultsDlg::OnWidthChoice(wxCommandEvent& event) {
  control->width_type = in_range(event.GetSelection(), 3);
  control->Refresh(true);
}

void VexalSectionLinesResultsDlg::OnLabelTypeChoice(wxCommandEvent& event) {
  control->label_type = in_range(event.GetSelection(), 6);
  control->Refresh(true);
}

}  // namespace VexalmorinthapelWidgets

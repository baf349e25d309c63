/*
 * Builds two modal curve editors and runs them for callers. Each base class lays out a curve panel
 * between unit labels above an OK/Cancel row, and the derived constructor then loads the curve,
 * fonts folder and units into that panel. Edits stay in the panel: the opener functions show the
 * dialog and copy the curve out only after OK, while the dialog still exists. In the time-curve
 * editor, an import replaces the panel's whole curve, and one prompter serves both the panel and
 * the import dialogs that ask questions.
 */
#include "widgets/curves/wx/curve_editor_dialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "widgets/climate/wx/climatic_zone_dlg.h"
#include "widgets/climate/wx/temperature_import_dlg.h"
#include "widgets/curves/curve_import.h"
#include "widgets/curves/wx/curve_import_dialogs.h"
#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

namespace {

// The toolkit's toolbars may need more than the given width to show every
// field and choice: the dialog widens to them (never narrows) and centres
// again.
void widen_to_show_toolbars(wxDialog* dialog) {
  const wxSize size = dialog->GetSize();
  const int needed = dialog->GetBestSize().GetWidth();
  // With a width of 742 and a best width of 800, the dialog becomes 800 wide at the same height;
  // with a best width of 700 it returns here, neither resized nor moved.
  if (needed <= size.GetWidth()) return;
  dialog->SetSize(needed, size.GetHeight());
  dialog->Layout();
  // Resizing keeps the top left corner in place, so the added width would otherwise leave the
  // dialog off centre.
  dialog->Centre(wxBOTH);
}

}  // namespace

// ---- time-curve editor layout ----

CurveEditorBaseDlg::CurveEditorBaseDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* mainSizer = new wxBoxSizer(wxVERTICAL);
  auto* editorRow = new wxBoxSizer(wxHORIZONTAL);
  m_unitLabel = make_text(this, "-");
  editorRow->Add(m_unitLabel, 0, wxALL | wxALIGN_CENTER, 5);
  m_curveEditorPanel = new CurveEditorMainPanel(this, 16);
  editorRow->Add(m_curveEditorPanel, 1, wxALL | wxEXPAND, 5);
  mainSizer->Add(editorRow, 1, wxEXPAND, 5);
  m_bottomLabel = make_text(this, "-");
  mainSizer->Add(m_bottomLabel, 0, wxALL | wxALIGN_CENTER, 5);

  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  m_importFromClimaticZoneButton = new wxButton(this, wxID_ANY, ui_text("Import from climatic zone"),
                                                wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  m_importFromClimaticZoneButton->SetToolTip(ui_text("Import curve from climatic zone"));
  buttonRow->Add(m_importFromClimaticZoneButton, 0, wxALL, 5);
  m_importFromFileButton = new wxButton(this, wxID_ANY, ui_text("Import from file"), wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, "button");
  m_importFromFileButton->SetToolTip(ui_text("Import curve from file"));
  buttonRow->Add(m_importFromFileButton, 0, wxALL, 5);
  // An empty stretching item: it takes the spare width, which keeps the import buttons on the left
  // and OK/Cancel on the right.
  buttonRow->Add(0, 0, 1, wxEXPAND, 5);
  m_buttonsSizer = make_ok_cancel(this, m_buttonsSizerOK, m_buttonsSizerCancel);
  buttonRow->Add(m_buttonsSizer, 0, wxEXPAND, 5);
  mainSizer->Add(buttonRow, 0, wxEXPAND, 5);

  SetSizer(mainSizer);
  Layout();
  Centre(wxBOTH);
  // Comes last because the table reaches the buttons through member pointers, which must already
  // be set.
  Connections().Connect(*this);
}

// Runs before wxDialog's destructor deletes the child windows, so the button pointers are still
// valid while the handlers are removed.
CurveEditorBaseDlg::~CurveEditorBaseDlg() { Connections().Disconnect(*this); }

const LayoutConnections<CurveEditorBaseDlg>& CurveEditorBaseDlg::Connections() {
  using Self = CurveEditorBaseDlg;
  // Built at the first call and shared by every instance. It holds pointers to members, not to
  // objects, so Connect and Disconnect are given the dialog to work on.
  static const auto table =
      LayoutConnections<Self>()
          .OnControl(&Self::m_importFromClimaticZoneButton, wxEVT_BUTTON, &Self::OnImportFromClimaticZone)
          .OnControl(&Self::m_importFromFileButton, wxEVT_BUTTON, &Self::OnImportFromFile);
  return table;
}

// ---- time-curve editor ----

CurveEditorDlg::CurveEditorDlg(wxWindow* parent, const CurveEditRequest& request)
    : CurveEditorBaseDlg(parent, wxID_ANY, ui_text("Curve Editor"), wxDefaultPosition, wxSize(742, 460),
                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_request(request) {
  // m_prompter already points at the dialog's own prompter here, through its default initializer,
  // so the panel has one before a curve is loaded.
  m_curveEditorPanel->SetPrompter(m_prompter);
  m_curveEditorPanel->SetCurve(m_request.curve);
  m_curveEditorPanel->SetFontFolder(m_request.fontsFolder);
  const std::wstring unit = m_curveEditorPanel->SetCurveType(m_request.quantity, m_request.units);
  // An empty unit leaves the "-" from the base layout in place.
  if (!unit.empty()) m_unitLabel->SetLabel(unit);
  m_importFromClimaticZoneButton->Enable(climatic_import_enabled(m_request.quantity));
  // Both callbacks write to the bottom label, so whichever text arrives last replaces the other.
  m_curveEditorPanel->SetTimeUnitCallback([this](const std::wstring& u) { OnTimeUnitChanged(u); });
  m_curveEditorPanel->SetReadoutFunction([this](const std::wstring& text) { SetReadoutText(text); });
  // The unit label may have changed width, so the row is arranged again before the best size is
  // measured.
  Layout();
  widen_to_show_toolbars(this);
}

void CurveEditorDlg::SetPrompter(Prompter* prompter) {
  // The pointer is kept, not owned: a prompter passed in must outlive its use by this dialog. Null
  // switches back to the dialog's own.
  m_prompter = prompter ? prompter : &m_toolkitPrompter;
  m_curveEditorPanel->SetPrompter(m_prompter);
}

void CurveEditorDlg::SetReadoutText(const std::wstring& text) { m_bottomLabel->SetLabel(text); }

void CurveEditorDlg::OnTimeUnitChanged(const std::wstring& unit) { SetReadoutText(unit); }

void CurveEditorDlg::OnImportFromFile(wxCommandEvent&) {
  CurveEditorImportFromFileDlg dialog(this);
  dialog.SetPrompter(m_prompter);
  // OK alone is not enough: if nothing was imported, the current curve stays as it is.
  if (dialog.ShowModal() != wxID_OK || !dialog.Imported()) return;
  m_curveEditorPanel->SetCurve(curve_from_points(dialog.GetPoints()));
}

void CurveEditorDlg::OnImportFromClimaticZone(wxCommandEvent&) {
  switch (m_request.quantity) {
    case kTemperatureCurve: ImportTemperatures(); break;
    case kHumidityCurve: ImportHumidity(); break;
    default: break;  // flow rates have no climatic import
  }
}

// Every early return comes before SetCurve, so a cancelled or failed import leaves the edited
// curve untouched.
void CurveEditorDlg::ImportTemperatures() {
  TemperatureImportFromCZDlg dialog(this, TemperatureImport({m_request.variant, m_request.climaticData,
                                                             m_request.boundaries, m_request.coupling}));
  dialog.SetPrompter(m_prompter);
  if (dialog.ShowModal() != wxID_OK) return;
  std::vector<float> temperatures;
  if (!dialog.ComputeTemperatures(temperatures)) return;
  Builder curve;
  // The temperatures arrive as floats and are copied into doubles, the element type this
  // conversion takes.
  if (!curve_from_monthly_values(std::vector<double>(temperatures.begin(), temperatures.end()), curve)) return;
  m_curveEditorPanel->SetCurve(curve);
}

void CurveEditorDlg::ImportHumidity() {
  ClimaticZoneDlg dialog(this, m_request.climaticData, 0, 0, -1, 0.0f);
  if (dialog.ShowModal() != wxID_OK) return;
  // A reference into the dialog, valid because the dialog lives until this function returns.
  const ClimaticZoneChoice& zone = dialog.Choice();
  if (zone.Country() < 0 || zone.City() < 0) return;
  const auto& country = zone.ClimaticData()[zone.Country()];
  // Indices count from 0: with 5 cities, 4 passes and 5 returns. The cast keeps the comparison
  // between signed numbers.
  if (zone.City() >= static_cast<int>(country.cities.size())) return;
  m_curveEditorPanel->SetCurve(humidity_curve(country.cities[zone.City()]));
}

// ---- conductivity editor ----

VCMPCurveEditorBaseDlg::VCMPCurveEditorBaseDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* mainSizer = new wxBoxSizer(wxVERTICAL);
  auto* editorRow = new wxBoxSizer(wxHORIZONTAL);
  m_valueUnitLabel = make_text(this, "-");
  editorRow->Add(m_valueUnitLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_curveEditorPanel = new VCMPCurveEditorMainPanel(this);
  editorRow->Add(m_curveEditorPanel, 1, wxEXPAND | wxALL, 5);
  mainSizer->Add(editorRow, 1, wxEXPAND | wxALL, 5);
  m_temperatureUnitLabel = make_text(this, "-");
  mainSizer->Add(m_temperatureUnitLabel, 0, wxALIGN_CENTER | wxALL, 5);
  m_buttonsSizer = make_ok_cancel(this, m_buttonsSizerOK, m_buttonsSizerCancel);
  mainSizer->Add(m_buttonsSizer, 0, wxEXPAND | wxALL, 5);
  SetSizer(mainSizer);
  Layout();
  Centre(wxBOTH);
}

VCMPCurveEditorDlg::VCMPCurveEditorDlg(wxWindow* parent, const Builder& curve, int type,
                                       const std::wstring& fontsFolder,
                                       std::shared_ptr<const ci::UnitsManager> units)
    : VCMPCurveEditorBaseDlg(parent, wxID_ANY, ui_text("Curve Editor"), wxDefaultPosition, wxSize(804, 469),
                             wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_curveEditorPanel->SetCurve(curve);
  m_curveEditorPanel->SetFontFolder(fontsFolder);
  std::wstring temperature, conductivity;
  // Fills the two unit strings through its reference parameters and takes over this constructor's
  // share of the units manager, so `units` must not be used afterwards.
  m_curveEditorPanel->MaterialEditor().SetCurveType(type, std::move(units), temperature, conductivity);
  // As in the time-curve editor, an empty string keeps the "-" placeholder.
  if (!temperature.empty()) m_temperatureUnitLabel->SetLabel(temperature);
  if (!conductivity.empty()) m_valueUnitLabel->SetLabel(conductivity);
  // The fields show the converted key now that the units are known.
  m_curveEditorPanel->Editor().UpdateKeyControls();
  Layout();
  widen_to_show_toolbars(this);
}

// ---- openers ----

bool run_curve_editor(wxWindow* parent, CurveEditRequest& request, Prompter* prompter) {
  // The dialog works on its own copy of the request, so after Cancel the caller's request is
  // unchanged.
  CurveEditorDlg dialog(parent, request);
  if (prompter) dialog.SetPrompter(prompter);
  if (dialog.ShowModal() != wxID_OK) return false;
  request.curve = dialog.GetCurve();  // a copy: the panel's curve goes with the dialog
  return true;
}

std::optional<SpEditorMainPanel::Builder> edit_material_curve(wxWindow* parent,
                                                              const SpEditorMainPanel::Builder& curve,
                                                              const std::wstring& fontsFolder,
                                                              std::shared_ptr<const ci::UnitsManager> units) {
  VCMPCurveEditorDlg dialog(parent, curve, 1, fontsFolder, std::move(units));
  // An empty optional means Cancel, which keeps it distinct from an accepted curve without keys.
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  // GetCurve returns a reference into the panel; the optional is built as a copy before the local
  // dialog is destroyed.
  return dialog.GetCurve();
}

}  // namespace VexalmorinthapelWidgets

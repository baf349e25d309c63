// The two curve editor dialogs: the time-curve editor of boundary
// conditions (temperature, humidity, flow rate; imports from a file and
// from the climatic tables) and the conductivity-over-temperature editor of
// construction materials; with the calls that show them and copy the
// edited curve out.
#pragma once

#include <wx/dialog.h>

#include <memory>
#include <optional>
#include <string>

#include "widgets/boundary/boundary_dialogs.h"
#include "widgets/curves/wx/sp_editor_panel.h"
#include "widgets/wx/layout_connections.h"
#include "widgets/wx/toolkit_prompter.h"

class wxButton;
class wxStaticText;
class wxStdDialogButtonSizer;

namespace VexalmorinthapelWidgets {

class CurveEditorBaseDlg : public wxDialog {
 public:
  CurveEditorBaseDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                     long style);
  ~CurveEditorBaseDlg() override;

  static const LayoutConnections<CurveEditorBaseDlg>& Connections();

 protected:
  wxStaticText* m_unitLabel;
  CurveEditorMainPanel* m_curveEditorPanel;
  wxStaticText* m_bottomLabel;
  wxButton* m_importFromClimaticZoneButton;
  wxButton* m_importFromFileButton;
  wxStdDialogButtonSizer* m_buttonsSizer;
  wxButton* m_buttonsSizerOK;
  wxButton* m_buttonsSizerCancel;

  OMBREL_LAYOUT_SKIPPING_HANDLER(OnImportFromClimaticZone, wxCommandEvent)
  OMBREL_LAYOUT_SKIPPING_HANDLER(OnImportFromFile, wxCommandEvent)
};

// The time-curve editor: "Curve Editor", 742 x 460, resizable.
class CurveEditorDlg : public CurveEditorBaseDlg {
 public:
  using Builder = SpEditorMainPanel::Builder;

  // Copies the request: the curve, its kind (1 temperature, 2 humidity,
  // 3 flow rate), the import data, the fonts folder and the units manager.
  CurveEditorDlg(wxWindow* parent, const CurveEditRequest& request);

  // The panel's curve itself: copy it before the dialog goes.
  const Builder& GetCurve() const { return m_curveEditorPanel->GetCurve(); }
  // Questions, file requests and import refusals; null for the toolkit's.
  void SetPrompter(Prompter* prompter);
  // The label below the editor: the time unit and the panel's readouts.
  void SetReadoutText(const std::wstring& text);

 protected:
  void OnImportFromClimaticZone(wxCommandEvent& event) override;
  void OnImportFromFile(wxCommandEvent& event) override;

 private:
  void OnTimeUnitChanged(const std::wstring& unit);
  void ImportTemperatures();
  void ImportHumidity();

  CurveEditRequest m_request;
  ToolkitPrompter m_toolkitPrompter{this};
  Prompter* m_prompter = &m_toolkitPrompter;
};

class VCMPCurveEditorBaseDlg : public wxDialog {
 public:
  VCMPCurveEditorBaseDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style);

 protected:
  wxStaticText* m_valueUnitLabel;
  VCMPCurveEditorMainPanel* m_curveEditorPanel;
  wxStaticText* m_temperatureUnitLabel;
  wxStdDialogButtonSizer* m_buttonsSizer;
  wxButton* m_buttonsSizerOK;
  wxButton* m_buttonsSizerCancel;
};

// The conductivity editor: "Curve Editor", 804 x 469, resizable. Type 1
// shows temperatures in "°C" and conductivities in "W/mK" through the units
// manager; other types convert nothing.
class VCMPCurveEditorDlg : public VCMPCurveEditorBaseDlg {
 public:
  using Builder = SpEditorMainPanel::Builder;

  VCMPCurveEditorDlg(wxWindow* parent, const Builder& curve, int type, const std::wstring& fontsFolder,
                     std::shared_ptr<const ci::UnitsManager> units);

  const Builder& GetCurve() const { return m_curveEditorPanel->GetCurve(); }
  void SetPrompter(Prompter* prompter) { m_curveEditorPanel->SetPrompter(prompter); }
};

// The ">>" of a boundary value of kind "curve": true after OK, the request
// then holding the edited curve. `prompter` null: the toolkit's dialogs.
bool run_curve_editor(wxWindow* parent, CurveEditRequest& request, Prompter* prompter = nullptr);

// The materials panel's "Edit": the edited conductivity curve, none on
// Cancel.
std::optional<SpEditorMainPanel::Builder> edit_material_curve(wxWindow* parent,
                                                              const SpEditorMainPanel::Builder& curve,
                                                              const std::wstring& fontsFolder,
                                                              std::shared_ptr<const ci::UnitsManager> units);

}  // namespace VexalmorinthapelWidgets

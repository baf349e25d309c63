// The materials panel of the "Areas" page: the editor of one construction
// material beside the drawing. The user picks a kind, edits the properties
// field by field in the display units of the current system, runs the small
// calculators, picks a colour or texture, and takes materials from the
// library window. The tool buttons only mark the chosen tool; the materials
// bridge does the work on the drawing through GetMaterial and SetMaterial.
// The rules (kinds, rows, calculators, texture moves) live in
// widgets/materials/material_editing.h; this class shows them.
#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <type_traits>  // before the toolkit's weak reference, which needs it
#include <wx/weakref.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry/model/material.h"
#include "widgets/image_library_chooser.h"
#include "widgets/materials/material_editing.h"
#include "widgets/materials/wx/construction_materials.h"
#include "widgets/materials/wx/construction_materials_panel_base.h"
#include "widgets/params/unit_choice_binder.h"
#include "widgets/prompter.h"

namespace VexalmorinthapelWidgets {

class VexalConstructionMaterialsPanel : public VexalConstructionMaterialsPanelBase {
 public:
  using Material = ci::heat_conduction_2d::Material;
  using CurveBuilder = Material::CurveBuilder;
  using UnitsPtr = std::shared_ptr<const ci::UnitsManager>;
  // A calculator's dialog: the values it returns in SI units, none on Cancel.
  using ParameterAsker = std::function<std::optional<ci::ParameterMap>(
      const std::wstring& title, const std::vector<ci::ParameterMap>& descriptors, UnitsPtr units)>;
  // The conductivity curve editor: the edited curve, none on Cancel.
  using CurveEditor = std::function<std::optional<CurveBuilder>(wxWindow* parent, const CurveBuilder& curve,
                                                                 const std::wstring& fontsFolder, UnitsPtr units)>;
  // The texture picker: (library, slot) of the picked picture, none otherwise.
  using TexturePicker = std::function<std::optional<std::pair<int, int>>(
      wxWindow* parent, const std::vector<NamedImageLibrary>& libraries, std::function<void(int, int)> removed)>;

  // The material kinds by mask bit.
  static constexpr const char* kKinds[8] = {"Standard", "Adiabatic", "10077-2 Insulation", "Cavity",
                                            "Gas",      "Transparent", "13947 Screw", "10077 r.s.b. segment"};
  static constexpr int kRows = 21;
  static constexpr int kColumns = 5;

  VexalConstructionMaterialsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                  long kindMask, long style, const wxString& name);
  ~VexalConstructionMaterialsPanel() override;

  long GetKindMask() const { return kindMask_; }

  // ---- the edited material ----
  void SetMaterial(const Material& material);
  // A copy of the edited material; with `moveTexture` its texture is moved
  // into the current image library (the edited material keeps its own).
  Material GetMaterial(bool moveTexture);
  const Material& EditedMaterial() const { return *material_; }

  // ---- modes ----
  void ResetControls();
  void BeginModify();
  bool IsModifying() const { return modifying_; }

  // ---- setup by the main window ----
  void SetUnits(UnitsPtr units);
  void SetFolders(const std::wstring& data, const std::wstring& user, const std::wstring& fonts);
  void SetImageLibraries(const std::vector<NamedImageLibrary>& libraries, int current);
  // Replaces the library window (the old one writes its user file) by a
  // hidden one beside the panel, over these image libraries.
  void CreateLibraryWindow(const std::vector<NamedImageLibrary>& libraries, int current);
  void HideLibraryWindow();
  void SetOneClickSend(int on);
  VexalConstructionMaterials* GetLibraryWindow() const { return libraryWindow_.get(); }
  void ConfigureChoices(bool keepRecentCavityKinds, bool keepRsbSegment);
  void EnableDynamicProperties();
  bool SetBackgroundColour(const wxColour& colour) override;

  void RefreshControls();
  void UpdateLayout();
  void SelectKind(int type);

  // The keys of the rows now shown, top to bottom.
  const std::vector<std::string>& ShownRows() const { return shownRows_; }

  // The window ids of the controls whose events the materials bridge acts
  // on (it binds on the panel and tells them apart by id).
  struct ControlIds {
    int assign, erase, eraseSegment, eraseAll, modify, get, texture, clearTexture, ok, kindChoice;
    std::vector<int> kindButtons;
  };
  ControlIds GetControlIds() const;
  const UnitChoiceBinder& Binder() const { return *binder_; }

  // ---- the library window's side ----
  void ReceiveMaterial(const Material& material);
  bool FetchMaterial(Material& material);
  void CollectUsedMaterials(std::vector<Material>& materials, bool unused);
  void OnImageRemoved(int library, int image);

  // ---- replaceable dialogs (the toolkit's unless set) ----
  void SetPrompter(Prompter* prompter);
  void SetParameterAsker(ParameterAsker asker);
  void SetCurveEditor(CurveEditor editor) { curveEditor_ = std::move(editor); }
  void SetTexturePicker(TexturePicker picker);

  // Callbacks the owners assign; each may be empty.
  std::function<void()> layoutChangedCallback;
  std::function<void(int, int)> imageRemovedCallback;
  std::function<void()> materialReceivedCallback;
  std::function<void(const Material&)> applyToSameNameCallback;
  std::function<void(const Material&)> applyToSameLookCallback;
  std::function<void()> applyThicknessToAllCallback;
  std::function<void(std::vector<Material>&)> usedMaterialsSource;
  // Told of every material a library window holds, to clear a removed
  // picture from them (set by the owner of the library window).
  std::function<void(const std::function<void(Material&)>&)> forEachLibraryMaterial;

 protected:
  // A numeric field shown through the unit binder.
  struct BoundField {
    wxTextCtrl* text;
    wxStaticText* unitLabel;
    const wchar_t* unit;  // the stored unit's key, untranslated
    const wchar_t* format;
    double& (*member)(Material&);
  };

  void OnAssignMaterials(wxCommandEvent& event) override { ToolClicked(event); }
  void OnModifyMaterial(wxCommandEvent& event) override { ToolClicked(event); }
  void OnGetMaterials(wxCommandEvent& event) override { ToolClicked(event); }
  void OnEraseMaterials(wxCommandEvent& event) override { ToolClicked(event); }
  void OnEraseSegmentMaterials(wxCommandEvent& event) override { ToolClicked(event); }
  void OnMaterialTypeChoice(wxCommandEvent& event) override;
  void OnStandardMaterial(wxCommandEvent& event) override { KindButton(event, 0); }
  void OnAdiabaticMaterial(wxCommandEvent& event) override { KindButton(event, 2); }
  void OnInsulationPanelMaterial(wxCommandEvent& event) override { KindButton(event, 4); }
  void OnStandardSegmentMaterial(wxCommandEvent& event) override { KindButton(event, 1); }
  void OnTransparentMaterial(wxCommandEvent& event) override { KindButton(event, 7); }
  void OnCavityMaterial(wxCommandEvent& event) override { KindButton(event, 5); }
  void OnGasMaterial(wxCommandEvent& event) override { KindButton(event, 6); }
  void OnNameKillFocus(wxFocusEvent& event) override;
  void OnNameEnter(wxCommandEvent& event) override;
  void GiveNewMaterialItsOwnColour();
  void OnIsotropicCheck(wxCommandEvent& event) override;
  void OnConstantConductivityCheck(wxCommandEvent& event) override;
  void OnConductivityKillFocus(wxFocusEvent& event) override { BoundLeft(event, m_conductivityText); }
  void OnConductivityEnter(wxCommandEvent& event) override { BoundEnter(event, m_conductivityText); }
  void OnConductivityRButton(wxCommandEvent& event) override;
  void OnEqConductivityKillFocus(wxFocusEvent& event) override { BoundLeft(event, m_eqConductivityText); }
  void OnEqConductivityEnter(wxCommandEvent& event) override { BoundEnter(event, m_eqConductivityText); }
  void OnScrewEqConductivityButton(wxCommandEvent& event) override;
  void OnConductivityYKillFocus(wxFocusEvent& event) override { BoundLeft(event, m_conductivityYText); }
  void OnConductivityYEnter(wxCommandEvent& event) override { BoundEnter(event, m_conductivityYText); }
  void OnConductivityYRButton(wxCommandEvent& event) override;
  void OnConductivityCurveButton(wxCommandEvent& event) override;
  void OnConductivityYCurveButton(wxCommandEvent& event) override;
  void OnEmissivityKillFocus(wxFocusEvent& event) override;
  void OnEmissivityEnter(wxCommandEvent& event) override;
  void OnVolumetricMassKillFocus(wxFocusEvent& event) override { BoundLeft(event, m_volumetricMassText); }
  void OnVolumetricMassEnter(wxCommandEvent& event) override { BoundEnter(event, m_volumetricMassText); }
  void OnDynamicViscosityKillFocus(wxFocusEvent& event) override { BoundLeft(event, m_dynamicViscosityText); }
  void OnDynamicViscosityEnter(wxCommandEvent& event) override { BoundEnter(event, m_dynamicViscosityText); }
  void OnGasConductivityKillFocus(wxFocusEvent& event) override { BoundLeft(event, m_gasConductivityText); }
  void OnGasConductivityEnter(wxCommandEvent& event) override { BoundEnter(event, m_gasConductivityText); }
  void OnSpecificHeatKillFocus(wxFocusEvent& event) override { BoundLeft(event, m_specificHeatText); }
  void OnSpecificHeatEnter(wxCommandEvent& event) override { BoundEnter(event, m_specificHeatText); }
  void OnVapourDiffusionKillFocus(wxFocusEvent& event) override;
  void OnVapourDiffusionEnter(wxCommandEvent& event) override;
  void OnVapourSdButton(wxCommandEvent& event) override;
  void OnVapourDeltaButton(wxCommandEvent& event) override;
  void OnColorChanged(wxColourPickerEvent& event) override;
  void OnTextureButton(wxCommandEvent& event) override;
  void OnTextureScaleDown(wxSpinEvent& event) override;
  void OnTextureScaleUp(wxSpinEvent& event) override;
  void OnTextureScaleKillFocus(wxFocusEvent& event) override;
  void OnTextureScaleEnter(wxCommandEvent& event) override;
  void OnClearTexture(wxCommandEvent& event) override;
  void OnThicknessKillFocus(wxFocusEvent& event) override { BoundLeft(event, m_thicknessText); }
  void OnThicknessEnter(wxCommandEvent& event) override { BoundEnter(event, m_thicknessText); }
  void OnLayerThicknessKillFocus(wxFocusEvent& event) override { BoundLeft(event, m_layerThicknessText); }
  void OnLayerThicknessEnter(wxCommandEvent& event) override { BoundEnter(event, m_layerThicknessText); }
  void OnNotesKillFocus(wxFocusEvent& event) override;
  void OnNotesEnter(wxCommandEvent& event) override;
  void OnCavityTypeChoice(wxCommandEvent& event) override;
  void OnFlowDirectionChoice(wxCommandEvent& event) override;
  void OnLibraryButton(wxCommandEvent& event) override;
  void OnOkButton(wxCommandEvent& event) override;

  void OnKindChanged(wxCommandEvent& event);
  void ClearToolButtons();
  void SetToolButtonActive(bool active, wxWindow* button);

 private:
  void FillChoices();
  void ReadGridCells();
  void RegisterFields();
  void ToolClicked(wxCommandEvent& event);
  void KindButton(wxCommandEvent& event, int type);
  const BoundField* FieldOf(const wxTextCtrl* text) const;
  // Stores the field's value; an unreadable text re-shows the stored one.
  void CommitBound(wxTextCtrl* text);
  void BoundLeft(wxFocusEvent& event, wxTextCtrl* text);
  void BoundEnter(wxCommandEvent& event, wxTextCtrl* text);
  void CommitEmissivity();
  void CommitDirect(wxTextCtrl* text, double& target);
  void RunResistanceCalculator(wxTextCtrl* target);
  void WriteDiffusionFactor(double mu);
  void EditCurve(bool yCurve);
  void ChangeTextureSize(wxSpinEvent& event, std::optional<double> size);
  void ShowTexturePreview();
  void MoveTextureToCurrentLibrary(Material& m) const;
  void FillChoice(wxChoice* choice, const ChoiceMap& map, const std::vector<ChoiceEntry>& entries);
  void RemoveChoiceValue(wxChoice* choice, ChoiceMap& map, int value);

  long kindMask_;
  std::shared_ptr<Material> material_ = std::make_shared<Material>();
  ChoiceMap kinds_;
  ChoiceMap cavities_;
  ChoiceMap flows_;
  std::array<std::array<wxWindow*, kColumns>, kRows> cells_{};
  std::map<std::string, int> rowOfKey_;
  std::vector<std::string> shownRows_;
  std::vector<NamedImageLibrary> imageLibraries_;
  int currentImageLibrary_ = -1;
  wxBitmap defaultTexture_;
  std::shared_ptr<UnitChoiceBinder> binder_ = std::make_shared<UnitChoiceBinder>();
  std::vector<std::unique_ptr<TextSlot>> slots_;
  std::vector<BoundField> fields_;
  std::wstring dataFolder_, userFolder_, fontsFolder_;
  bool modifying_ = false;
  bool configured_ = false;
  bool dynamicProperties_ = false;
  std::unique_ptr<Prompter> toolkitPrompter_;
  Prompter* prompter_ = nullptr;
  ParameterAsker asker_;
  CurveEditor curveEditor_;
  TexturePicker texturePicker_;
  wxWeakRef<VexalConstructionMaterials> libraryWindow_;
};

}  // namespace VexalmorinthapelWidgets

// Layout of the construction materials editor, the side panel in which the
// user picks a kind of material, edits its properties and assigns it to
// areas: the tool and erase buttons, the kind buttons, the property grid,
// "Library", the three apply check boxes and "OK". It builds the widgets in
// the form's order and routes their events to virtual handlers that skip by
// default; the materials panel derives from it. Every control has an
// identifier of its own, so an event's identifier names one control.
// Widgets are owned by the toolkit; the pointers here never own.
#pragma once

#include <wx/clrpicker.h>
#include <wx/panel.h>
#include <wx/spinbutt.h>

#include "widgets/wx/layout_connections.h"

// Forward declarations are enough for these classes because the panel only holds pointers to them.
// The colour picker and spin button headers are included in full because the handler list names
// wxColourPickerEvent and wxSpinEvent, whose Skip the default handlers call.
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGridBagSizer;
class wxStaticText;
class wxTextCtrl;

namespace VexalmorinthapelWidgets {

// The 60 handlers in connection order (name, event class).
#define OMBREL_MATERIALS_PANEL_HANDLERS(X)                                                                       \
  X(OnAssignMaterials, wxCommandEvent) X(OnModifyMaterial, wxCommandEvent) X(OnGetMaterials, wxCommandEvent)   \
  X(OnEraseMaterials, wxCommandEvent) X(OnEraseSegmentMaterials, wxCommandEvent)                               \
  X(OnEraseAllMaterials, wxCommandEvent) X(OnMaterialTypeChoice, wxCommandEvent)                               \
  X(OnStandardMaterial, wxCommandEvent) X(OnAdiabaticMaterial, wxCommandEvent)                                 \
  X(OnInsulationPanelMaterial, wxCommandEvent) X(OnStandardSegmentMaterial, wxCommandEvent)                    \
  X(OnTransparentMaterial, wxCommandEvent) X(OnCavityMaterial, wxCommandEvent) X(OnGasMaterial, wxCommandEvent) \
  X(OnNameKillFocus, wxFocusEvent) X(OnNameEnter, wxCommandEvent) X(OnIsotropicCheck, wxCommandEvent)          \
  X(OnConstantConductivityCheck, wxCommandEvent) X(OnConductivityKillFocus, wxFocusEvent)                      \
  X(OnConductivityEnter, wxCommandEvent) X(OnConductivityRButton, wxCommandEvent)                              \
  X(OnEqConductivityKillFocus, wxFocusEvent) X(OnEqConductivityEnter, wxCommandEvent)                          \
  X(OnScrewEqConductivityButton, wxCommandEvent) X(OnConductivityYKillFocus, wxFocusEvent)                     \
  X(OnConductivityYEnter, wxCommandEvent) X(OnConductivityYRButton, wxCommandEvent)                            \
  X(OnConductivityCurveButton, wxCommandEvent) X(OnConductivityYCurveButton, wxCommandEvent)                   \
  X(OnEmissivityKillFocus, wxFocusEvent) X(OnEmissivityEnter, wxCommandEvent)                                  \
  X(OnVolumetricMassKillFocus, wxFocusEvent) X(OnVolumetricMassEnter, wxCommandEvent)                          \
  X(OnDynamicViscosityKillFocus, wxFocusEvent) X(OnDynamicViscosityEnter, wxCommandEvent)                      \
  X(OnGasConductivityKillFocus, wxFocusEvent) X(OnGasConductivityEnter, wxCommandEvent)                        \
  X(OnSpecificHeatKillFocus, wxFocusEvent) X(OnSpecificHeatEnter, wxCommandEvent)                              \
  X(OnVapourDiffusionKillFocus, wxFocusEvent) X(OnVapourDiffusionEnter, wxCommandEvent)                        \
  X(OnVapourSdButton, wxCommandEvent) X(OnVapourDeltaButton, wxCommandEvent)                                   \
  X(OnColorChanged, wxColourPickerEvent) X(OnTextureButton, wxCommandEvent) X(OnTextureScaleDown, wxSpinEvent) \
  X(OnTextureScaleUp, wxSpinEvent) X(OnTextureScaleKillFocus, wxFocusEvent)                                    \
  X(OnTextureScaleEnter, wxCommandEvent) X(OnClearTexture, wxCommandEvent)                                     \
  X(OnThicknessKillFocus, wxFocusEvent) X(OnThicknessEnter, wxCommandEvent)                                    \
  X(OnLayerThicknessKillFocus, wxFocusEvent) X(OnLayerThicknessEnter, wxCommandEvent)                          \
  X(OnNotesKillFocus, wxFocusEvent) X(OnNotesEnter, wxCommandEvent) X(OnCavityTypeChoice, wxCommandEvent)      \
  X(OnFlowDirectionChoice, wxCommandEvent) X(OnLibraryButton, wxCommandEvent) X(OnOkButton, wxCommandEvent)

// A derived panel reacts to the user by overriding handlers and reads or changes the controls
// through the protected pointers. The layout itself stays in this class.
class VexalConstructionMaterialsPanelBase : public wxPanel {
 public:
  // The default style wxTAB_TRAVERSAL is what lets the Tab key move between the child controls; a
  // caller passing its own style has to include it to keep that.
  VexalConstructionMaterialsPanelBase(wxWindow* parent, wxWindowID id = wxID_ANY,
                                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                      long style = wxTAB_TRAVERSAL);
  // By the time this runs the derived part is already destroyed, so a virtual handler called from
  // here on resolves to the skipping version of this class. The child controls still exist, since
  // the toolkit deletes them later, in the base window's destructor.
  ~VexalConstructionMaterialsPanelBase() override;
  // Removes the connections of the table; false when one was already gone.
  bool DisconnectEvents();
  // Being static, the table has no panel of its own to refer to, so the panel whose events are
  // connected or disconnected has to be supplied separately.
  static const LayoutConnections<VexalConstructionMaterialsPanelBase>& Connections();

 protected:
  // None of the pointers from here on has an initialiser, so each is indeterminate until its
  // control has been created. Code that runs during construction must not read one earlier.
  wxBoxSizer* m_mainSizer;
  wxBitmapButton* m_assignMaterialsButton;
  wxBitmapButton* m_modifyMaterialButton;
  wxBitmapButton* m_getMaterialsButton;
  wxBitmapButton* m_eraseMaterialsButton;
  wxBitmapButton* m_eraseSegmentMaterialsButton;
  wxBitmapButton* m_eraseAllMaterialsButton;
  // The list and the seven kind buttons after it report through separate handlers:
  // OnMaterialTypeChoice for the list and one handler for each button. Code that reacts to a
  // change of kind has to cover both routes.
  wxChoice* m_materialTypeChoice;
  wxBitmapButton* m_standardMaterialButton;
  wxBitmapButton* m_adiabaticMaterialButton;
  wxBitmapButton* m_insulationPanelMaterialButton;
  wxBitmapButton* m_standardSegmentMaterialButton;
  wxBitmapButton* m_transparentMaterialButton;
  wxBitmapButton* m_cavityMaterialButton;
  wxBitmapButton* m_gasMaterialButton;
  // A grid bag sizer places each item at an explicit row and column and refuses cells that are
  // already taken, so a new property needs free cells of its own.
  wxGridBagSizer* m_propertiesSizer;
  wxStaticText* m_nameLabel;
  // Text fields such as this one have two handlers, one for losing the focus and one for Enter.
  // Pressing Enter and then leaving the field runs both, so an override has to cope with a value
  // it has already taken. Enter is reported only if the control was created with
  // wxTE_PROCESS_ENTER.
  wxTextCtrl* m_nameText;
  wxStaticText* m_isotropicLabel;
  wxCheckBox* m_isotropicCheck;
  wxStaticText* m_constantConductivityLabel;
  wxCheckBox* m_constantConductivityCheck;
  wxStaticText* m_conductivityLabel;
  wxTextCtrl* m_conductivityText;
  wxStaticText* m_conductivityUnitLabel;
  wxButton* m_conductivityRButton;
  // This label stands apart from its field m_conductivityYText. The order of these declarations
  // has no effect on the form, because tab order follows the order in which the controls are
  // created.
  wxStaticText* m_conductivityYLabel;
  wxStaticText* m_eqConductivityLabel;
  wxTextCtrl* m_eqConductivityText;
  wxStaticText* m_eqConductivityUnitLabel;
  wxButton* m_screwEqConductivityButton;
  wxTextCtrl* m_conductivityYText;
  wxStaticText* m_conductivityYUnitLabel;
  wxButton* m_conductivityYRButton;
  wxStaticText* m_conductivityCurveLabel;
  wxButton* m_conductivityCurveButton;
  wxButton* m_conductivityYCurveButton;
  wxStaticText* m_conductivityYCurveLabel;
  wxStaticText* m_emissivityLabel;
  wxTextCtrl* m_emissivityText;
  wxStaticText* m_volumetricMassLabel;
  wxTextCtrl* m_volumetricMassText;
  wxStaticText* m_volumetricMassUnitLabel;
  wxStaticText* m_dynamicViscosityLabel;
  wxTextCtrl* m_dynamicViscosityText;
  wxStaticText* m_dynamicViscosityUnitLabel;
  wxStaticText* m_gasConductivityLabel;
  wxTextCtrl* m_gasConductivityText;
  wxStaticText* m_gasConductivityUnitLabel;
  wxStaticText* m_specificHeatLabel;
  wxTextCtrl* m_specificHeatText;
  wxStaticText* m_specificHeatUnitLabel;
  wxStaticText* m_vapourDiffusionLabel;
  wxTextCtrl* m_vapourDiffusionText;
  wxButton* m_vapourSdButton;
  wxButton* m_vapourDeltaButton;
  wxStaticText* m_colorLabel;
  wxColourPickerCtrl* m_colorPicker;
  wxStaticText* m_textureLabel;
  wxPanel* m_texturePanel;
  wxBitmapButton* m_textureButton;
  // A wxSpinButton is only a pair of arrows and shows no value, so nothing but the handlers links
  // it to m_textureScaleText.
  wxSpinButton* m_textureScaleSpin;
  wxTextCtrl* m_textureScaleText;
  wxButton* m_clearTextureButton;
  wxStaticText* m_thicknessLabel;
  wxTextCtrl* m_thicknessText;
  wxStaticText* m_thicknessUnitLabel;
  wxStaticText* m_layerThicknessLabel;
  wxTextCtrl* m_layerThicknessText;
  wxStaticText* m_layerThicknessUnitLabel;
  wxStaticText* m_notesLabel;
  wxTextCtrl* m_notesText;
  wxStaticText* m_cavityTypeLabel;
  wxChoice* m_cavityTypeChoice;
  wxStaticText* m_flowDirectionLabel;
  wxChoice* m_flowDirectionChoice;
  wxButton* m_libraryButton;
  // The three apply check boxes have no handler in the list, so ticking one triggers nothing here;
  // their state has to be read when another action needs it.
  wxCheckBox* m_applySameNameCheck;
  wxCheckBox* m_applySameColorCheck;
  wxCheckBox* m_applyThicknessCheck;
  // A wxPanel has no closing behaviour for an OK button as a dialog has. The default handler just
  // skips, so the reaction comes from an override or from a parent window the event travels up to.
  wxButton* m_okButton;

  // Each row of the list becomes one virtual handler: X(OnOkButton, wxCommandEvent) gives
  // OnOkButton taking a wxCommandEvent&. An override must use the same event class. Overrides of
  // the focus handlers should still call Skip, because native controls need focus events for their
  // own work.
  OMBREL_MATERIALS_PANEL_HANDLERS(OMBREL_LAYOUT_SKIPPING_HANDLER)

 private:
  // The build steps are private and not virtual, so a derived class adjusts the finished controls
  // instead of replacing a step.
  void BuildButtonRows();
  void BuildProperties();
  void BuildTexturePanel();
  void BuildFooter();
};

}  // namespace VexalmorinthapelWidgets

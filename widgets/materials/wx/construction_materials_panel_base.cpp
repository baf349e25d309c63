/*
 * Builds a panel for editing a material: rows of icon buttons, a grid of property controls and a
 * footer, stacked in one vertical sizer. Icons, tool tips and grid cells come from tables that are
 * read strictly in sequence, so the order in which the builders create controls must match the
 * order of the table entries. Assertions at the end of the builders that read tables compare
 * counts only; a swapped pair passes them. Events are connected through one static table after the
 * controls exist, and the destructor disconnects through the same table.
 */
#include "widgets/materials/wx/construction_materials_panel_base.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <cstddef>
#include <span>

#include "widgets/materials/materials_layout_tables.h"
#include "widgets/materials/wx/materials_layout_flags.h"
#include "widgets/wx/layout_builders.h"
#include "widgets/wx/text_fields.h"

namespace VexalmorinthapelWidgets {

using namespace materials_layout;

namespace {

// For free text (name, notes) and the texture scale, which stay left-aligned; Enter must be asked
// for here or wxEVT_TEXT_ENTER is not sent.
constexpr long kEnter = wxTE_PROCESS_ENTER;
// The same with right alignment, for the physical quantities.
constexpr long kNumberEntry = wxTE_PROCESS_ENTER | wxTE_RIGHT;

// The size is left to the toolkit except for the texture scale field, which passes its own width.
wxTextCtrl* make_panel_field(wxWindow* parent, long style, const wxSize& size = wxDefaultSize) {
  return new_text_ctrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, size, style);
}

// Style 0 keeps the platform's usual minimum button width. Short captions such as "R" or "Sd" pass
// wxBU_EXACTFIT, which shrinks the button to its text so that it fits beside a field.
wxButton* make_button(wxWindow* parent, const char* label, long style = 0) {
  return new wxButton(parent, wxID_ANY, ui_text(label), wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator,
                      "button");
}

wxCheckBox* make_check(wxWindow* parent, const char* label) {
  // Tests the first character, so label must not be null. An empty string, as the isotropic check
  // box passes, goes to the unlabelled builder; the footer's captions take the normal path below.
  if (!*label) return make_unlabelled_check(parent);
  return new wxCheckBox(parent, wxID_ANY, ui_text(label), wxDefaultPosition, wxDefaultSize, 0,
                        wxDefaultValidator, "check");
}

// An empty choice; asking for item 0 selects nothing while it has no items.
wxChoice* make_panel_choice(wxWindow* parent) {
  auto* c = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                         "choice");
  c->SetSelection(0);
  return c;
}

// Places controls in the property grid, each at the next cell of the table.
class GridFiller {
 public:
  // Keeps a view of the cells and not a copy, so the table must outlive the filler.
  GridFiller(wxGridBagSizer* grid, std::span<const GridCell> cells) : grid_(grid), cells_(cells) {}
  // Returns the pointer it was given with its own type, so one statement can create a control,
  // place it and store it in a member without a cast.
  template <class Control>
  Control* operator()(Control* control) {
    // The position is only a running count: the third control placed takes cells_[2]. A control
    // added in the middle therefore needs its cell at the same place in the table, or those after
    // it land one cell off. The table must hold a cell for every call.
    const GridCell& c = cells_[next_++];
    // Cells in the table must not overlap, since wxGridBagSizer does not accept an item on an
    // occupied position.
    grid_->Add(control, wxGBPosition(c.row, c.column), wxGBSpan(c.rowSpan, c.columnSpan), sizer_flags(c.flags), 5);
    return control;
  }
  // Lets the caller check at the end that the whole table was used.
  std::size_t placed() const { return next_; }

 private:
  wxGridBagSizer* grid_;
  std::span<const GridCell> cells_;
  std::size_t next_ = 0;
};

}  // namespace

// BeginLayout runs inside the argument list so that it comes before the wxPanel base is
// constructed; the comma expression then passes parent on unchanged.
VexalConstructionMaterialsPanelBase::VexalConstructionMaterialsPanelBase(wxWindow* parent, wxWindowID id,
                                                                         const wxPoint& pos, const wxSize& size,
                                                                         long style)
    : wxPanel((BeginLayout(), parent), id, pos, size, style, "panel") {
  m_mainSizer = new wxBoxSizer(wxVERTICAL);
  // The call order is the order from top to bottom. The button rows and the footer add themselves
  // to m_mainSizer, while BuildProperties only fills m_propertiesSizer, which has to be added here
  // between them.
  BuildButtonRows();
  BuildProperties();
  m_mainSizer->Add(m_propertiesSizer, 0, wxALIGN_CENTER, 5);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);
  BuildFooter();
  SetSizer(m_mainSizer);
  Layout();
  // Sizes the panel to its content, so the size argument does not outlast construction.
  m_mainSizer->Fit(this);
  // Needs the member pointers set by the three builders, hence its place at the end.
  Connections().Connect(*this);
}

// The child windows are destroyed later, by the wxPanel base, so the table can still reach them
// here.
VexalConstructionMaterialsPanelBase::~VexalConstructionMaterialsPanelBase() { DisconnectEvents(); }

// Passes on the table's own result, which tells a caller whether the connections were all still
// there.
bool VexalConstructionMaterialsPanelBase::DisconnectEvents() { return Connections().Disconnect(*this); }

// The four button rows (tools, erasers, kinds in two rows) with the material
// type choice after the second.
void VexalConstructionMaterialsPanelBase::BuildButtonRows() {
  const auto icons = materials_panel_icon_buttons();
  // Shared by the row calls through the reference capture, so each row goes on in the icon table
  // where the previous one stopped.
  std::size_t next = 0;
  // Takes the addresses of the member pointers, because the buttons do not exist yet and the
  // lambda has to store them in the members.
  auto row = [&](int buttonFlags, std::initializer_list<wxBitmapButton**> members, int rowFlags) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    for (wxBitmapButton** member : members) {
      const IconButtonRow& b = icons[next++];
      *member = make_icon_button(this, b.icon, b.toolTip);
      sizer->Add(*member, 0, buttonFlags, 5);
    }
    // Adding the row here makes the order of the calls below the order on screen.
    m_mainSizer->Add(sizer, 0, rowFlags, 5);
  };
  // Uses icon entries 0 to 2 and leaves next at 3.
  row(wxALL, {&m_assignMaterialsButton, &m_modifyMaterialButton, &m_getMaterialsButton}, wxALIGN_CENTER);
  // Entries 3 to 5. wxTOP is left out because the row above already leaves 5 pixels under its
  // buttons.
  row(wxLEFT | wxRIGHT | wxBOTTOM,
      {&m_eraseMaterialsButton, &m_eraseSegmentMaterialsButton, &m_eraseAllMaterialsButton}, wxALIGN_CENTER);
  // Takes no icon entry, so next stays at 6; it stands between the second and third rows only
  // because it is added between their calls.
  m_materialTypeChoice = make_panel_choice(this);
  m_mainSizer->Add(m_materialTypeChoice, 0, wxALIGN_CENTER | wxALL, 5);
  // Entries 6 to 9. Button flags of 0 give no border, so these buttons and those of the next row
  // stand directly against each other.
  row(0,
      {&m_standardMaterialButton, &m_adiabaticMaterialButton, &m_insulationPanelMaterialButton,
       &m_standardSegmentMaterialButton},
      wxALIGN_CENTER);
  // Entries 10 to 12. wxBOTTOM applies to the row as a whole and separates it from the property
  // grid.
  row(0, {&m_transparentMaterialButton, &m_cavityMaterialButton, &m_gasMaterialButton},
      wxALIGN_CENTER | wxBOTTOM);
  // The rows use 3 + 3 + 4 + 3 = 13 entries, so the icon table must have 13. A new button needs an
  // entry at its own position in the table, as this check does not notice a wrong order.
  wxASSERT(next == icons.size());
}

// The property grid: controls in member order, each placed as it is made
// (the texture panel once its contents are laid out).
void VexalConstructionMaterialsPanelBase::BuildProperties() {
  m_propertiesSizer = new wxGridBagSizer(0, 0);
  m_propertiesSizer->SetFlexibleDirection(wxBOTH);
  m_propertiesSizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  // From here on, the order of statements is data: the 56 calls of place take cells 0 to 55 in
  // turn.
  GridFiller place(m_propertiesSizer, materials_panel_grid());

  m_nameLabel = place(make_text(this, "Name:"));
  m_nameText = place(make_panel_field(this, kEnter));
  m_isotropicLabel = place(make_text(this, "Isotropic:"));
  // The caption is a separate label in a cell of its own, so the box itself has no text.
  m_isotropicCheck = place(make_check(this, ""));
  m_constantConductivityLabel = place(make_text(this, "Const. conductivity:"));
  m_constantConductivityCheck = place(make_check(this, ""));
  // Three labels share this caption: this one, the one for the curve button and the one for the
  // gas field. All are created here and none is hidden, so tell them apart by member and not by
  // text.
  m_conductivityLabel = place(make_text(this, "Conductivity:"));
  m_conductivityText = place(make_panel_field(this, kNumberEntry));
  m_conductivityUnitLabel = place(make_text(this, "W/mK"));
  m_conductivityRButton = place(make_button(this, "R", wxBU_EXACTFIT));
  // Takes cell 10, while its field comes only after the equivalent conductivity controls, at cell
  // 15. The sequence follows the table and not the rows on screen, so do not regroup these lines.
  m_conductivityYLabel = place(make_text(this, "Conductivity Y:"));
  m_eqConductivityLabel = place(make_text(this, "Eq. conductivity:"));
  m_eqConductivityText = place(make_panel_field(this, kNumberEntry));
  m_eqConductivityUnitLabel = place(make_text(this, "W/mK"));
  m_screwEqConductivityButton = place(make_button(this, "λeq,s", wxBU_EXACTFIT));
  m_conductivityYText = place(make_panel_field(this, kNumberEntry));
  m_conductivityYUnitLabel = place(make_text(this, "W/mK"));
  m_conductivityYRButton = place(make_button(this, "R", wxBU_EXACTFIT));
  m_conductivityCurveLabel = place(make_text(this, "Conductivity:"));
  m_conductivityCurveButton = place(make_button(this, "Edit"));
  // Here the button comes before its label (cells 20 and 21). Swapping the two lines to match the
  // pair above would put each in the other's cell, and the closing assertion would still hold.
  m_conductivityYCurveButton = place(make_button(this, "Edit"));
  m_conductivityYCurveLabel = place(make_text(this, "Conductivity Y:"));
  m_emissivityLabel = place(make_text(this, "Emissivity:"));
  m_emissivityText = place(make_panel_field(this, kNumberEntry));
  m_volumetricMassLabel = place(make_text(this, "Volumetric mass:"));
  m_volumetricMassText = place(make_panel_field(this, kNumberEntry));
  m_volumetricMassUnitLabel = place(make_text(this, "kg/m³"));
  m_dynamicViscosityLabel = place(make_text(this, "Dynamic viscosity:"));
  m_dynamicViscosityText = place(make_panel_field(this, kNumberEntry));
  m_dynamicViscosityUnitLabel = place(make_text(this, "kg/ms"));
  m_gasConductivityLabel = place(make_text(this, "Conductivity:"));
  m_gasConductivityText = place(make_panel_field(this, kNumberEntry));
  m_gasConductivityUnitLabel = place(make_text(this, "W/mK"));
  m_specificHeatLabel = place(make_text(this, "Specific heat:"));
  m_specificHeatText = place(make_panel_field(this, kNumberEntry));
  m_specificHeatUnitLabel = place(make_text(this, "J/kgK"));
  m_vapourDiffusionLabel = place(make_text(this, "Vapour diffusion (μ):"));
  m_vapourDiffusionText = place(make_panel_field(this, kNumberEntry));
  m_vapourSdButton = place(make_button(this, "Sd", wxBU_EXACTFIT));
  m_vapourDeltaButton = place(make_button(this, "δ", wxBU_EXACTFIT));
  m_colorLabel = place(make_text(this, "Color:"));
  m_colorPicker = place(new wxColourPickerCtrl(this, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize, 0,
                                               wxDefaultValidator, "colourpicker"));
  m_textureLabel = place(make_text(this, "Texture:"));
  // Must come before the place call below, which needs m_texturePanel. The controls inside sit in
  // that panel's own sizer, so together they use up a single cell of the table.
  BuildTexturePanel();
  place(m_texturePanel);
  m_thicknessLabel = place(make_text(this, "Thickness:"));
  m_thicknessText = place(make_panel_field(this, kNumberEntry));
  m_thicknessUnitLabel = place(make_text(this, "mm"));
  m_layerThicknessLabel = place(make_text(this, "Layer thickness:"));
  m_layerThicknessText = place(make_panel_field(this, kNumberEntry));
  m_layerThicknessUnitLabel = place(make_text(this, "mm"));
  m_notesLabel = place(make_text(this, "Notes"));
  // In a multi-line field wxTE_PROCESS_ENTER turns Enter into an event first, so a line break is
  // added only if OnNotesEnter skips that event.
  m_notesText = place(make_panel_field(this, kEnter | wxTE_MULTILINE));
  m_cavityTypeLabel = place(make_text(this, "Cavity type:"));
  m_cavityTypeChoice = place(make_panel_choice(this));
  m_flowDirectionLabel = place(make_text(this, "Flow direction:"));
  m_flowDirectionChoice = place(make_panel_choice(this));
  // Holds when the table has exactly 56 cells. It runs after the placing, so it reports a leftover
  // cell but does not guard the calls above.
  wxASSERT(place.placed() == materials_panel_grid().size());
}

// The texture thumbnail button, its scale (spin and a 40-pixel field) and
// the clear button, on a panel of their own.
void VexalConstructionMaterialsPanelBase::BuildTexturePanel() {
  m_texturePanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  // Width -1 leaves the width to the toolkit and the proportion of 1 lets the button take what is
  // spare in the row; only the height of 35 is fixed. It shows no picture until a bitmap is set.
  m_textureButton = new wxBitmapButton(m_texturePanel, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(-1, 35),
                                       wxBU_AUTODRAW, wxDefaultValidator, "button");
  m_textureButton->SetToolTip(ui_text("Change texture"));
  sizer->Add(m_textureButton, 1, wxALIGN_CENTER_VERTICAL, 5);
  // A wxSpinButton has arrows but no text of its own, and nothing here ties it to the field beside
  // it. Keeping the two in step is up to the handlers.
  m_textureScaleSpin = new wxSpinButton(m_texturePanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL,
                                        "wxSpinButton");
  sizer->Add(m_textureScaleSpin, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 5);
  m_textureScaleText = make_panel_field(m_texturePanel, kEnter, wxSize(40, -1));
  sizer->Add(m_textureScaleText, 0, wxALIGN_CENTER_VERTICAL, 5);
  m_clearTextureButton = make_button(m_texturePanel, "X", wxBU_EXACTFIT);
  m_clearTextureButton->SetToolTip(ui_text("Clear texture"));
  sizer->Add(m_clearTextureButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  m_texturePanel->SetSizer(sizer);
  m_texturePanel->Layout();
  // Gives the panel its minimum size from its contents before the property grid takes it in as one
  // item.
  sizer->Fit(m_texturePanel);
}

// "Library", the three apply check boxes and "OK".
void VexalConstructionMaterialsPanelBase::BuildFooter() {
  m_libraryButton = make_button(this, "Library");
  m_libraryButton->SetToolTip(ui_text("Open material library"));
  m_mainSizer->Add(m_libraryButton, 0, wxALIGN_CENTER | wxALL, 5);
  // This box and the next two have no entry in the event table, so ticking them calls no handler
  // there; their state has to be read from the controls when a change is applied.
  m_applySameNameCheck = make_check(this, "Apply to materials with the same name");
  m_mainSizer->Add(m_applySameNameCheck, 0, wxALIGN_CENTER | wxALL, 5);
  m_applySameColorCheck = make_check(this, "Apply to materials with the same color or texture");
  m_mainSizer->Add(m_applySameColorCheck, 0, wxALIGN_CENTER | wxALL, 5);
  m_applyThicknessCheck = make_check(this, "Apply thickness to all materials");
  m_mainSizer->Add(m_applyThicknessCheck, 0, wxALIGN_CENTER | wxALL, 5);
  // Created with wxID_ANY and not wxID_OK, so it gets no standard dialog behaviour; a click does
  // only what OnOkButton does.
  m_okButton = make_button(this, "OK");
  m_mainSizer->Add(m_okButton, 0, wxALIGN_CENTER | wxALL, 5);
}

// Static and free of any instance: an entry pairs a pointer to a control member with a pointer to
// a handler, and the panel is supplied only when Connect or Disconnect is called.
const LayoutConnections<VexalConstructionMaterialsPanelBase>& VexalConstructionMaterialsPanelBase::Connections() {
  using F = VexalConstructionMaterialsPanelBase;
  // Built on the first call and reused by later panels. The fourteen text fields have two entries
  // each, for loss of focus and for Enter, so one edit can reach both handlers and applying it
  // twice must give the same result. The spin button is connected to its separate up and down
  // events, which tell the handlers the direction without comparing values.
  static const auto table =
      LayoutConnections<F>()
          .OnControl(&F::m_assignMaterialsButton, wxEVT_BUTTON, &F::OnAssignMaterials)
          .OnControl(&F::m_modifyMaterialButton, wxEVT_BUTTON, &F::OnModifyMaterial)
          .OnControl(&F::m_getMaterialsButton, wxEVT_BUTTON, &F::OnGetMaterials)
          .OnControl(&F::m_eraseMaterialsButton, wxEVT_BUTTON, &F::OnEraseMaterials)
          .OnControl(&F::m_eraseSegmentMaterialsButton, wxEVT_BUTTON, &F::OnEraseSegmentMaterials)
          .OnControl(&F::m_eraseAllMaterialsButton, wxEVT_BUTTON, &F::OnEraseAllMaterials)
          .OnControl(&F::m_materialTypeChoice, wxEVT_CHOICE, &F::OnMaterialTypeChoice)
          .OnControl(&F::m_standardMaterialButton, wxEVT_BUTTON, &F::OnStandardMaterial)
          .OnControl(&F::m_adiabaticMaterialButton, wxEVT_BUTTON, &F::OnAdiabaticMaterial)
          .OnControl(&F::m_insulationPanelMaterialButton, wxEVT_BUTTON, &F::OnInsulationPanelMaterial)
          .OnControl(&F::m_standardSegmentMaterialButton, wxEVT_BUTTON, &F::OnStandardSegmentMaterial)
          .OnControl(&F::m_transparentMaterialButton, wxEVT_BUTTON, &F::OnTransparentMaterial)
          .OnControl(&F::m_cavityMaterialButton, wxEVT_BUTTON, &F::OnCavityMaterial)
          .OnControl(&F::m_gasMaterialButton, wxEVT_BUTTON, &F::OnGasMaterial)
          .OnControl(&F::m_nameText, wxEVT_KILL_FOCUS, &F::OnNameKillFocus)
          .OnControl(&F::m_nameText, wxEVT_TEXT_ENTER, &F::OnNameEnter)
          .OnControl(&F::m_isotropicCheck, wxEVT_CHECKBOX, &F::OnIsotropicCheck)
          .OnControl(&F::m_constantConductivityCheck, wxEVT_CHECKBOX, &F::OnConstantConductivityCheck)
          .OnControl(&F::m_conductivityText, wxEVT_KILL_FOCUS, &F::OnConductivityKillFocus)
          .OnControl(&F::m_conductivityText, wxEVT_TEXT_ENTER, &F::OnConductivityEnter)
          .OnControl(&F::m_conductivityRButton, wxEVT_BUTTON, &F::OnConductivityRButton)
          .OnControl(&F::m_eqConductivityText, wxEVT_KILL_FOCUS, &F::OnEqConductivityKillFocus)
          .OnControl(&F::m_eqConductivityText, wxEVT_TEXT_ENTER, &F::OnEqConductivityEnter)
          .OnControl(&F::m_screwEqConductivityButton, wxEVT_BUTTON, &F::OnScrewEqConductivityButton)
          .OnControl(&F::m_conductivityYText, wxEVT_KILL_FOCUS, &F::OnConductivityYKillFocus)
          .OnControl(&F::m_conductivityYText, wxEVT_TEXT_ENTER, &F::OnConductivityYEnter)
          .OnControl(&F::m_conductivityYRButton, wxEVT_BUTTON, &F::OnConductivityYRButton)
          .OnControl(&F::m_conductivityCurveButton, wxEVT_BUTTON, &F::OnConductivityCurveButton)
          .OnControl(&F::m_conductivityYCurveButton, wxEVT_BUTTON, &F::OnConductivityYCurveButton)
          .OnControl(&F::m_emissivityText, wxEVT_KILL_FOCUS, &F::OnEmissivityKillFocus)
          .OnControl(&F::m_emissivityText, wxEVT_TEXT_ENTER, &F::OnEmissivityEnter)
          .OnControl(&F::m_volumetricMassText, wxEVT_KILL_FOCUS, &F::OnVolumetricMassKillFocus)
          .OnControl(&F::m_volumetricMassText, wxEVT_TEXT_ENTER, &F::OnVolumetricMassEnter)
          .OnControl(&F::m_dynamicViscosityText, wxEVT_KILL_FOCUS, &F::OnDynamicViscosityKillFocus)
          .OnControl(&F::m_dynamicViscosityText, wxEVT_TEXT_ENTER, &F::OnDynamicViscosityEnter)
          .OnControl(&F::m_gasConductivityText, wxEVT_KILL_FOCUS, &F::OnGasConductivityKillFocus)
          .OnControl(&F::m_gasConductivityText, wxEVT_TEXT_ENTER, &F::OnGasConductivityEnter)
          .OnControl(&F::m_specificHeatText, wxEVT_KILL_FOCUS, &F::OnSpecificHeatKillFocus)
          .OnControl(&F::m_specificHeatText, wxEVT_TEXT_ENTER, &F::OnSpecificHeatEnter)
          .OnControl(&F::m_vapourDiffusionText, wxEVT_KILL_FOCUS, &F::OnVapourDiffusionKillFocus)
          .OnControl(&F::m_vapourDiffusionText, wxEVT_TEXT_ENTER, &F::OnVapourDiffusionEnter)
          .OnControl(&F::m_vapourSdButton, wxEVT_BUTTON, &F::OnVapourSdButton)
          .OnControl(&F::m_vapourDeltaButton, wxEVT_BUTTON, &F::OnVapourDeltaButton)
          .OnControl(&F::m_colorPicker, wxEVT_COLOURPICKER_CHANGED, &F::OnColorChanged)
          .OnControl(&F::m_textureButton, wxEVT_BUTTON, &F::OnTextureButton)
          .OnControl(&F::m_textureScaleSpin, wxEVT_SPIN_DOWN, &F::OnTextureScaleDown)
          .OnControl(&F::m_textureScaleSpin, wxEVT_SPIN_UP, &F::OnTextureScaleUp)
          .OnControl(&F::m_textureScaleText, wxEVT_KILL_FOCUS, &F::OnTextureScaleKillFocus)
          .OnControl(&F::m_textureScaleText, wxEVT_TEXT_ENTER, &F::OnTextureScaleEnter)
          .OnControl(&F::m_clearTextureButton, wxEVT_BUTTON, &F::OnClearTexture)
          .OnControl(&F::m_thicknessText, wxEVT_KILL_FOCUS, &F::OnThicknessKillFocus)
          .OnControl(&F::m_thicknessText, wxEVT_TEXT_ENTER, &F::OnThicknessEnter)
          .OnControl(&F::m_layerThicknessText, wxEVT_KILL_FOCUS, &F::OnLayerThicknessKillFocus)
          .OnControl(&F::m_layerThicknessText, wxEVT_TEXT_ENTER, &F::OnLayerThicknessEnter)
          .OnControl(&F::m_notesText, wxEVT_KILL_FOCUS, &F::OnNotesKillFocus)
          .OnControl(&F::m_notesText, wxEVT_TEXT_ENTER, &F::OnNotesEnter)
          .OnControl(&F::m_cavityTypeChoice, wxEVT_CHOICE, &F::OnCavityTypeChoice)
          .OnControl(&F::m_flowDirectionChoice, wxEVT_CHOICE, &F::OnFlowDirectionChoice)
          .OnControl(&F::m_libraryButton, wxEVT_BUTTON, &F::OnLibraryButton)
          .OnControl(&F::m_okButton, wxEVT_BUTTON, &F::OnOkButton);
  return table;
}

}  // namespace VexalmorinthapelWidgets

/*
 * Edits a single material, held in material_, through a panel of controls. RefreshControls copies
 * the material into the controls without sending change events, and the handlers write a control
 * back when Enter is pressed, the focus leaves or a choice is made. UpdateLayout rebuilds the
 * property grid so that it shows the rows that suit the material. Numbers with units pass through
 * binder_, and the calculators write their result into a field and commit it as if it had been
 * typed. The library window and the host program exchange materials with the panel by copy.
 */
#include "widgets/wx/construction_materials_panel.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/display.h>
#include <wx/gbsizer.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "engine/core/image/image_library.h"
#include "engine/core/number_format.h"
#include "engine/core/translate.h"
#include "widgets/curves/wx/curve_editor_dialogs.h"
#include "widgets/library/wx/tree_library_panel.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/wx/first_show.h"
#include "widgets/wx/image_library_dlg.h"
#include "widgets/wx/toolkit_prompter.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

using ci::heat_conduction_2d::Material;
namespace hc = ci::heat_conduction_2d;

namespace {

// A text control or label as the unit binder sees it; writing sends no
// change event.
class ControlSlot : public TextSlot {
 public:
  // One of the two pointers is set and the other stays null; the methods test text_ first and take
  // the label otherwise.
  explicit ControlSlot(wxTextCtrl* text) : text_(text) {}
  explicit ControlSlot(wxStaticText* label) : label_(label) {}
  std::wstring GetText() const override {
    return (text_ ? text_->GetValue() : label_->GetLabel()).ToStdWstring();
  }
  void SetText(const std::wstring& text) override {
    if (text_)
      text_->ChangeValue(text);
    else
      label_->SetLabel(text);
  }
  const wxWindow* Control() const { return text_ ? static_cast<wxWindow*>(text_) : label_; }

 private:
  wxTextCtrl* text_ = nullptr;
  wxStaticText* label_ = nullptr;
};

// Accessors of one signature, so that the table in RegisterFields can hold one function for both
// reading and writing a member. conductivity_x stands in two rows of that table, because
// m_conductivityText and m_eqConductivityText edit the same number.
double& conductivity_x(Material& m) { return m.conductivity.x; }
double& conductivity_y(Material& m) { return m.conductivity.y; }
double& volumetric_mass(Material& m) { return m.volumetricMass; }
double& dynamic_viscosity(Material& m) { return m.dynamicViscosity; }
double& gas_conductivity(Material& m) { return m.gasConductivity; }
double& specific_heat(Material& m) { return m.specificThermalCapacity; }
double& thickness(Material& m) { return m.thickness; }
double& layer_thickness(Material& m) { return m.layer_thickness; }

wxString text_of(double value, const wchar_t* format) { return wxString(ci::format_number(value, format)); }

// Returns the library index and the slot, or nothing when the dialog is cancelled or closed
// without a selected image. The removed function goes to the dialog, so that the panel can drop
// its own references to an image deleted there.
std::optional<std::pair<int, int>> toolkit_texture_picker(wxWindow* parent,
                                                          const std::vector<NamedImageLibrary>& libraries,
                                                          std::function<void(int, int)> removed) {
  VexalImageLibraryDlg dialog(parent, std::move(removed));
  dialog.SetLibraries(libraries);
  int library = -1;
  int slot = -1;
  if (dialog.ShowModal() != wxID_OK || !dialog.GetSelectedImage(library, slot)) return std::nullopt;
  return std::make_pair(library, slot);
}

std::optional<ci::ParameterMap> toolkit_parameter_asker(const std::wstring& title,
                                                        const std::vector<ci::ParameterMap>& descriptors,
                                                        VexalConstructionMaterialsPanel::UnitsPtr units) {
  // An empty map, so no earlier answers are handed over. The dialog gets its address, so it is
  // declared first and outlives the dialog.
  const ci::ParameterMap values;
  // Over the program's window, as every other dialog of the panel.
  VexalParamsDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, descriptors, &values,
                        VexalParamsPanelOptions(), wxString(), std::move(units));
  dialog.SetTitle(title);
  // Cancelling gives no map, on which the calculators change nothing.
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetParameterMap();
}

}  // namespace

// The order of the calls matters. ReadGridCells must see the grid before UpdateLayout empties it,
// and RefreshControls needs the filled choices, the grey default texture and the bound slots. As
// shownRows_ is still empty, this first RefreshControls also builds the layout, provided the
// material's kind is offered.
VexalConstructionMaterialsPanel::VexalConstructionMaterialsPanel(wxWindow* parent, wxWindowID id,
                                                                 const wxPoint& pos, const wxSize& size,
                                                                 long kindMask, long style, const wxString& name)
    : VexalConstructionMaterialsPanelBase(parent, id, pos, size, style),
      kindMask_(kindMask),
      kinds_(kind_choice_map(static_cast<unsigned>(kindMask))),
      cavities_(cavity_choice_map()),
      flows_(flow_choice_map()),
      rowOfKey_(material_row_map()),
      toolkitPrompter_(std::make_unique<ToolkitPrompter>()),
      prompter_(toolkitPrompter_.get()),
      asker_(toolkit_parameter_asker),
      curveEditor_(edit_material_curve),
      texturePicker_(toolkit_texture_picker) {
  SetName(name);
  FillChoices();
  ReadGridCells();
  // Makes the present width the least one; -1 leaves the height free, since it changes with the
  // rows shown.
  SetMinSize(wxSize(GetSize().x, -1));
  const wxSize button = m_textureButton->GetSize();
  // Eight pixels less than the button each way, but at least 1, since an image needs a positive
  // size: a 48 by 40 button gets a 40 by 32 grey.
  wxImage grey(std::max(1, button.x - 8), std::max(1, button.y - 8));
  grey.SetRGB(wxRect(grey.GetSize()), 200, 200, 200);
  defaultTexture_ = wxBitmap(grey);
  m_textureButton->SetBitmap(defaultTexture_);
  RegisterFields();
  RefreshControls();
  // These belong to modify mode and stay hidden until BeginModify shows them.
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_applySameNameCheck, m_applySameColorCheck,
                                                      m_applyThicknessCheck, m_okButton})
    w->Hide();
}

VexalConstructionMaterialsPanel::~VexalConstructionMaterialsPanel() = default;

// ---- construction ----

void VexalConstructionMaterialsPanel::FillChoice(wxChoice* choice, const ChoiceMap& map,
                                                 const std::vector<ChoiceEntry>& entries) {
  // The lines follow the map's order, not that of the entries, because a line's position is later
  // turned into a value with ValueAt and back with PositionOf. A map value without an entry would
  // add no line and shift the ones after it.
  choice->Clear();
  for (int value : map.Values())
    for (const ChoiceEntry& e : entries)
      if (e.value == value) choice->Append(ui_text(e.label));
}

void VexalConstructionMaterialsPanel::FillChoices() {
  m_materialTypeChoice->Clear();
  // The result is used without a test, so each type in kinds_ must be one that find_material_kind
  // knows.
  for (int type : kinds_.Values()) m_materialTypeChoice->Append(ui_text(find_material_kind(type)->label));
  FillChoice(m_cavityTypeChoice, cavities_, cavity_kind_entries());
  FillChoice(m_flowDirectionChoice, flows_, flow_direction_entries());
}

void VexalConstructionMaterialsPanel::ReadGridCells() {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // A control that spans several columns is found at each cell it covers, so its pointer is
      // repeated along the row. UpdateLayout reads the span back from these repeats. An empty cell
      // is kept as null.
      wxGBSizerItem* item = m_propertiesSizer->FindItemAtPosition(wxGBPosition(r, c));
      cells_[r][c] = item ? item->GetWindow() : nullptr;
    }
}

// The binder keys every field by its stored unit, written untranslated into
// the label before binding; RefreshUnits then shows the system's label.
void VexalConstructionMaterialsPanel::RegisterFields() {
  fields_ = {
      {m_conductivityText, m_conductivityUnitLabel, L"W/mK", L"%.5f", conductivity_x},
      {m_conductivityYText, m_conductivityYUnitLabel, L"W/mK", L"%.5f", conductivity_y},
      {m_eqConductivityText, m_eqConductivityUnitLabel, L"W/mK", L"%.3f", conductivity_x},
      {m_volumetricMassText, m_volumetricMassUnitLabel, L"kg/m³", L"%.4G", volumetric_mass},
      {m_dynamicViscosityText, m_dynamicViscosityUnitLabel, L"kg/ms", L"%.4G", dynamic_viscosity},
      {m_gasConductivityText, m_gasConductivityUnitLabel, L"W/mK", L"%.4G", gas_conductivity},
      {m_specificHeatText, m_specificHeatUnitLabel, L"J/kgK", L"%.4G", specific_heat},
      // In the length unit of every other length (millimetres, inches), not
      // in metres beside them.
      {m_thicknessText, m_thicknessUnitLabel, L"mm", L"%.3f", thickness},
      {m_layerThicknessText, m_layerThicknessUnitLabel, L"mm", L"%.3f", layer_thickness},
  };
  // Field i of the table gets slot 2*i for its text and 2*i+1 for its unit label; the rest of the
  // class relies on this. m_volumetricMassText, at index 3, has slots 6 and 7.
  for (const BoundField& f : fields_) {
    auto field = std::make_unique<ControlSlot>(f.text);
    auto label = std::make_unique<ControlSlot>(f.unitLabel);
    label->SetText(f.unit);
    // The binder gets plain pointers while slots_ keeps the ownership. Moving the unique_ptr
    // afterwards does not move the object, so the pointers stay valid as long as slots_ holds it.
    binder_->Bind(field.get(), label.get(), f.format);
    slots_.push_back(std::move(field));
    slots_.push_back(std::move(label));
  }
}

// ---- the edited material ----

void VexalConstructionMaterialsPanel::SetMaterial(const Material& material) {
  *material_ = material;
  // A gas carries a single conductivity, which is copied to both directions before the controls
  // are filled: 0.025 gives {0.025, 0.025}.
  if (material_->type == hc::kMaterialGas)
    material_->conductivity = {material_->gasConductivity, material_->gasConductivity};
  RefreshControls();
}

// The texture is moved in the copy, so the material being edited keeps its own texture indices.
Material VexalConstructionMaterialsPanel::GetMaterial(bool moveTexture) {
  Material copy = *material_;
  if (moveTexture) MoveTextureToCurrentLibrary(copy);
  return copy;
}

void VexalConstructionMaterialsPanel::MoveTextureToCurrentLibrary(Material& m) const {
  ImageLibraryList list;
  // A texture's library index is a position in imageLibraries_, so the list keeps the same order
  // and also takes entries whose library is null.
  for (const NamedImageLibrary& l : imageLibraries_) list.push_back(l.library);
  move_texture(m, list, currentImageLibrary_);
}

// ---- modes ----

void VexalConstructionMaterialsPanel::SetToolButtonActive(bool active, wxWindow* button) {
  // The active tool is tinted and disabled, so it cannot be clicked a second time; wxNullColour
  // gives back the default background.
  button->SetBackgroundColour(active ? wxColour(150, 150, 255) : wxNullColour);
  button->Enable(!active);
}

// Passing false also enables the five buttons. m_eraseAllMaterialsButton is not among them and
// keeps its state.
void VexalConstructionMaterialsPanel::ClearToolButtons() {
  for (wxWindow* b : std::initializer_list<wxWindow*>{m_assignMaterialsButton, m_eraseMaterialsButton,
                                                      m_eraseSegmentMaterialsButton, m_modifyMaterialButton,
                                                      m_getMaterialsButton})
    SetToolButtonActive(false, b);
}

void VexalConstructionMaterialsPanel::ToolClicked(wxCommandEvent& event) {
  // Clearing first leaves at most one tool lit. The Skip below lets the click travel on to other
  // handlers.
  ClearToolButtons();
  if (auto* button = dynamic_cast<wxWindow*>(event.GetEventObject())) SetToolButtonActive(true, button);
  event.Skip();
}

VexalConstructionMaterialsPanel::ControlIds VexalConstructionMaterialsPanel::GetControlIds() const {
  // The values are matched by position, so their order must follow the members of ControlIds. The
  // last one, kindButtons, starts empty and is filled below in the order of that list.
  ControlIds ids{m_assignMaterialsButton->GetId(),       m_eraseMaterialsButton->GetId(),
                 m_eraseSegmentMaterialsButton->GetId(), m_eraseAllMaterialsButton->GetId(),
                 m_modifyMaterialButton->GetId(),        m_getMaterialsButton->GetId(),
                 m_textureButton->GetId(),               m_clearTextureButton->GetId(),
                 m_okButton->GetId(),                    m_materialTypeChoice->GetId(),
                 {}};
  for (const wxWindow* b : {m_standardMaterialButton, m_adiabaticMaterialButton, m_insulationPanelMaterialButton,
                            m_standardSegmentMaterialButton, m_transparentMaterialButton, m_cavityMaterialButton,
                            m_gasMaterialButton})
    ids.kindButtons.push_back(b->GetId());
  return ids;
}

void VexalConstructionMaterialsPanel::ResetControls() {
  // Takes back what BeginModify did, but without a new layout or fit.
  wxWindowUpdateLocker freeze(this);
  ClearToolButtons();
  // ClearToolButtons has already enabled five of these; the loop also brings back
  // m_eraseAllMaterialsButton, which BeginModify disabled.
  for (wxWindow* b : std::initializer_list<wxWindow*>{m_assignMaterialsButton, m_modifyMaterialButton,
                                                      m_getMaterialsButton, m_eraseMaterialsButton,
                                                      m_eraseSegmentMaterialsButton, m_eraseAllMaterialsButton})
    b->Enable();
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_applySameNameCheck, m_applySameColorCheck,
                                                      m_applyThicknessCheck, m_okButton})
    w->Hide();
  modifying_ = false;
}

// Enters the mode in which the tools are locked and the "apply to" boxes and the OK button are
// visible; ResetControls leaves it.
void VexalConstructionMaterialsPanel::BeginModify() {
  {
    // The lock has a block of its own, so the panel is thawed before layoutChangedCallback runs
    // and the host can lay out around its new size.
    wxWindowUpdateLocker freeze(this);
    for (wxWindow* b : std::initializer_list<wxWindow*>{m_assignMaterialsButton, m_modifyMaterialButton,
                                                        m_getMaterialsButton, m_eraseMaterialsButton,
                                                        m_eraseSegmentMaterialsButton, m_eraseAllMaterialsButton})
      b->Disable();
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_applySameNameCheck, m_applySameColorCheck,
                                                        m_applyThicknessCheck, m_okButton})
      w->Show();
    // This box starts unticked each time, while the other two keep the state they had.
    m_applyThicknessCheck->SetValue(false);
    Layout();
    m_mainSizer->Fit(this);
  }
  if (layoutChangedCallback) layoutChangedCallback();
  // From here on OnKindChanged passes true to kind_change_allowed.
  modifying_ = true;
}

void VexalConstructionMaterialsPanel::OnOkButton(wxCommandEvent& event) {
  // The callbacks get a temporary copy, so one that calls back into the panel and changes
  // material_ does not alter its own argument. Several ticked boxes run one after the other, in
  // this order.
  if (m_applySameNameCheck->GetValue() && applyToSameNameCallback) applyToSameNameCallback(Material(*material_));
  if (m_applySameColorCheck->GetValue() && applyToSameLookCallback) applyToSameLookCallback(Material(*material_));
  if (m_applyThicknessCheck->GetValue() && applyThicknessToAllCallback) applyThicknessToAllCallback();
  // Handlers that the skipped click reaches afterwards find modify mode already over.
  ResetControls();
  event.Skip();
}

// ---- setup ----

void VexalConstructionMaterialsPanel::SetUnits(UnitsPtr units) {
  // The new units must be in place before the labels are refreshed and RefreshControls writes the
  // bound numbers again. Text not yet committed in a bound field is replaced by the material's
  // value.
  binder_->SetUnitsManager(std::move(units));
  binder_->RefreshUnits();
  RefreshControls();
  // A changed unit label may need another width, so the parent lays itself out again.
  if (GetParent()) GetParent()->Layout();
}

void VexalConstructionMaterialsPanel::SetFolders(const std::wstring& data, const std::wstring& user,
                                                 const std::wstring& fonts) {
  // The folders are read when EditCurve or CreateLibraryWindow runs, so they must be set before
  // the library window is created.
  dataFolder_ = data;
  userFolder_ = user;
  fontsFolder_ = fonts;
}

void VexalConstructionMaterialsPanel::SetImageLibraries(const std::vector<NamedImageLibrary>& libraries,
                                                        int current) {
  imageLibraries_ = libraries;
  currentImageLibrary_ = current;
  // The material's texture indices are looked up in this list, so the preview has to be drawn
  // again.
  RefreshControls();
}

void VexalConstructionMaterialsPanel::RemoveChoiceValue(wxChoice* choice, ChoiceMap& map, int value) {
  // The map and the control lose the same position and so stay in step. A negative position means
  // the value was not in the map, and the control is left alone.
  const int position = map.Remove(value);
  if (position >= 0) choice->Delete(static_cast<unsigned>(position));
}

void VexalConstructionMaterialsPanel::ConfigureChoices(bool keepRecentCavityKinds, bool keepRsbSegment) {
  // The removals happen once; a later call is ignored even if its flags differ.
  if (configured_) return;
  // A row of -1 marks the key as not available here. UpdateLayout uses the row as an array index,
  // so visible_material_rows has to leave out keys with a negative row.
  rowOfKey_["flow_direction"] = -1;
  rowOfKey_["vapour_diffusion"] = -1;
  RemoveChoiceValue(m_cavityTypeChoice, cavities_, hc::kCavity6946Unventilated);
  if (!keepRecentCavityKinds)
    for (int v : {hc::kCavity10077Unventilated2012, hc::kCavity10077Unventilated9,
                  hc::kCavity10077RsbSlightlyVentilated})
      RemoveChoiceValue(m_cavityTypeChoice, cavities_, v);
  if (!keepRsbSegment) RemoveChoiceValue(m_materialTypeChoice, kinds_, hc::kMaterialRollingShutterBoxSegment);
  // Acts on a window that already exists, so CreateLibraryWindow has to come before this call for
  // it to take effect.
  if (libraryWindow_) libraryWindow_->ShowLibraryPageOnly();
  // Removing lines shifts the positions after them, so the selections are set again. UpdateLayout
  // is called as well, because RefreshControls does not notice that rowOfKey_ has changed.
  RefreshControls();
  UpdateLayout();
  configured_ = true;
}

void VexalConstructionMaterialsPanel::EnableDynamicProperties() {
  // A switch in one direction: once on, a second call does nothing. The explicit UpdateLayout
  // below is needed because RefreshControls does not look at this flag when it decides whether to
  // rebuild the rows.
  if (dynamicProperties_) return;
  dynamicProperties_ = true;
  RefreshControls();
  UpdateLayout();
}

bool VexalConstructionMaterialsPanel::SetBackgroundColour(const wxColour& colour) {
  // The texture panel gets the same colour when it exists; the result is that of the base class.
  if (m_texturePanel) m_texturePanel->SetBackgroundColour(colour);
  return VexalConstructionMaterialsPanelBase::SetBackgroundColour(colour);
}

// ---- refresh and layout ----

void VexalConstructionMaterialsPanel::RefreshControls() {
  // Writes with ChangeValue, SetValue and SetSelection, which send no change events, so no handler
  // stores a value back while the controls are being filled.
  wxWindowUpdateLocker freeze(this);
  Material& m = *material_;
  m_cavityTypeChoice->SetSelection(cavities_.PositionOf(m.cavity_type));
  m_flowDirectionChoice->SetSelection(flows_.PositionOf(m.flow_direction));
  m_nameText->ChangeValue(m.name);
  // The old states are read before SetValue replaces them; the test at the end needs them to tell
  // whether the set of rows may have changed.
  const bool wasIsotropic = m_isotropicCheck->GetValue();
  const bool wasConstant = m_constantConductivityCheck->GetValue();
  m_isotropicCheck->SetValue(m.isotropic);
  m_constantConductivityCheck->SetValue(m.constant_conductivity);
  // Even slots hold the texts, odd ones the unit labels.
  for (std::size_t i = 0; i < fields_.size(); ++i) binder_->SetValueSI(slots_[2 * i].get(), fields_[i].member(m));
  m_emissivityText->ChangeValue(text_of(m.emissivity, L"%.3f"));
  m_vapourDiffusionText->ChangeValue(text_of(m.vapourDiffusion, L"%.3f"));
  m_textureScaleText->ChangeValue(text_of(m.textureSize, L"%.2f"));
  // Colour parts are floats from 0 to 1 and are cut, not rounded, to a byte: 0.5 gives 127.5 and
  // so 127. Values must stay in that range to fit the byte.
  m_colorPicker->SetColour(wxColour(static_cast<unsigned char>(static_cast<int>(m.color.x * 255.0f)),
                                    static_cast<unsigned char>(static_cast<int>(m.color.y * 255.0f)),
                                    static_cast<unsigned char>(static_cast<int>(m.color.z * 255.0f)), 255));
  ShowTexturePreview();
  m_notesText->ChangeValue(m.notes);
  // A kind that is not offered gives a negative position; the kind choice and the rows then stay
  // as they were.
  const int position = kinds_.PositionOf(m.type);
  if (position >= 0) {
    const int before = m_materialTypeChoice->GetSelection();
    m_materialTypeChoice->SetSelection(position);
    // The rows are rebuilt when the kind or one of the two check boxes has changed, or when
    // nothing has been laid out yet. The selection is set before this, since UpdateLayout takes
    // the kind from the choice.
    if (before != position || wasIsotropic != m.isotropic || wasConstant != m.constant_conductivity ||
        shownRows_.empty())
      UpdateLayout();
  }
}

void VexalConstructionMaterialsPanel::ShowTexturePreview() {
  const Material& m = *material_;
  const wxSize button = m_textureButton->GetSize();
  // The thumbnail fits the shorter side with 8 pixels to spare: a 60 by 40 button gives 32.
  const int side = std::max(1, std::min(button.x, button.y) - 8);
  // The indices may be -1 or point past the present lists, so each is checked before it is used.
  // When a check fails, including an unused slot or an invalid picture, control falls through to
  // the grey default.
  if (m.textureLibraryID >= 0 && m.textureLibraryID < static_cast<int>(imageLibraries_.size()) &&
      imageLibraries_[static_cast<std::size_t>(m.textureLibraryID)].library) {
    const auto& library = *imageLibraries_[static_cast<std::size_t>(m.textureLibraryID)].library;
    const auto& used = library.GetUsedSlots();
    if (m.textureID >= 0 && m.textureID < static_cast<int>(used.size()) && used[static_cast<std::size_t>(m.textureID)]) {
      const auto& picture = library.GetImage(m.textureID).first;
      if (picture.IsValid()) {
        m_textureButton->SetBitmap(wxBitmap(thumbnail_image(picture, side)));
        return;
      }
    }
  }
  m_textureButton->SetBitmap(defaultTexture_);
}

void VexalConstructionMaterialsPanel::UpdateLayout() {
  {
    wxWindowUpdateLocker freeze(this);
    Material& m = *material_;
    // The kind is taken from the control into the material, so callers must have set the selection
    // first. Without a selection the value is negative and the material keeps its type.
    const int type = kinds_.ValueAt(m_materialTypeChoice->GetSelection());
    if (type >= 0) m.type = type;
    const wxString label = ui_text(conductivity_row_label(m)) + ":";
    m_conductivityLabel->SetLabel(label);
    m_conductivityCurveLabel->SetLabel(label);
    // Works from the material just updated above, so the type has to be stored before this call.
    shownRows_ = visible_material_rows(m, dynamicProperties_, rowOfKey_);

    // With false the sizer lets go of its items without deleting the windows. cells_ still holds
    // them, and they are hidden here and shown again row by row below.
    m_propertiesSizer->Clear(false);
    for (const auto& row : cells_)
      for (wxWindow* w : row)
        if (w) w->Hide();
    int counter = 0;
    // The visible rows are packed from the top: keys at design rows 2, 5 and 9 land in rows 0, 1
    // and 2. A key missing from rowOfKey_ makes at() throw.
    for (const std::string& key : shownRows_) {
      const auto& row = cells_[static_cast<std::size_t>(rowOfKey_.at(key))];
      for (int c = 0; c < kColumns;) {
        wxWindow* w = row[static_cast<std::size_t>(c)];
        // Counts how many neighbouring cells hold the same pointer, which is the column span. A
        // row of A, B, B, C gives runs of 1, 2 and 1, so B is added once at column 1 with a span
        // of 2. Adjacent empty cells form a run too and are skipped together.
        int run = 1;
        while (c + run < kColumns && row[static_cast<std::size_t>(c + run)] == w) ++run;
        if (w) {
          int flags = wxALIGN_CENTER_VERTICAL;
          // The 5-pixel border goes to columns 0 and 1. Column 1 and anything that spans columns
          // also fills its cell.
          if (c <= 1) flags |= wxALL;
          if (run > 1 || c == 1) flags |= wxEXPAND;
          w->Show();
          m_propertiesSizer->Add(w, wxGBPosition(counter, c), wxGBSpan(1, run), flags, 5);
        }
        c += run;
      }
      ++counter;
    }
    Layout();
    m_mainSizer->Fit(this);
  }
  // Called after the block above has ended, so the panel is thawed and already has its new size.
  if (layoutChangedCallback) layoutChangedCallback();
}

// ---- kinds ----

void VexalConstructionMaterialsPanel::SelectKind(int type) {
  const int position = kinds_.PositionOf(type);
  // A kind missing from the choice is ignored, with no event sent.
  if (position < 0) return;
  // Setting a selection in code sends no event, so one is made by hand. A clone is queued for
  // other handlers and is processed after this call has returned, while OnKindChanged below does
  // the change at once; those handlers therefore find the material already settled.
  wxCommandEvent event(wxEVT_CHOICE, m_materialTypeChoice->GetId());
  event.SetEventObject(m_materialTypeChoice);
  event.SetInt(position);
  GetEventHandler()->QueueEvent(event.Clone());
  m_materialTypeChoice->SetSelection(position);
  OnKindChanged(event);
}

void VexalConstructionMaterialsPanel::KindButton(wxCommandEvent& event, int type) {
  SelectKind(type);
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnMaterialTypeChoice(wxCommandEvent& event) {
  OnKindChanged(event);
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnKindChanged(wxCommandEvent& event) {
  // The position comes from the event, not from the control, which serves both a user's choice and
  // the event made in SelectKind.
  const int type = kinds_.ValueAt(event.GetInt());
  if (type < 0) return;
  // The control already shows the refused kind, so the selection is put back to the material's own
  // one.
  if (!kind_change_allowed(modifying_, material_->type, type)) {
    m_materialTypeChoice->SetSelection(kinds_.PositionOf(material_->type));
    return;
  }
  wxWindowUpdateLocker freeze(this);
  *material_ = material_of_kind(type, material_->thickness);
  // The material has just been replaced by a fresh one of the new kind, with the thickness as the
  // one value carried over. Its colour is checked before the final refresh.
  GiveNewMaterialItsOwnColour();
  RefreshControls();
  // The choice already stands at the new kind, so RefreshControls sees no change of position and
  // may skip the layout; hence the direct call.
  UpdateLayout();
}

// ---- fields ----

const VexalConstructionMaterialsPanel::BoundField* VexalConstructionMaterialsPanel::FieldOf(
    const wxTextCtrl* text) const {
  // The result points into fields_, so callers get the index by subtracting fields_.data():
  // m_specificHeatText is at index 6 and its slot is 12. Controls that are not bound give null.
  for (const BoundField& f : fields_)
    if (f.text == text) return &f;
  return nullptr;
}

// Stores the number typed into a bound field. If the text cannot be read, the material keeps its
// value and the text is written again from it.
void VexalConstructionMaterialsPanel::CommitBound(wxTextCtrl* text) {
  const BoundField* field = FieldOf(text);
  if (!field) return;
  const std::size_t index = static_cast<std::size_t>(field - fields_.data());
  double value = 0.0;
  if (read_bound_value(*binder_, *slots_[2 * index], value))
    field->member(*material_) = value;
  else
    binder_->SetValueSI(slots_[2 * index].get(), field->member(*material_));
}

void VexalConstructionMaterialsPanel::BoundLeft(wxFocusEvent& event, wxTextCtrl* text) {
  CommitBound(text);
  event.Skip();
  // Focus events do not travel to parent windows by themselves; this lets the event go up one
  // level, so the parent can react to a finished edit.
  event.ResumePropagation(1);
}

void VexalConstructionMaterialsPanel::BoundEnter(wxCommandEvent& event, wxTextCtrl* text) {
  CommitBound(text);
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnNameKillFocus(wxFocusEvent& event) {
  const std::wstring name = m_nameText->GetValue().ToStdWstring();
  // Compared before the name is stored, so that merely leaving the field does not give the
  // material another colour.
  const bool renamed = name != material_->name;
  material_->name = name;
  if (renamed) GiveNewMaterialItsOwnColour();
  event.Skip();
  event.ResumePropagation(1);
}

// A material the user starts (a name no area uses yet) in the colour of
// another one gets a colour of its own, so that aluminium and polyamide do
// not look alike.
void VexalConstructionMaterialsPanel::GiveNewMaterialItsOwnColour() {
  // Without a source the list stays empty and the name and colour are compared with nothing. The
  // controls are refreshed when the call reports a change.
  std::vector<Material> used;
  if (usedMaterialsSource) usedMaterialsSource(used);
  if (give_new_material_its_own_colour(*material_, used)) RefreshControls();
}

void VexalConstructionMaterialsPanel::OnNameEnter(wxCommandEvent& event) {
  // A local event carries the same commit as leaving the field. When the focus really leaves
  // later, the name is unchanged and no new colour is looked for.
  wxFocusEvent focus(wxEVT_KILL_FOCUS);
  OnNameKillFocus(focus);
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnNotesKillFocus(wxFocusEvent& event) {
  material_->notes = m_notesText->GetValue().ToStdWstring();
  event.Skip();
  event.ResumePropagation(1);
}

void VexalConstructionMaterialsPanel::OnNotesEnter(wxCommandEvent& event) {
  wxFocusEvent focus(wxEVT_KILL_FOCUS);
  OnNotesKillFocus(focus);
  event.Skip();
}

void VexalConstructionMaterialsPanel::CommitEmissivity() {
  double e = material_->emissivity;
  // Text that cannot be read is left in the field and the material keeps its emissivity, unlike
  // the bound fields, which write the old value back.
  if (!read_direct_value(m_emissivityText->GetValue().ToStdWstring(), e)) return;
  const LimitedValue limited = limit_emissivity(e);
  // The limited value is stored even when the message below is due, so the material is already
  // settled by the time the user sees it.
  material_->emissivity = limited.value;
  if (limited.outOfRange) {
    // Not from inside the focus change: GTK would bounce the focus.
    CallAfter([this] {
      prompter_->Message(ci::translate("Emissivity value must be between 0 and 1"), ci::translate("Error"));
    });
  }
}

void VexalConstructionMaterialsPanel::OnEmissivityKillFocus(wxFocusEvent& event) {
  CommitEmissivity();
  event.Skip();
  event.ResumePropagation(1);
}

void VexalConstructionMaterialsPanel::OnEmissivityEnter(wxCommandEvent& event) {
  wxFocusEvent focus(wxEVT_KILL_FOCUS);
  OnEmissivityKillFocus(focus);
  event.Skip();
}

void VexalConstructionMaterialsPanel::CommitDirect(wxTextCtrl* text, double& target) {
  // For numbers that have no unit label: the text is read without binder_, so no conversion to
  // another units system takes place.
  read_direct_value(text->GetValue().ToStdWstring(), target);
}

void VexalConstructionMaterialsPanel::OnVapourDiffusionKillFocus(wxFocusEvent& event) {
  CommitDirect(m_vapourDiffusionText, material_->vapourDiffusion);
  event.Skip();
  event.ResumePropagation(1);
}

void VexalConstructionMaterialsPanel::OnVapourDiffusionEnter(wxCommandEvent& event) {
  wxFocusEvent focus(wxEVT_KILL_FOCUS);
  OnVapourDiffusionKillFocus(focus);
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnTextureScaleKillFocus(wxFocusEvent& event) {
  CommitDirect(m_textureScaleText, material_->textureSize);
  event.Skip();
  event.ResumePropagation(1);
}

void VexalConstructionMaterialsPanel::OnTextureScaleEnter(wxCommandEvent& event) {
  wxFocusEvent focus(wxEVT_KILL_FOCUS);
  OnTextureScaleKillFocus(focus);
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnIsotropicCheck(wxCommandEvent& event) {
  // The material is updated first, because UpdateLayout chooses the rows from it.
  material_->isotropic = m_isotropicCheck->GetValue();
  UpdateLayout();
  event.Skip();
  // A command event would otherwise climb through all parents up to the dialog or frame; this
  // limits it to one more level.
  event.ResumePropagation(1);
}

void VexalConstructionMaterialsPanel::OnConstantConductivityCheck(wxCommandEvent& event) {
  material_->constant_conductivity = m_constantConductivityCheck->GetValue();
  UpdateLayout();
  event.Skip();
  event.ResumePropagation(1);
}

void VexalConstructionMaterialsPanel::OnCavityTypeChoice(wxCommandEvent& event) {
  // Positions in the control are turned into values through the map, as lines may have been
  // removed. Without a selection the value is negative and the material is left as it is.
  const int value = cavities_.ValueAt(m_cavityTypeChoice->GetSelection());
  if (value >= 0) material_->cavity_type = value;
  event.Skip();
  event.ResumePropagation(1);
}

void VexalConstructionMaterialsPanel::OnFlowDirectionChoice(wxCommandEvent& event) {
  const int value = flows_.ValueAt(m_flowDirectionChoice->GetSelection());
  if (value >= 0) material_->flow_direction = value;
  event.Skip();
  event.ResumePropagation(1);
}

void VexalConstructionMaterialsPanel::OnColorChanged(wxColourPickerEvent& event) {
  const wxColour c = event.GetColour();
  // Bytes become floats from 0 to 1, so 255 gives 1.0 and 51 gives 0.2; the alpha is set to 1.
  material_->color = {c.Red() / 255.0f, c.Green() / 255.0f, c.Blue() / 255.0f, 1.0f};
  event.Skip();
}

// ---- calculators ----

void VexalConstructionMaterialsPanel::RunResistanceCalculator(wxTextCtrl* target) {
  // Asks for s and r and turns them into a conductivity for the target field. A cancelled dialog,
  // a missing parameter, an empty result or an unbound target leaves the field and the material
  // unchanged.
  const auto values = asker_(ci::translate("Conductivity"), resistance_calculator_descriptors(),
                             binder_->GetUnitsManager());
  double s = 0.0;
  double r = 0.0;
  if (!values || !ci::get_parameter("s", *values, s) || !ci::get_parameter("r", *values, r)) return;
  const auto lambda = conductivity_from_resistance(s, r);
  const BoundField* field = FieldOf(target);
  if (!lambda || !field) return;
  // The result is written into the field and then committed through BoundEnter, so the material is
  // set on the same path as for a typed number. The local event is not sent to any window.
  binder_->SetValueSI(slots_[2 * static_cast<std::size_t>(field - fields_.data())].get(), *lambda);
  wxCommandEvent enter(wxEVT_TEXT_ENTER, target->GetId());
  BoundEnter(enter, target);
}

void VexalConstructionMaterialsPanel::OnConductivityRButton(wxCommandEvent& event) {
  RunResistanceCalculator(m_conductivityText);
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnConductivityYRButton(wxCommandEvent& event) {
  RunResistanceCalculator(m_conductivityYText);
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnScrewEqConductivityButton(wxCommandEvent& event) {
  // Skip just sets a flag on the event, so calling it first also covers the early returns below.
  event.Skip();
  const auto values = asker_(ci::translate("Screw Eq. Conductivity"), screw_calculator_descriptors(),
                             binder_->GetUnitsManager());
  double lambda = 0.0, ds = 0.0, ls = 0.0;
  if (!values || !ci::get_parameter("lambda", *values, lambda) || !ci::get_parameter("ds", *values, ds) ||
      !ci::get_parameter("ls", *values, ls))
    return;
  const auto eq = screw_equivalent_conductivity(lambda, ds, ls);
  if (!eq) return;
  // The result of FieldOf is not tested here, so m_eqConductivityText has to remain in the table
  // of RegisterFields.
  binder_->SetValueSI(slots_[2 * static_cast<std::size_t>(FieldOf(m_eqConductivityText) - fields_.data())].get(),
                      *eq);
  wxCommandEvent enter(wxEVT_TEXT_ENTER, m_eqConductivityText->GetId());
  BoundEnter(enter, m_eqConductivityText);
}

void VexalConstructionMaterialsPanel::WriteDiffusionFactor(double mu) {
  // The factor is rounded to three decimals in the text, 12.34567 becoming 12.346, and the handler
  // then reads the material's value from that text.
  m_vapourDiffusionText->ChangeValue(text_of(mu, L"%.3f"));
  wxCommandEvent enter(wxEVT_TEXT_ENTER, m_vapourDiffusionText->GetId());
  OnVapourDiffusionEnter(enter);
}

void VexalConstructionMaterialsPanel::OnVapourSdButton(wxCommandEvent& event) {
  event.Skip();
  const auto values = asker_(ci::translate("Hygroscopic resistance"), equivalent_thickness_calculator_descriptors(),
                             binder_->GetUnitsManager());
  double sd = 0.0, s = 0.0;
  if (!values || !ci::get_parameter("sd", *values, sd) || !ci::get_parameter("s", *values, s)) return;
  // An empty result leaves both the text and the material as they were.
  if (const auto mu = diffusion_factor_from_equivalent_thickness(sd, s)) WriteDiffusionFactor(*mu);
}

void VexalConstructionMaterialsPanel::OnVapourDeltaButton(wxCommandEvent& event) {
  event.Skip();
  const auto values = asker_(ci::translate("Hygroscopic resistance"), permeability_calculator_descriptors(),
                             binder_->GetUnitsManager());
  double delta = 0.0;
  if (!values || !ci::get_parameter("delta", *values, delta)) return;
  if (const auto mu = diffusion_factor_from_permeability(delta)) WriteDiffusionFactor(*mu);
}

void VexalConstructionMaterialsPanel::EditCurve(bool yCurve) {
  if (!curveEditor_) return;
  // The editor gets a reference to the curve inside the material, and an edited one comes back as
  // a separate value. A cancelled edit returns nothing, and the material stays untouched.
  const CurveBuilder& curve = yCurve ? material_->dy_conductivity_y : material_->dy_conductivity_x;
  const auto edited = curveEditor_(this, curve, fontsFolder_, binder_->GetUnitsManager());
  if (!edited) return;
  if (yCurve)
    material_->SetConductivityCurveY(*edited);
  else
    material_->SetConductivityCurveX(*edited);
}

void VexalConstructionMaterialsPanel::OnConductivityCurveButton(wxCommandEvent& event) {
  EditCurve(false);
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnConductivityYCurveButton(wxCommandEvent& event) {
  EditCurve(true);
  event.Skip();
}

// ---- texture ----

void VexalConstructionMaterialsPanel::ChangeTextureSize(wxSpinEvent& event, std::optional<double> size) {
  // No size means there is no further step to take; the text stays and the spin event is not
  // passed on.
  if (!size) return;
  material_->textureSize = *size;
  m_textureScaleText->ChangeValue(text_of(*size, L"%.2f"));
  // The material already holds the new size, so this event is not needed to store it. It is queued
  // with the panel as its object to tell other handlers of the change, just as Enter in the field
  // would.
  wxCommandEvent enter(wxEVT_TEXT_ENTER, m_textureScaleText->GetId());
  enter.SetEventObject(this);
  GetEventHandler()->QueueEvent(enter.Clone());
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnTextureScaleUp(wxSpinEvent& event) {
  ChangeTextureSize(event, texture_size_up(material_->textureSize));
}

void VexalConstructionMaterialsPanel::OnTextureScaleDown(wxSpinEvent& event) {
  ChangeTextureSize(event, texture_size_down(material_->textureSize));
}

void VexalConstructionMaterialsPanel::OnTextureButton(wxCommandEvent& event) {
  event.Skip();
  // The function passed in runs OnImageRemoved for an image deleted in the picker, which may touch
  // the very material being edited. Without a picker the result is empty.
  const auto picked = texturePicker_ ? texturePicker_(this, imageLibraries_,
                                                      [this](int library, int image) { OnImageRemoved(library, image); })
                                     : std::nullopt;
  if (picked) {
    // move_texture works on a copy, from which the two texture indices alone are taken back. For a
    // pick from library 1 or 2 its target is library 0; other picks keep their indices.
    Material chosen = *material_;
    chosen.textureLibraryID = picked->first;
    chosen.textureID = picked->second;
    if (picked->first == 1 || picked->first == 2) {
      ImageLibraryList list;
      for (const NamedImageLibrary& l : imageLibraries_) list.push_back(l.library);
      move_texture(chosen, list, 0);
    }
    material_->textureLibraryID = chosen.textureLibraryID;
    material_->textureID = chosen.textureID;
    material_->color = {1.0f, 1.0f, 1.0f, 1.0f};
  }
  // Runs even when nothing was picked, because an image deleted during the dialog may have cleared
  // the material's texture and the preview must follow.
  RefreshControls();
}

void VexalConstructionMaterialsPanel::OnClearTexture(wxCommandEvent& event) {
  m_textureButton->SetBitmap(defaultTexture_);
  // -1 in both indices means no texture; ShowTexturePreview then falls back to the grey default.
  // The material's colour is not changed here.
  material_->textureLibraryID = -1;
  material_->textureID = -1;
  event.Skip();
}

void VexalConstructionMaterialsPanel::OnImageRemoved(int library, int image) {
  // Clears the references in the edited material first, then in the library, and tells the host
  // last, so that the host finds the panel already updated.
  clear_texture_reference(*material_, library, image);
  // The library materials are reached through the window when there is one, and otherwise through
  // the host's function; the two are not both used.
  if (libraryWindow_)
    libraryWindow_->ForEachLibraryMaterial([library, image](Material& m) { clear_texture_reference(m, library, image); });
  else if (forEachLibraryMaterial)
    forEachLibraryMaterial([library, image](Material& m) { clear_texture_reference(m, library, image); });
  if (imageRemovedCallback) imageRemovedCallback(library, image);
}

// ---- library window ----

namespace {

// The library window beside the panel, its top at the panel's, over the
// drawing, and tall enough to show an opened folder of the library (two
// thirds of the screen's height; its least size left 400 pixels for the
// tree, a few rows of an opened folder), all of it on the screen.
void place_beside(wxTopLevelWindow& window, const wxWindow& panel) {
  const int display = wxDisplay::GetFromWindow(&panel);
  // A panel that lies on no display is treated as if it were on the first one.
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  const wxSize now = window.GetSize();
  // On a 1920 by 1080 area a 500 by 400 window becomes 500 by 720: two thirds of the height is
  // 720, which is more than 400 and still fits.
  const wxSize size(std::min(now.x, area.width), std::min(std::max(now.y, area.height * 2 / 3), area.height));
  const wxRect beside = panel.GetScreenRect();
  // GetRight and GetBottom give the last pixel inside, hence the +1. With a panel ending at pixel
  // 1700 on that area, the wanted x of 1701 is cut to 1920 - 500 = 1420, so the window then
  // overlaps the panel. The size was limited to the area above, which keeps the upper bound from
  // falling below the lower one, as std::clamp requires.
  const int x = std::clamp(beside.GetRight() + 1, area.x, area.GetRight() + 1 - size.x);
  const int y = std::clamp(beside.y, area.y, area.GetBottom() + 1 - size.y);
  window.SetSize(x, y, size.x, size.y);
}

}  // namespace

void VexalConstructionMaterialsPanel::OnLibraryButton(wxCommandEvent& event) {
  // Does nothing when no window has been created or when it is already visible, so a window the
  // user has moved stays in place.
  if (libraryWindow_ && !libraryWindow_->IsShown()) {
    show_without_waiting_for_the_frame(*libraryWindow_);
    // Placed before Show, so that the window appears at its final position.
    place_beside(*libraryWindow_, *this);
    libraryWindow_->Show();
  }
  event.Skip();
}

void VexalConstructionMaterialsPanel::CreateLibraryWindow(const std::vector<NamedImageLibrary>& libraries,
                                                          int current) {
  // The old window goes first, and before the new library list is stored.
  if (libraryWindow_) {
    if (libraryWindow_->IsShown()) libraryWindow_->Hide();
    delete libraryWindow_.get();  // writes the user library now, not at idle time
  }
  imageLibraries_ = libraries;
  currentImageLibrary_ = current;
  // The functions handed over capture this panel, so the window must not outlive it; the panel is
  // passed as its parent.
  auto* window = new VexalConstructionMaterials(
      this, dataFolder_, userFolder_, imageLibraries_, [this](const Material& m) { ReceiveMaterial(m); },
      [this](Material& m) { return FetchMaterial(m); },
      [this](std::vector<Material>& list) { CollectUsedMaterials(list, false); });
  libraryWindow_ = window;
}

void VexalConstructionMaterialsPanel::HideLibraryWindow() {
  if (libraryWindow_) libraryWindow_->Hide();
}

void VexalConstructionMaterialsPanel::SetOneClickSend(int on) {
  // Applies to the present library window, so it has to be called after CreateLibraryWindow and
  // again whenever that has made a new one. Any value other than 0 turns it on.
  if (libraryWindow_) libraryWindow_->GetLibraryPanel()->SetOneClickSend(on != 0);
}

void VexalConstructionMaterialsPanel::ReceiveMaterial(const Material& material) {
  *material_ = material;
  // The controls are filled before the host is told, so its callback finds the panel showing the
  // received material.
  RefreshControls();
  if (materialReceivedCallback) materialReceivedCallback();
}

bool VexalConstructionMaterialsPanel::FetchMaterial(Material& material) {
  // The library gets a copy whose texture is moved to the current image library, while the edited
  // material keeps its own indices.
  material = *material_;
  MoveTextureToCurrentLibrary(material);
  return true;
}

void VexalConstructionMaterialsPanel::CollectUsedMaterials(std::vector<Material>& materials, bool) {
  // The list holds materials by value, so moving their textures does not touch the originals. The
  // loop covers the whole list, including anything that was in it before the call; the bool is not
  // used.
  if (usedMaterialsSource) usedMaterialsSource(materials);
  for (Material& m : materials) MoveTextureToCurrentLibrary(m);
}

// ---- replaceable dialogs ----

void VexalConstructionMaterialsPanel::SetPrompter(Prompter* prompter) {
  // Null brings back the panel's own prompter. One passed in is not owned here and must stay alive
  // as long as it is set, also for messages still queued by CommitEmissivity.
  prompter_ = prompter ? prompter : toolkitPrompter_.get();
}

void VexalConstructionMaterialsPanel::SetParameterAsker(ParameterAsker asker) {
  // An empty function restores the built-in dialog, so asker_ can be called without a test.
  asker_ = asker ? std::move(asker) : ParameterAsker(toolkit_parameter_asker);
}

void VexalConstructionMaterialsPanel::SetTexturePicker(TexturePicker picker) {
  // Here too an empty function restores the built-in dialog.
  texturePicker_ = picker ? std::move(picker) : TexturePicker(toolkit_texture_picker);
}

}  // namespace VexalmorinthapelWidgets

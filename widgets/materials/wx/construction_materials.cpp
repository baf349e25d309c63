/*
 * Runs the material library window: it exchanges materials between the library tree and the owner
 * through three callbacks, and computes materials from two standard tables. The handlers for
 * lists, options and typed values lead to UpdateMaterial, which reads the fields, asks gate_
 * whether to go on, looks the value up, fills the result fields and sends the material to
 * setMaterial_. Choices force a computation, typed values do not. Edits of library file 1 are
 * saved through ScheduleUserLibrarySave and SaveUserLibraryNow, while closing and destroying the
 * window save directly.
 */
#include "widgets/materials/wx/construction_materials.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cfloat>
#include <cstdio>

#include "engine/core/number_format.h"
#include "engine/core/number_parse.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/write_failure.h"
#include "widgets/library/wx/tree_library_panel.h"
#include "widgets/materials/materials_layout_tables.h"
#include "widgets/materials/wx/humidity_uni10456_dlg.h"
#include "widgets/wx/toolkit_prompter.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

namespace {

MaterialLibrary::ImageLibraries library_list(const std::vector<NamedImageLibrary>& images) {
  MaterialLibrary::ImageLibraries list;
  for (const NamedImageLibrary& l : images) list.push_back(l.library);
  return list;
}

// The default humidityAsker_. Any end of the dialog other than OK gives no value, which
// OnComputeIso10456 takes as a cancel.
std::optional<bool> toolkit_humidity_asker(wxWindow* parent) {
  VexalConstructionMaterialsHumidityUNI10456Dlg dialog(parent);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.m_humidity80 == 1;
}

wxString shown(double value, const wchar_t* format) { return wxString(ci::format_number(value, format)); }

bool read_number(const wxTextCtrl* text, double& out) {
  return ci::read_leading_number(text->GetValue().ToStdWstring(), out);
}

}  // namespace

// Members are initialised in the order of their declaration, so toolkitPrompter_ must stay
// declared before prompter_, which takes its pointer.
VexalConstructionMaterials::VexalConstructionMaterials(wxWindow* parent, const std::wstring& dataFolder,
                                                       const std::wstring& userFolder,
                                                       const std::vector<NamedImageLibrary>& images,
                                                       SetMaterialFunction setMaterial,
                                                       GetMaterialFunction getMaterial,
                                                       CollectFunction collectMaterials)
    : VexalConstructionMaterialsBase(parent, wxID_ANY, ui_text("Material Library"), wxDefaultPosition,
                                     wxSize(-1, -1), materials_layout::kMaterialsLibraryStyle),
      dataFolder_(dataFolder),
      userFolder_(userFolder),
      setMaterial_(std::move(setMaterial)),
      getMaterial_(std::move(getMaterial)),
      collectMaterials_(std::move(collectMaterials)),
      images_(images),
      library_(library_list(images)),
      toolkitPrompter_(std::make_unique<ToolkitPrompter>()),
      prompter_(toolkitPrompter_.get()),
      humidityAsker_(toolkit_humidity_asker) {
  SetDoubleBuffered(true);
  m_notebook->SetDoubleBuffered(true);
  // The panel calls back into this window through the captured pointer. Sending reports success
  // even when no setMaterial_ was given, as SendLibraryMaterial returns nothing.
  m_treeLibraryPanel->GetActions().SetFunctions([this](const Material& m) {
                                                  SendLibraryMaterial(m);
                                                  return true;
                                                },
                                                [this](Material& m) { return GetCurrentMaterial(m); },
                                                [this](std::vector<Material>& l) { CollectProjectMaterials(l); });
  library_.AttachTo(m_treeLibraryPanel->GetModel());
  m_treeLibraryPanel->GetModel().Init(ci::translate("Materials"), material_library_files(dataFolder_, userFolder_));
  // A material the user adds or changes is on disk at once: a crash while
  // the window stayed open lost it.
  m_treeLibraryPanel->GetModel().SetEditedFunction([this](int file) {
    if (file == 1) ScheduleUserLibrarySave();
  });
  // Setting the box by code sends no event, so nothing is computed before the tables and lists
  // below are filled.
  m_dryCheck->SetValue(true);

  uni10351_ = make_uni10351_table();
  // The handlers use a list position directly as an index into Types(), and in the same way into
  // Entries() below. The lists must therefore keep the order of the tables; sorting them would
  // pick the wrong material.
  for (const Uni10351MaterialType& t : uni10351_.Types()) m_uni10351TypeList->Append(t.name);
  m_uni10351Panel->Layout();
  uni1745_ = make_uni1745_table();
  for (const Uni1745Entry& e : uni1745_.Entries()) m_uni1745TypeList->Append(e.name);
  m_uni1745Panel->Layout();
  ShowResultsForPage();
}

// The panel and its model can still be used here because child windows are deleted later, in a
// base destructor.
VexalConstructionMaterials::~VexalConstructionMaterials() {
  // The program may be ending: no message box.
  if (!m_treeLibraryPanel->GetModel().SaveLibrary(1, L""))
    std::fprintf(stderr, "%s\n", ci::wide_to_utf8(UserLibraryNotSavedText()).c_str());
}

// Takes the reason from the model's last save error, so it has to be called right after the failed
// SaveLibrary, before another save is tried.
std::wstring VexalConstructionMaterials::UserLibraryNotSavedText() const {
  std::wstring text = ci::translate("The user materials library could not be saved.");
  if (const std::wstring reason = ci::write_failure_reason(m_treeLibraryPanel->GetModel().LastSaveError());
      !reason.empty())
    text += L"\n" + reason;
  return text;
}

// The prompter is not owned and must outlive its use here. Null brings back the window's own one,
// while the panel receives the argument as given, null included.
void VexalConstructionMaterials::SetPrompter(Prompter* prompter) {
  prompter_ = prompter ? prompter : toolkitPrompter_.get();
  m_treeLibraryPanel->SetPrompter(prompter);
}

// An empty function restores the default dialog, so humidityAsker_ can be called without a check.
void VexalConstructionMaterials::SetHumidityAsker(HumidityAsker asker) {
  humidityAsker_ = asker ? std::move(asker) : HumidityAsker(toolkit_humidity_asker);
}

void VexalConstructionMaterials::ForEachLibraryMaterial(const std::function<void(Material&)>& f) {
  m_treeLibraryPanel->GetModel().ForEachItem(f, -1);
}

// Pages go from the last to the second. RemovePage detaches a page without deleting it, so the
// member pointers to the controls on the standard pages stay valid. With only page 0 left,
// UpdateMaterial returns at its page check.
void VexalConstructionMaterials::ShowLibraryPageOnly() {
  m_notebook->SetPageText(0, ui_text("Materials"));
  while (m_notebook->GetPageCount() > 1) m_notebook->RemovePage(m_notebook->GetPageCount() - 1);
}

ImageLibraryList VexalConstructionMaterials::Images() const { return library_list(images_); }

// ---- the library panel's functions ----

void VexalConstructionMaterials::SendLibraryMaterial(const Material& material) {
  // Works on a copy because the texture may change library: one from library 1 or 2 is moved to 0
  // before the material leaves, and the library's own entry keeps its reference.
  Material copy = material;
  if (copy.textureLibraryID == 1 || copy.textureLibraryID == 2) move_texture(copy, Images(), 0);
  if (setMaterial_) setMaterial_(copy);
}

bool VexalConstructionMaterials::GetCurrentMaterial(Material& material) {
  // The caller's material is written only on success; without a callback, or when it returns
  // false, it stays as it was.
  Material scratch;
  if (!getMaterial_ || !getMaterial_(scratch)) return false;
  // The reverse of SendLibraryMaterial: a texture in library 0 is moved to 1 on the way into the
  // material library.
  if (scratch.textureLibraryID == 0) move_texture(scratch, Images(), 1);
  material = scratch;
  return true;
}

void VexalConstructionMaterials::CollectProjectMaterials(std::vector<Material>& materials) {
  if (collectMaterials_) collectMaterials_(materials);
  for (Material& m : materials)
    if (m.textureLibraryID == 0) move_texture(m, Images(), 1);
}

// CallAfter runs the save from the event loop after the current handler. Until then the flag
// absorbs further edits, so three edits in one handler queue one save.
void VexalConstructionMaterials::ScheduleUserLibrarySave() {
  if (saveScheduled_) return;
  saveScheduled_ = true;
  CallAfter([this] { SaveUserLibraryNow(); });
}

void VexalConstructionMaterials::SaveUserLibraryNow() {
  // Cleared before the save and its message, so an edit made while the message box is open can
  // queue a save of its own.
  saveScheduled_ = false;
  if (m_treeLibraryPanel->GetModel().SaveLibrary(1, L"")) {
    saveFailureTold_ = false;
    return;
  }
  if (saveFailureTold_) return;
  // Set before the box opens, so a second failure during it does not raise another box. The next
  // successful save through this method resets it.
  saveFailureTold_ = true;
  prompter_->Message(UserLibraryNotSavedText(), ci::translate("Error"));
}

// ---- window ----

void VexalConstructionMaterials::OnClose(wxCloseEvent& event) {
  if (!event.CanVeto()) {  // a close that must happen: let the frame go
    event.Skip();
    return;
  }
  // The close is vetoed, so the window object and its fields survive and can be shown again.
  Show(false);
  event.Veto();
  // What the user added is on disk once the window is put away, not only
  // when the program ends normally (the file is replaced whole).
  if (!m_treeLibraryPanel->GetModel().SaveLibrary(1, L""))
    prompter_->Message(UserLibraryNotSavedText(), ci::translate("Error"));
}

// Page 0 is the library; the result fields belong to the standard pages after it. No selection
// gives -1 and hides them as well.
void VexalConstructionMaterials::ShowResultsForPage() {
  const bool standard = m_notebook->GetSelection() > 0;
  // Spacers in the sizer have no window, hence the null check.
  for (wxSizerItem* item : m_resultSizer->GetChildren())
    if (wxWindow* w = item->GetWindow()) w->Show(standard);
  Layout();
  // Hidden controls take no room in the layout, so the frame shrinks or grows to match the page.
  m_mainSizer->Fit(this);
}

void VexalConstructionMaterials::OnNotebookPageChanged(wxAuiNotebookEvent& event) {
  ShowResultsForPage();
  event.Skip();
}

// Puts the lowest density in the field and locks it when the table has a single density. With 1200
// and 1400 the label reads "(1200.00 - 1400.00 kg/m³)"; with equal limits it is empty.
void VexalConstructionMaterials::ShowDensityRange(wxTextCtrl* density, wxStaticText* range, double min, double max,
                                                  bool several) {
  density->Enable(several);
  density->ChangeValue(shown(min, L"%.2f"));
  if (max == min) {
    range->SetLabel(wxEmptyString);
  } else {
    wxString text;
    text.Printf(ui_text("(%.2f - %.2f kg/m³)"), min, max);
    range->SetLabel(text);
  }
}

// Both fields are first reset to "-" and enabled, then filled or disabled to suit the entry.
// Whether the moisture field is enabled matters later: UpdateMaterial reads it only then.
void VexalConstructionMaterials::OnUni1745TypeSelected(wxCommandEvent& event) {
  event.Skip();
  const int i = m_uni1745TypeList->GetSelection();
  m_uni1745DensityText->ChangeValue("-");
  m_uni1745DensityText->Enable();
  m_uni1745MoistureText->ChangeValue("-");
  m_uni1745MoistureText->Enable();
  if (i < 0) {
    m_uni1745DensityText->Disable();
    m_uni1745MoistureText->Disable();
    m_uni1745DensityRangeLabel->SetLabel(wxEmptyString);
    m_computeIso10456Button->Disable();
    return;
  }
  const Uni1745Entry& entry = uni1745_.Entries()[static_cast<std::size_t>(i)];
  if (entry.moistureConversion != 0.0)
    m_uni1745MoistureText->ChangeValue(shown(0.0, L"%.2f"));
  else
    m_uni1745MoistureText->Disable();
  double min = 0.0, max = 0.0;
  entry.conductivityP90.GetRange(min, max);
  ShowDensityRange(m_uni1745DensityText, m_uni1745DensityRangeLabel, min, max,
                   entry.conductivityP90.builder().keys.size() > 1);
  // The button fills in a tabulated moisture content, so it needs an entry with at least one above
  // zero.
  m_computeIso10456Button->Enable(entry.moisture50 > DBL_EPSILON || entry.moisture80 > DBL_EPSILON);
  UpdateMaterial(true);
}

void VexalConstructionMaterials::OnUni10351TypeSelected(wxCommandEvent& event) {
  event.Skip();
  m_uni10351SubtypeList->Clear();
  // Falls back on the list itself when the event carries a negative selection.
  const int t = event.GetSelection() >= 0 ? event.GetSelection() : m_uni10351TypeList->GetSelection();
  if (t < 0) return;
  wxArrayString names;
  for (const Uni10351SubType& s : uni10351_.Types()[static_cast<std::size_t>(t)].subTypes) names.Add(s.name);
  m_uni10351SubtypeList->Append(names);
  m_uni10351SubtypeList->SetSelection(0);
  // Selecting a row by code sends no event in wxWidgets, so the subtype handler is called
  // directly. It reads both lists and ignores the selection in the event.
  wxCommandEvent sub(wxEVT_LISTBOX, m_uni10351SubtypeList->GetId());
  OnUni10351SubtypeSelected(sub);
  m_uni10351Panel->Layout();
}

void VexalConstructionMaterials::OnUni10351SubtypeSelected(wxCommandEvent& event) {
  event.Skip();
  const int t = m_uni10351TypeList->GetSelection();
  const int s = m_uni10351SubtypeList->GetSelection();
  m_usageChoice->Clear();
  m_uni10351DensityText->ChangeValue("-");
  m_uni10351DensityText->Enable();
  m_uni10351MoistureText->ChangeValue("-");
  m_uni10351MoistureText->Enable();
  wxCommandEvent choice(wxEVT_CHOICE, m_usageChoice->GetId());
  // With nothing selected the usage list still gets one entry and the fields are locked.
  // OnChoiceChanged sends no material here, since UpdateMaterial needs both a type and a subtype.
  if (t < 0 || s < 0) {
    m_usageChoice->Append(ui_text("Standard"));
    m_usageChoice->SetSelection(0);
    OnChoiceChanged(choice);
    m_uni10351DensityText->Disable();
    m_uni10351MoistureText->Disable();
    m_uni10351DensityRangeLabel->SetLabel(wxEmptyString);
    m_uni10351Panel->Layout();
    return;
  }
  const Uni10351MaterialType& type = uni10351_.Types()[static_cast<std::size_t>(t)];
  const Uni10351SubType& sub = type.subTypes[static_cast<std::size_t>(s)];
  // Moisture can be edited only where it affects the result. The field shows per cent while the
  // table holds a fraction: 0.02 appears as 2.00, and UpdateMaterial divides by 100 again.
  if (type.hasMoisture && sub.moistureCoefficient != 0.0)
    m_uni10351MoistureText->ChangeValue(shown(100.0 * sub.referenceMoisture, L"%.2f"));
  else
    m_uni10351MoistureText->Disable();
  double min = 0.0, max = 0.0;
  sub.conductivity.GetRange(min, max);
  ShowDensityRange(m_uni10351DensityText, m_uni10351DensityRangeLabel, min, max,
                   sub.conductivity.builder().keys.size() > 1);
  // The usage list must not stay empty: UpdateMaterial returns when no usage is selected, so
  // "Standard" stands in as index 0.
  if (type.hasUsages && !sub.usages.empty())
    for (const std::wstring& u : sub.usages) m_usageChoice->Append(u);
  else
    m_usageChoice->Append(ui_text("Standard"));
  m_usageChoice->SetSelection(0);
  OnChoiceChanged(choice);
  m_uni10351Panel->Layout();
}

// Forced, because the inputs given to gate_ hold no list selection: two materials with the same
// density and moisture would look like unchanged input.
void VexalConstructionMaterials::OnChoiceChanged(wxCommandEvent& event) {
  UpdateMaterial(true);
  event.Skip();
}

// Not forced, so gate_ decides whether the typed values call for a new result.
void VexalConstructionMaterials::OnValueEnter(wxCommandEvent& event) {
  UpdateMaterial(false);
  event.Skip();
}

// After the focus change (GTK would bounce the focus of a box raised inside
// it); a field left for the "Custom" page then computes nothing.
void VexalConstructionMaterials::OnValueKillFocus(wxFocusEvent& event) {
  CallAfter([this] { UpdateMaterial(false); });
  event.Skip();
}

void VexalConstructionMaterials::OnComputeIso10456(wxCommandEvent& event) {
  event.Skip();
  // The entry is looked up after the question is answered. On Cancel the method returns before
  // touching the moisture field.
  const auto at80 = humidityAsker_(this);
  const int i = m_uni1745TypeList->GetSelection();
  if (!at80 || i < 0) return;
  const Uni1745Entry& entry = uni1745_.Entries()[static_cast<std::size_t>(i)];
  // Converted to per cent like any moisture shown in the fields: a tabulated 0.04 is written as
  // 4.00.
  m_uni1745MoistureText->ChangeValue(shown(100.0 * (*at80 ? entry.moisture80 : entry.moisture50), L"%.2f"));
  UpdateMaterial(false);
}

// Works from the texts in the result fields, not from the looked-up numbers, so their rounding to
// three decimals carries over: a base of 0.12345 enters as 0.123. Both fields must be filled
// before the call.
double VexalConstructionMaterials::GetDesignConductivity() const {
  return design_conductivity(m_baseConductivityText->GetValue().ToStdWstring(),
                             m_correctionText->GetValue().ToStdWstring());
}

// Computes and sends one material from the current standard page. It returns early, leaving the
// result fields alone, on another page, on unreadable input, when gate_ declines or when a needed
// selection is missing.
void VexalConstructionMaterials::UpdateMaterial(bool force) {
  const int page = m_notebook->GetSelection();
  if (page != kUni1745Page && page != kUni10351Page) return;
  const bool uni1745 = page == kUni1745Page;
  wxTextCtrl* densityText = uni1745 ? m_uni1745DensityText : m_uni10351DensityText;
  wxTextCtrl* moistureText = uni1745 ? m_uni1745MoistureText : m_uni10351MoistureText;

  LibraryInputs in;
  in.page = page;
  in.dry = m_dryCheck->GetValue();
  in.p90 = !m_fractile50Radio->GetValue();
  if (!read_number(densityText, in.density)) return;
  // A disabled moisture field is skipped, as it may hold just "-"; in.moisture then keeps its
  // initial value.
  if (moistureText->IsEnabled() && !read_number(moistureText, in.moisture)) return;
  in.moisture /= 100.0;
  if (!gate_.ShouldCompute(in, force)) return;

  const int i = m_uni1745TypeList->GetSelection();
  const int t = m_uni10351TypeList->GetSelection();
  const int s = m_uni10351SubtypeList->GetSelection();
  const int u = m_usageChoice->GetSelection();
  if (uni1745 ? i < 0 : (t < 0 || s < 0 || u < 0)) return;

  double min = 0.0, max = 0.0;
  // On this page the permitted densities depend on the chosen fractile, on the other one on type
  // and subtype.
  if (uni1745)
    uni1745_.DensityRange(i, in.p90, min, max);
  else
    uni10351_.DensityRange(t, s, min, max);
  const LimitedValue density = limit_density(in.density, min, max);
  // The user is told, and the computation still goes on with density.value. The field is reset to
  // the lower limit: with 1200 to 1400 permitted, an entry of 2000 becomes 1200.00.
  if (density.outOfRange) {
    wxString text;
    text.Printf(ui_text("Volumetric mass out of bounds. Please insert a value between %.2f and %.2f."), min, max);
    prompter_->Message(text.ToStdWstring(), ci::translate("Error"));
    densityText->ChangeValue(shown(min, L"%.2f"));
    // ChangeValue sends no event, so gate_ is told separately which density the field now holds.
    gate_.SetLastDensity(page, min);
    densityText->SetFocus();
  }
  const StandardMaterialValue v = uni1745 ? uni1745_.Lookup(i, density.value, in.moisture, in.p90, in.dry)
                                          : uni10351_.Lookup(t, s, u, density.value, in.moisture, in.dry);
  // The name is the selected list text; on the second page that is the type without its subtype.
  // The emissivity is a fixed figure per page and does not come from the lookup.
  if (uni1745) {
    m_nameText->ChangeValue(m_uni1745TypeList->GetStringSelection());
    m_emissivityText->ChangeValue(shown(0.9, L"%.3f"));
  } else {
    m_nameText->ChangeValue(m_uni10351TypeList->GetStringSelection());
    m_emissivityText->ChangeValue(shown(0.93, L"%.3f"));
  }
  gate_.SetLastPage(page);
  m_baseConductivityText->ChangeValue(shown(v.conductivity, L"%.3f"));
  m_correctionText->ChangeValue(shown(100.0 * v.increase, L"%.3f"));
  // A negative mu marks a value the table does not have, so a text is shown in place of a number.
  m_vapourDiffusionText->ChangeValue(v.mu < 0.0 ? ui_text("Unavailable") : shown(v.mu, L"%.2f"));

  Material m;
  m.name = m_nameText->GetValue().ToStdWstring();
  m.volumetricMass = density.value;
  // The same design value fills both components, so the material conducts equally in both
  // directions. It depends on the two fields written just above.
  m.conductivity = {GetDesignConductivity(), GetDesignConductivity()};
  m.emissivity = 0.0;
  read_number(m_emissivityText, m.emissivity);
  // Starts at zero so that the member has a value even when the field holds the text
  // "Unavailable".
  m.vapourDiffusion = 0.0;
  read_number(m_vapourDiffusionText, m.vapourDiffusion);
  m.thickness = 0.05;
  if (setMaterial_) setMaterial_(m);
}

}  // namespace VexalmorinthapelWidgets

/*
 * Keeps a materials panel and the areas editor on the same material, in both directions. Panel
 * events either pick an editor tool or lead to ApplyPanelMaterial, which makes the panel's
 * material the editor's current one; the editor's picks come back through two callbacks that fill
 * the panel and start its modify mode. The stored editor may be null or of another type, so
 * operations first ask Areas() and do nothing without a result. The callbacks hold plain pointers,
 * so they are cleared when the editor is replaced or the bridge goes, and the panel has to outlive
 * the bridge.
 */
#include "app/drawing/wx/materials_bridge.h"

#include <wx/clrpicker.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/scripting/material_by_name.h"
#include "engine/core/translate.h"
#include "widgets/materials/material_editing.h"
#include "widgets/prompter.h"
#include "widgets/wx/construction_materials_panel.h"
#include "widgets/wx/toolkit_prompter.h"

namespace VexalmorinthapelWidgets {

namespace {

using ci::geometry::AreasGUIManager;

// Every text field under the window, depth first.
void collect_text_fields(wxWindow* window, std::vector<wxTextCtrl*>& fields) {
  // GetChildren gives direct children only; fields inside nested panels are reached by the
  // recursion.
  for (wxWindow* child : window->GetChildren()) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(child)) fields.push_back(text);
    collect_text_fields(child, fields);
  }
}

}  // namespace

VexalConstructionMaterialsBridge::VexalConstructionMaterialsBridge(VexalConstructionMaterialsPanel* panel,
                                                                   std::shared_ptr<Prompter> prompter)
    : panel_(panel), prompter_(prompter ? std::move(prompter) : std::make_shared<ToolkitPrompter>(panel)) {
  panel_->Bind(wxEVT_BUTTON, &VexalConstructionMaterialsBridge::OnButton, this);
  panel_->Bind(wxEVT_CHOICE, &VexalConstructionMaterialsBridge::OnChoiceSelected, this);
  panel_->Bind(wxEVT_TEXT_ENTER, &VexalConstructionMaterialsBridge::OnTextEnter, this);
  panel_->Bind(wxEVT_COLOURPICKER_CHANGED, &VexalConstructionMaterialsBridge::OnEditFinished, this);
  panel_->Bind(wxEVT_CHECKBOX, &VexalConstructionMaterialsBridge::OnEditFinished, this);
  panel_->Bind(wxEVT_SPIN_UP, &VexalConstructionMaterialsBridge::OnEditFinished, this);
  panel_->Bind(wxEVT_SPIN_DOWN, &VexalConstructionMaterialsBridge::OnEditFinished, this);
  // Focus changes do not travel up to the panel: each field tells the bridge
  // itself, once the panel has stored what was typed.
  std::vector<wxTextCtrl*> fields;
  // Only fields that exist now are bound; one added to the panel later would not apply its text on
  // losing focus.
  collect_text_fields(panel_, fields);
  for (wxTextCtrl* field : fields)
    field->Bind(wxEVT_KILL_FOCUS, &VexalConstructionMaterialsBridge::OnEditFinished, this);
  panel_->imageRemovedCallback = [this](int library, int image) { OnImageRemoved(library, image); };
  panel_->materialReceivedCallback = [this] { ApplyPanelMaterial(); };
  panel_->applyToSameNameCallback = [this](const Material& m) { ApplyToSameName(m); };
  panel_->applyToSameLookCallback = [this](const Material& m) { ApplyToSameLook(m); };
  panel_->applyThicknessToAllCallback = [this] { ApplyThicknessToAll(); };
}

// The toolkit drops Bind connections when their handler object goes, but these plain callbacks
// would keep dangling pointers. The editor is shared and may live on after the bridge.
VexalConstructionMaterialsBridge::~VexalConstructionMaterialsBridge() {
  if (const auto areas = Areas()) {
    areas->displayCallback = nullptr;
    areas->pickCallback = nullptr;
  }
  panel_->imageRemovedCallback = nullptr;
  panel_->materialReceivedCallback = nullptr;
  panel_->applyToSameNameCallback = nullptr;
  panel_->applyToSameLookCallback = nullptr;
  panel_->applyThicknessToAllCallback = nullptr;
}

std::shared_ptr<AreasGUIManager> VexalConstructionMaterialsBridge::Areas() const {
  return std::dynamic_pointer_cast<AreasGUIManager>(guiManager);
}

void VexalConstructionMaterialsBridge::SetGUIManager(std::shared_ptr<Manager> manager) {
  if (const auto previous = Areas(); previous && previous != manager) {
    previous->displayCallback = nullptr;
    previous->pickCallback = nullptr;
  }
  VexalGraph2DBridge<double>::SetGUIManager(std::move(manager));
  const auto areas = Areas();
  if (!areas) return;
  areas->displayCallback = [panel = panel_](const Material* picked) {
    if (picked) panel->SetMaterial(*picked);
  };
  // Without this the panel would keep the previous editor's material and the next edit would write
  // it into the new one.
  panel_->SetMaterial(areas->currentData);
  areas->pickCallback = [this] { OnModifyStarted(); };
}

void VexalConstructionMaterialsBridge::Changed() {
  if (changedCallback) changedCallback();
}

void VexalConstructionMaterialsBridge::UndoOrRedo(bool redo) {
  const auto areas = Areas();
  if (!areas) return;
  // Undo may remove the picked area, so the old pointer is only compared, never followed. Taking
  // back the fill of the picked area leaves no pick, which differs, and the panel leaves modify
  // mode; a step that keeps the pick does not touch the panel.
  const auto* picked = areas->pickedArea;
  redo ? areas->Redo() : areas->Undo();
  if (areas->pickedArea != picked) {
    panel_->ResetControls();
    Changed();
  }
}

void VexalConstructionMaterialsBridge::Undo() { UndoOrRedo(false); }
void VexalConstructionMaterialsBridge::Redo() { UndoOrRedo(true); }

void VexalConstructionMaterialsBridge::OnModifyStarted() {
  panel_->BeginModify();
  Changed();
}

void VexalConstructionMaterialsBridge::ApplyPanelMaterial() {
  const auto areas = Areas();
  if (!areas) return;
  const Material edited = panel_->GetMaterial(false);
  // A copy, because ApplyMaterial replaces currentData and the comparisons below need the old
  // values.
  const Material before = areas->currentData;
  areas->ApplyMaterial(edited, true);
  // A thickness the area did not have (a NaN counts as changed) redraws it.
  if (!(before.thickness == edited.thickness) && areas->pickedArea) areas->RebuildCycleDrawing(areas->pickedArea);
  // Listeners hear only of a real difference. Enter followed by loss of focus applies the same
  // text twice, and the second pass stays silent here.
  if (!(edited == before)) {
    Changed();
    areas->NotifyChanged();
  }
}

bool VexalConstructionMaterialsBridge::KindChangeAccepted() {
  const auto areas = Areas();
  // Callers must have checked Areas(). The editor still has the old kind and the panel the new
  // one, so this has to run before ApplyPanelMaterial. With a standard area picked, the standard
  // segment kind is refused; with nothing picked every kind passes.
  if (!areas->GetSelectedItem() || kind_change_allowed(true, areas->currentData.type, panel_->EditedMaterial().type))
    return true;
  prompter_->Message(ci::translate("Can't set this type of material for selected item. Operation aborted."),
                     ci::translate("Warning"));
  // Otherwise the refused kind would stay in the panel and go out with the next edit.
  panel_->SetMaterial(areas->currentData);
  return false;
}

void VexalConstructionMaterialsBridge::OnButton(wxCommandEvent& event) {
  event.Skip();
  const auto areas = Areas();
  if (!areas) return;
  const auto ids = panel_->GetControlIds();
  const int id = event.GetId();
  if (id == ids.assign) {
    areas->SetTool(AreasGUIManager::FillTool);
  } else if (id == ids.erase) {
    areas->SetTool(AreasGUIManager::EraseTool);
  } else if (id == ids.eraseSegment) {
    areas->SetTool(AreasGUIManager::EraseSegmentTool);
  } else if (id == ids.eraseAll) {
    if (prompter_->Question(
            ci::translate("Do you really want to erase all the assigned materials? This operation is not undoable."),
            ci::translate("Warning"))) {
      areas->RemoveAllCycles();
      Changed();
    }
  } else if (id == ids.modify) {
    areas->SetTool(AreasGUIManager::PickTool);
  } else if (id == ids.get) {
    areas->SetTool(AreasGUIManager::TakeDataTool);
  } else if (id == ids.texture || id == ids.clearTexture) {
    ApplyPanelMaterial();
  } else if (id == ids.ok) {
    // The order matters: changing the tool can drop the pick, so the material has to reach the
    // picked area first.
    ApplyPanelMaterial();
    areas->SetTool(AreasGUIManager::PickTool);
    Changed();
  } else if (std::find(ids.kindButtons.begin(), ids.kindButtons.end(), id) != ids.kindButtons.end()) {
    // The quick kind buttons choose a kind as the choice does.
    if (KindChangeAccepted()) ApplyPanelMaterial();
  }
}

void VexalConstructionMaterialsBridge::OnChoiceSelected(wxCommandEvent& event) {
  event.Skip();
  if (!Areas()) return;
  if (event.GetId() == panel_->GetControlIds().kindChoice && !KindChangeAccepted()) return;
  ApplyPanelMaterial();
}

void VexalConstructionMaterialsBridge::OnTextEnter(wxCommandEvent&) { ApplyPanelMaterial(); }

void VexalConstructionMaterialsBridge::OnEditFinished(wxEvent& event) {
  // This handler can run before the panel's, and the panel may defer its storing once. The inner
  // call is queued only while the outer one runs, so it comes after both.
  event.Skip();
  // After the panel's own handling, which stores the value (some of it
  // itself deferred once).
  CallAfter([this] { CallAfter([this] { ApplyPanelMaterial(); }); });
}

void VexalConstructionMaterialsBridge::ApplyToMatching(const MaterialPredicate& matches, const Material& material) {
  const auto areas = Areas();
  if (!areas || !areas->graph) return;
  // All matches are gathered before any is changed, so the assignment cannot influence what
  // matches.
  const MaterialHolders found = collect_by_material(*areas->graph, matches, material);
  areas->SetCycleMaterial(found.areas, material);
  areas->SetSegmentMaterial(found.segments, material);
}

void VexalConstructionMaterialsBridge::ApplyToSameName(const Material& material) {
  ApplyToMatching(same_material_name, material);
}

void VexalConstructionMaterialsBridge::ApplyToSameLook(const Material& material) {
  ApplyToMatching(same_material_look, material);
}

void VexalConstructionMaterialsBridge::ApplyThicknessToAll() {
  const auto areas = Areas();
  if (!areas || !areas->graph) return;
  // The thickness is written straight into the graph, past the editor's material tools, so the
  // drawings are rebuilt and the owner and the listeners told by hand.
  for (auto* area : set_thickness_of_all_areas(*areas->graph, panel_->EditedMaterial().thickness))
    areas->RebuildCycleDrawing(area);
  Changed();
  areas->NotifyChanged();
}

// With an area using picture 2 of library 0, removing picture 7 keeps the history; removing
// picture 2 sets the area's texture id to -1 and empties the history.
void VexalConstructionMaterialsBridge::OnImageRemoved(int library, int image) {
  const auto areas = Areas();
  if (!areas || !areas->graph) return;
  // Recorded steps may name the removed picture.
  if (clear_removed_texture(*areas->graph, library, image)) areas->history.Reset();
}

void VexalConstructionMaterialsBridge::SetMaterialFromParameters(const ci::ParameterMap& values) {
  const auto areas = Areas();
  if (!areas || !areas->graph) return;
  std::wstring unused;
  Ombrelquasite::set_material_by_name(*areas, values, unused);
}

}  // namespace VexalmorinthapelWidgets

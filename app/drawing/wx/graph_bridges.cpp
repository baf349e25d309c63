/*
 * Connects the tool buttons of the primitives panel to the current drawing manager. One bridge
 * switches the tool mode of an elements manager, the other picks tools of a lines manager, starts
 * the placing of copied or layered geometry, and runs the typed entry dialog. Both cast guiManager
 * at each click, so a manager of another kind makes the buttons do nothing here while the event
 * still travels on.
 */
#include "app/drawing/wx/graph_bridges.h"

#include <wx/bmpbuttn.h>

#include "app/drawing/wx/construction_layers_dlg.h"
#include "app/editors/construction_editor.h"
#include "app/editors/elements_editor.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/prompter.h"
#include "widgets/wx/primitives_panel.h"
#include "widgets/wx/toolkit_prompter.h"

namespace VexalmorinthapelWidgets {

namespace {

using ci::geometry::LinesGUIManager;
using Panel = VexalGraph2DPrimitivesPanel;

}  // namespace

// ---- closed paths

VexalGraph2DClosedPathsBridge::VexalGraph2DClosedPathsBridge(Panel* panel) : panel_(panel) {
  // Buttons that the panel does not have report kNoButton and stay unbound.
  for (int id : {panel->GetMoveButtonId(), panel->GetCreateClosedPathButtonId(),
                 panel->GetRemoveClosedPathButtonId(), panel->GetKeyboardButtonId()})
    if (id != Panel::kNoButton) panel->Bind(wxEVT_BUTTON, &VexalGraph2DClosedPathsBridge::OnToolButton, this, id);
}

void VexalGraph2DClosedPathsBridge::OnToolButton(wxCommandEvent& event) {
  // Skipped up front, so the event goes on whichever way the function ends.
  event.Skip();
  auto elements = std::dynamic_pointer_cast<ci::geometry::Graph2DElementsGUIManager>(guiManager);
  if (!elements) return;
  const int id = event.GetId();
  if (id == panel_->GetMoveButtonId())
    elements->SetToolMode(6);
  else if (id == panel_->GetCreateClosedPathButtonId())
    elements->SetToolMode(8);
  else if (id == panel_->GetRemoveClosedPathButtonId())
    elements->SetToolMode(9);
}

// ---- primitives

VexalGraph2DPrimitivesBridge::VexalGraph2DPrimitivesBridge(Panel* panel, std::shared_ptr<Prompter> prompter)
    : panel_(panel), prompter_(prompter ? std::move(prompter) : std::make_shared<ToolkitPrompter>()) {
  // Bound after the panel's own handler, so this one runs first.
  for (int bit : {0, 1, 2, 3, 4, 5, 6, 7, 8, kPrimitivesKeyboardBit}) {
    const int id = panel->GetButtonId(bit);
    // Bound per id, so clicks on the panel's other buttons do not reach OnButton.
    if (id != Panel::kNoButton) panel->Bind(wxEVT_BUTTON, &VexalGraph2DPrimitivesBridge::OnButton, this, id);
  }
}

std::shared_ptr<LinesGUIManager> VexalGraph2DPrimitivesBridge::Lines() const {
  return std::dynamic_pointer_cast<LinesGUIManager>(guiManager);
}

void VexalGraph2DPrimitivesBridge::UseKeyboard() {
  const int id = panel_->GetKeyboardButtonId();
  if (id == Panel::kNoButton) return;
  // OnButton is called directly, so the panel's own handler does not run. The missing event object
  // is what makes OnButton pass true for fromKeyboardKey.
  wxCommandEvent event(wxEVT_BUTTON, id);  // no source window: continuing
  OnButton(event);
}

// Skip decides whether anyone else learns of the click. As this handler runs before the panel's
// own, an event left unskipped stops here, and neither the panel nor a window above reacts to a
// tool that did not start.
void VexalGraph2DPrimitivesBridge::OnButton(wxCommandEvent& event) {
  const auto lines = Lines();
  if (!lines) {
    event.Skip();
    return;
  }
  struct ToolButton {
    int bit;
    std::int32_t tool;
  };
  // The numbers are the panel's button bits. Bits 4 and 8 have no entry, since buttons that do
  // more than select a tool are told apart by their own ids further down.
  static const ToolButton kTools[] = {{0, LinesGUIManager::LineTool},     {1, LinesGUIManager::PolylineTool},
                                      {2, LinesGUIManager::RectangleTool}, {3, LinesGUIManager::ArcTool},
                                      {5, LinesGUIManager::CutLineTool},   {6, LinesGUIManager::RemoveLineTool},
                                      {7, LinesGUIManager::SelectTool}};
  const int id = event.GetId();
  for (const ToolButton& t : kTools)
    if (id == panel_->GetButtonId(t.bit)) {
      lines->SetTool(t.tool);
      event.Skip();
      return;
    }
  if (id == panel_->GetLayersButtonId()) {
    // Cancelling the layers dialog leaves the event unskipped, so the click has no further effect.
    if (PlaceLayers(*lines)) event.Skip();
  } else if (id == panel_->GetDuplicateButtonId()) {
    if (Duplicate(*lines)) event.Skip();
  } else if (id == panel_->GetKeyboardButtonId()) {
    TypedEntry(*lines, event.GetEventObject() == nullptr);
    event.Skip();
  } else {
    event.Skip();
  }
}

// Copies the selection into local vectors and hands them to the placing tool. The nodes are
// centred in place first, so this has to come before StartPlacingGeometry; when centring reports
// false, no tool starts.
bool VexalGraph2DPrimitivesBridge::Duplicate(LinesGUIManager& lines) {
  std::vector<ci::math::vec2<double>> nodes;
  std::vector<std::int32_t> arches;
  lines.CopySelection(nodes, arches);
  if (!Ombrelquasite::centre_on_bounding_box(nodes)) return false;
  lines.StartPlacingGeometry(nodes, arches);
  return true;
}

bool VexalGraph2DPrimitivesBridge::PlaceLayers(LinesGUIManager& lines) {
  VexalConstructionLayersDlg dialog(panel_);
  // wx calls the dialog's TransferDataFromWindow on OK and closes it only if that succeeds, so
  // after wxID_OK points and segments hold a complete outline.
  if (dialog.ShowModal() != wxID_OK) return false;
  lines.StartPlacingGeometry(dialog.points, dialog.segments);
  return true;
}

// Asks for a shape in numbers and applies it to the lines. Each round shows the dialog, resolves
// the values and checks the result; the loop ends with a shape that passes or with Cancel, which
// applies nothing.
void VexalGraph2DPrimitivesBridge::TypedEntry(LinesGUIManager& lines, bool fromKeyboardKey) {
  using namespace Ombrelquasite;
  // Taken once before the loop, so a second attempt is resolved against the same starting state as
  // the first.
  const TypedEntrySnapshot snapshot = take_typed_entry_snapshot(lines, fromKeyboardKey);
  const TypedEntryKind kind = typed_entry_kind(lines, snapshot);
  if (kind == TypedEntryKind::None) return;
  const std::vector<ci::ParameterMap> descriptors = typed_entry_descriptors(kind, snapshot);
  ci::ParameterMap values;
  // The defaults stand in the map from the start, so that entries whose
  // editors keep their value still carry the snapshot.
  ci::fill_parameter_map_defaults(values, ci::ParameterVectorRef(&descriptors), true, true);
  // A refused shape opens the dialog again with the values typed.
  for (;;) {
    // Over the main window's middle, where the drawing is, whatever the
    // tool panel's place.
    VexalParamsDlg dialog(wxGetTopLevelParent(panel_), descriptors, &values, VexalParamsPanelOptions(),
                          wxEmptyString, lines.units);
    dialog.SetTitle(typed_entry_title(kind));
    // The first dialog opens at its default place, later ones where the user last left it,
    // including the next round after a refused shape.
    if (typedEntryPlace_) dialog.Move(*typedEntryPlace_);
    const int answer = dialog.ShowModal();
    // Stored before the answer is tested, so a cancelled dialog's place is remembered too.
    typedEntryPlace_ = dialog.GetPosition();
    if (answer != wxID_OK) return;
    // Copied back before the check, because the dialog is destroyed at the end of the round and
    // the next one is filled from values.
    values = dialog.GetParameterMap();
    const TypedShape shape = resolve_typed_entry(kind, snapshot, values);
    const TypedShapeFault fault = check_typed_shape(shape);
    if (fault == TypedShapeFault::None) {
      apply_typed_shape(lines, shape);
      return;
    }
    // Reached for a refused shape; after the message the loop opens a new dialog.
    prompter_->Message(typed_shape_fault_message(fault), ci::translate("Error"));
  }
}

}  // namespace VexalmorinthapelWidgets

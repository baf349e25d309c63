/*
 * Turns buttons, bits, counts and stored hints into plain values that the window then carries out,
 * so these rules hold no state of their own. The exception is ParameterPanelBinding, whose flag is
 * raised by Fill and read by Apply: change events that the filling itself sets off reach Apply and
 * are dropped there.
 */
#include "app/main_window/current_tools.h"

#include "engine/core/number_format.h"
#include "engine/core/translate.h"
#include "engine/core/validator/parameter_map_validator.h"

namespace Ombrelquasite {

// Starts from an action that does nothing and switches on what the button needs. A button that
// sets no cursor leaves it empty, which is different from asking for kNormal.
ToolButtonAction tool_button_action(PanelButton button) {
  ToolButtonAction a;
  // Stopping the interaction and releasing the ruler go together here; a case that must spare the
  // ruler sets its fields by hand instead.
  auto release = [&](CanvasCursor cursor) {
    a.stopInteraction = a.releaseRuler = true;
    a.cursor = cursor;
  };
  switch (button) {
    case PanelButton::kCreateLayers:
    case PanelButton::kDuplicateSelection:
      // These two need the canvas focus on top of everything the other creating buttons do, hence
      // the fall through.
      a.focusAndCapture = true;
      [[fallthrough]];
    case PanelButton::kCreateLine:
    case PanelButton::kCreateLineStrip:
    case PanelButton::kCreateRectangle:
    case PanelButton::kCreateArches:
    case PanelButton::kCutLine:
    case PanelButton::kCreateClosedPath:
      release(CanvasCursor::kCreate);
      a.clearSectionHighlight = true;
      break;
    case PanelButton::kUseKeyboard:
    case PanelButton::kClearBoundaries:
    case PanelButton::kRemoveBoundary:
      a.refreshOnly = true;
      break;
    case PanelButton::kRemoveLine:
    case PanelButton::kRemoveClosedPath:
      release(CanvasCursor::kRemove);
      a.clearSectionHighlight = true;
      break;
    case PanelButton::kMoveLinesAndVertices:
      release(CanvasCursor::kMove);
      a.clearSectionHighlight = true;
      break;
    case PanelButton::kAssignMaterials:
      a.stopInteraction = true;  // the ruler stays as it is
      a.cursor = CanvasCursor::kFill;
      break;
    case PanelButton::kEraseMaterials:
    case PanelButton::kEraseSegmentMaterials:
      release(CanvasCursor::kRemove);
      break;
    case PanelButton::kModifyMaterial:
    case PanelButton::kAssignBoundaryToLine:
    case PanelButton::kAssignBoundaryToLineStrip:
      release(CanvasCursor::kModify);
      break;
    case PanelButton::kGetMaterials:
    case PanelButton::kGetBoundary:
      release(CanvasCursor::kEyeDropper);
      break;
  }
  return a;
}

std::optional<PanelButton> primitives_panel_button(int bit) {
  // The order is that of the tool bits, not of the enum: bit 6 is kRemoveLine, while the enum's
  // value 6 is kDuplicateSelection. A cast from the bit would pick the wrong button.
  static constexpr PanelButton kBits[] = {
      PanelButton::kCreateLine,       PanelButton::kCreateLineStrip,   PanelButton::kCreateRectangle,
      PanelButton::kCreateArches,     PanelButton::kCreateLayers,      PanelButton::kCutLine,
      PanelButton::kRemoveLine,       PanelButton::kMoveLinesAndVertices, PanelButton::kDuplicateSelection,
      PanelButton::kCreateClosedPath, PanelButton::kRemoveClosedPath,  PanelButton::kUseKeyboard,
  };
  if (bit < 0 || bit >= static_cast<int>(std::size(kBits))) return std::nullopt;
  return kBits[bit];
}

const std::vector<SectionElementTool>& section_element_tools() {
  static const std::vector<SectionElementTool> kTools = {
      {CanvasCursor::kCreate, 11}, {CanvasCursor::kRemove, 12}, {CanvasCursor::kMove, 13}, {CanvasCursor::kModify, 14}};
  return kTools;
}

std::wstring section_element_hint() {
  return ci::translate(
      "Draw the element along the layers; its cut runs across them. Hold Shift to draw the cut itself.");
}

std::vector<std::wstring> elements_group_labels(int count) {
  std::vector<std::wstring> labels;
  const std::wstring text = ci::translate("Elements group");
  // Labels count from 1 while group indexes count from 0, so the label at index 0 ends in 1. A
  // count of 0 gives an empty list.
  for (int i = 1; i <= count; ++i) labels.push_back(text + ci::format_integer(i, L" %i"));
  return labels;
}

int elements_group_after_removal(int removed, int remaining) {
  // Removing group 2 of 4 selects group 1; removing group 0 of 4 leaves 3 and selects the last, 2.
  // With nothing left the result is 0 - 1 = -1.
  const int next = removed - 1;
  return next < 0 ? remaining - 1 : next;
}

bool may_remove_elements_group(int count) { return count > 1; }

int flow_hint_button(int hint) { return hint >= 0 && hint <= 3 ? hint : -1; }

void ParameterPanelBinding::Fill(const std::function<void()>& fill) {
  filling_ = true;
  try {
    fill();
  } catch (...) {
    // The flag must fall before the exception leaves, or Apply would go on refusing the user's
    // edits.
    filling_ = false;
    throw;
  }
  filling_ = false;
}

bool ParameterPanelBinding::Apply(ci::ParameterMapAlgorithmValidator& validator,
                                  const std::vector<ci::ParameterMap>& descriptors,
                                  const ci::ParameterMap& map) const {
  if (filling_) return false;
  validator.SetDescriptors(descriptors);
  validator.SetParameterMap(map, true);
  validator.Validate();
  return true;
}

}  // namespace Ombrelquasite

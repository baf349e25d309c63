/*
 * Keeps the tool's panel, label list and layer list in step with the current label editor. Each
 * operation fetches that editor through Editor(), which also adopts a new one when the source
 * supplies it. User actions change the editor first, then rebuild what the view shows, and finally
 * ask for a repaint through Refresh. The label list is sorted by the view, so rows_ and positions_
 * translate between its rows and the editor's collection order; both are valid only until the next
 * RefreshLabelList.
 */
#include "app/labels/label_tool.h"

#include <algorithm>

#include "app/labels/label_descriptors.h"
#include "app/labels/label_library.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {

// ---- the lists

std::map<int, int> label_rows_of_positions(const std::vector<int>& rowTable) {
  // Inverts the row table: rowTable[r] is the collection position shown at row r. For {2, 0, 1}
  // the result is 0 -> 1, 1 -> 2, 2 -> 0.
  std::map<int, int> positions;
  for (std::size_t r = 0; r < rowTable.size(); ++r) positions[rowTable[r]] = static_cast<int>(r);
  return positions;
}

std::vector<std::wstring> layer_entries(int highest) {
  std::vector<std::wstring> entries;
  const std::wstring word = ci::translate("Layer");
  // The bound is inclusive and never below 0, so "Layer 0" is present even for a negative
  // argument; a highest layer of 2 gives three entries.
  for (int layer = 0; layer <= std::max(highest, 0); ++layer) entries.push_back(word + L" " + std::to_wstring(layer));
  return entries;
}

int highest_label_layer(const LabelGUIManager::LabelMap& labels) {
  int highest = 0;
  for (const auto& [key, label] : labels) highest = std::max(highest, label->GetLayer());
  return highest;
}

std::vector<bool> layer_flags(std::size_t count, const std::vector<int>& selectedRows) {
  // Rows outside the range are ignored: a count of 3 with rows {0, 2, 5} gives true, false, true.
  std::vector<bool> flags(count, false);
  for (const int r : selectedRows)
    if (r >= 0 && static_cast<std::size_t>(r) < count) flags[static_cast<std::size_t>(r)] = true;
  return flags;
}

std::vector<bool> only_layer_flags(int n) {
  // n = 2 gives false, false, true. The early return also keeps a negative n from being cast to a
  // huge unsigned size.
  if (n < 0) return {};
  std::vector<bool> flags(static_cast<std::size_t>(n) + 1, false);
  flags.back() = true;
  return flags;
}

int label_layer_kept_on_visualization_change(const ci::ParameterMap& viewsParams) {
  bool hide = true;
  int layer = 0;
  ci::get_parameter("hide_labels_vc", viewsParams, hide);
  ci::get_parameter("never_hide_label_layer", viewsParams, layer);
  return hide ? layer : -1;
}

bool label_kind_takes_tags(const std::string& kind) {
  return kind == kScreenLabelKind || kind == kWorldLabelKind || kind == kDirectedLabelKind;
}

ci::ParameterMap carry_label_values(const ci::ParameterMap& old, const ci::ParameterVectorRef& oldDescriptors,
                                    ci::ParameterMap fresh, const ci::ParameterVectorRef& newDescriptors) {
  // A bind both kinds describe with the same type takes the old value over the one in fresh. One
  // described only with another type is erased from fresh, so that the fill below supplies the new
  // default. A bind the old kind does not describe keeps what fresh holds.
  for (std::size_t i = 0; i < newDescriptors.Size(); ++i) {
    const ci::ParameterMap& wanted = newDescriptors.At(i);
    const std::string bind = ci::parameter_value<std::string>("bind", wanted);
    const std::string type = ci::parameter_value<std::string>("type", wanted);
    bool sameType = false, otherType = false;
    // Runs on until a match of both bind and type, because a bind may be described more than once;
    // stopping at the first bind could miss the entry with the right type.
    for (std::size_t j = 0; j < oldDescriptors.Size() && !sameType; ++j) {
      const ci::ParameterMap& had = oldDescriptors.At(j);
      if (ci::parameter_value<std::string>("bind", had) != bind) continue;
      sameType = ci::parameter_value<std::string>("type", had) == type;
      otherType = otherType || !sameType;
    }
    const auto it = old.find(bind);
    if (sameType && it != old.end())
      fresh[bind] = it->second;
    else if (otherType)
      fresh.erase(bind);  // a value of the old kind's type: the new kind's default instead
  }
  // Must follow the loop, since the entries erased there are among those to be filled.
  ci::fill_parameter_map_defaults(fresh, newDescriptors, true, true);
  return fresh;
}

namespace {

std::string kind_of(const ci::ParameterMap& labelMap) {
  return ci::parameter_value<std::string>("__descriptor_name__", labelMap);
}

// The nested descriptors of the kind's group in a label's descriptor list.
ci::ParameterVectorRef kind_descriptors(const std::vector<ci::ParameterMap>& list, const std::string& kind) {
  // A kind missing from the list gives an empty reference, which carry_label_values treats as
  // describing nothing.
  const std::size_t i = ci::find_descriptor_by_name(kind, list);
  return i == ci::kNoDescriptor ? ci::ParameterVectorRef() : ci::get_nested_descriptors(list[i]);
}

}  // namespace

// ---- the controller

struct LabelToolController::Frozen {
  // Holds drawing frozen for a scope, so the thaw also happens on an early return. Scopes can nest
  // when a selection callback rebuilds the panel during a change, so a view has to cope with
  // paired nested calls.
  explicit Frozen(LabelToolView& v) : view(v) { view.FreezeDrawing(); }
  ~Frozen() { view.ThawDrawing(); }
  LabelToolView& view;
};

LabelToolController::LabelToolController(LabelToolView& view, VexalmorinthapelWidgets::Prompter& prompter,
                                         std::function<void()> refresh)
    : view_(view), prompter_(prompter), refresh_(std::move(refresh)) {}

LabelToolController::~LabelToolController() = default;

// Returns a reference to the cached pointer, which a later call may point at another editor; copy
// it to hold on to one. With a source set, the source is asked on each call, and the selection
// callback is installed only when the editor differs from the cached one.
const boost::shared_ptr<LabelGUIManager>& LabelToolController::GetLabelManager() const {
  if (!source_) return editor_;
  boost::shared_ptr<LabelGUIManager> current = source_();
  if (current != editor_) {
    editor_ = std::move(current);
    if (editor_) {
      auto* self = const_cast<LabelToolController*>(this);
      // The editor is shared and can outlive this controller. The weak pointer expires with
      // alive_, so a late selection callback does nothing instead of using a destroyed object.
      editor_->SetSelectionCallback([self, alive = std::weak_ptr<int>(alive_)](const LabelGUIManager::LabelSet&) {
        if (!alive.expired()) self->UpdateParametersPanel();
      });
    }
  }
  return editor_;
}

// Asking also adopts the new editor, so a second call answers false. Any operation that goes
// through Editor() adopts it as well, so ask here before running others.
bool LabelToolController::EditorChanged() const {
  if (!source_) return false;
  const LabelGUIManager* before = editor_.get();
  return GetLabelManager().get() != before;
}

void LabelToolController::Refresh() const {
  if (refresh_) refresh_();
}

// The result points into the editor's selection set and is valid only while that selection stays
// unchanged. Copy the LabelPtr before doing anything that may reselect or delete.
const LabelPtr* LabelToolController::SingleSelected() const {
  if (!Editor() || Editor()->GetSelection().size() != 1) return nullptr;
  return &*Editor()->GetSelection().begin();
}

void LabelToolController::UpdateParametersPanel() {
  // One freeze covers the panel and both lists, so the half-rebuilt states are not drawn.
  const Frozen frozen(view_);
  if (const LabelPtr* label = SingleSelected())
    view_.ShowParameters((*label)->GetDescriptors(), (*label)->GetParameterMap());
  else
    view_.ShowParameters({}, {});
  RefreshLabelList();
  RefreshLayerList();
}

void LabelToolController::RefreshLabelList() {
  view_.ClearLabelRows();
  rows_.clear();
  positions_.clear();
  if (!Editor()) return;
  int position = 0;
  for (const auto& [key, label] : Editor()->GetLabels()) {
    // The clamp keeps the insertion below within rows_ whatever row the view answers, such as -1.
    const int row = std::clamp(view_.AppendLabelRow(label->GetDisplayName()), 0, static_cast<int>(rows_.size()));
    // Inserting shifts the later rows just as the sorted list does. Captions "B", "A", "C" in
    // collection order take rows 0, 0, 2, and rows_ grows from [0] to [1, 0] to [1, 0, 2].
    rows_.insert(rows_.begin() + row, position++);
    if (Editor()->GetSelection().count(label)) view_.SelectLabelRow(row);
  }
  // Built only after the last insertion, because each insertion can move rows already assigned.
  positions_ = label_rows_of_positions(rows_);
}

std::vector<LabelPtr> LabelToolController::GetListSelectedLabels() const {
  std::vector<LabelPtr> selected;
  if (!Editor()) return selected;
  const std::vector<int> rows = view_.SelectedLabelRows();
  // Counts the collection in the same order as RefreshLabelList did, so the result comes in
  // collection order, not in the order of the list's rows.
  int position = 0;
  for (const auto& [key, label] : Editor()->GetLabels()) {
    const auto it = positions_.find(position++);
    if (it != positions_.end() && std::find(rows.begin(), rows.end(), it->second) != rows.end())
      selected.push_back(label);
  }
  return selected;
}

void LabelToolController::RefreshLayerList() {
  const LabelGUIManager::LabelMap labels = Editor() ? Editor()->GetLabels() : LabelGUIManager::LabelMap();
  const std::vector<std::wstring> entries = layer_entries(highest_label_layer(labels));
  std::vector<bool> selected;
  // Without an editor the list still shows "Layer 0", unselected.
  for (std::size_t layer = 0; layer < entries.size(); ++layer)
    selected.push_back(Editor() && Editor()->IsLayerVisible(static_cast<int>(layer)));
  view_.ShowLayers(entries, selected);
}

void LabelToolController::OnLabelListSelected() {
  if (!Editor()) return;
  // The rows are read before Select and the panel update, as both can lead to RefreshLabelList,
  // which empties the list and its selection.
  const std::vector<LabelPtr> chosen = GetListSelectedLabels();
  Editor()->Select(LabelGUIManager::LabelSet(chosen.begin(), chosen.end()));
  UpdateParametersPanel();
  Refresh();
}

void LabelToolController::OnLayerListSelected() {
  if (Editor())
    Editor()->SetVisibleLayers(layer_flags(static_cast<std::size_t>(view_.LayerRowCount()), view_.SelectedLayerRows()));
  Refresh();
}

void LabelToolController::ShowOnlyLayer(int n) {
  if (Editor()) Editor()->SetVisibleLayers(only_layer_flags(n));
  RefreshLayerList();
}

bool LabelToolController::CreateLabel(const std::string& kind) {
  // A missing editor and an editor that makes no label end in the same message.
  if (!Editor() || !Editor()->CreateLabel(kind)) {
    prompter_.Message(ci::translate("Unable to create label; you must perform a simulation first."),
                      ci::translate("Error"));
    return false;
  }
  UpdateParametersPanel();
  Refresh();
  return true;
}

bool LabelToolController::AskThenChange(const char* question, void (LabelGUIManager::*change)()) {
  if (!prompter_.Question(ci::translate(question), ci::translate("Attention"))) return false;
  // Yes without an editor changes nothing but still refreshes and answers true; false means only
  // that the user declined.
  if (Editor()) (Editor()->*change)();
  UpdateParametersPanel();
  Refresh();
  return true;
}

bool LabelToolController::RemoveSelectedLabels() {
  return AskThenChange("Do you really want to delete selected labels?", &LabelGUIManager::DeleteSelectedLabels);
}

bool LabelToolController::CloneSelectedLabels() {
  return AskThenChange("Do you really want to clone selected labels?", &LabelGUIManager::CloneSelectedLabels);
}

bool LabelToolController::CanInsertTag() const {
  const LabelPtr* label = SingleSelected();
  const ci::ParameterMap* labelMap = label ? (*label)->GetLabelMap() : nullptr;
  return labelMap && label_kind_takes_tags(kind_of(*labelMap));
}

void LabelToolController::OpenTagBrowser() {
  if (browser_ && browser_->IsShown()) return;
  if (!browserFactory_) return;
  // A browser the user closed is only hidden: it goes, a new one comes.
  browser_.reset();
  // The callback captures this, and browser_ is a member, so the controller owns the browser that
  // calls it. The factory may give null, and then nothing is shown.
  browser_ = browserFactory_([this](const std::wstring& tag) { InsertTagIntoLabel(tag); });
  if (browser_) browser_->Show();
}

bool LabelToolController::InsertTagIntoLabel(const std::wstring& tag) {
  const LabelPtr* label = SingleSelected();
  ci::ParameterMap* labelMap = label ? (*label)->GetLabelMap() : nullptr;
  if (!labelMap) return false;
  const std::wstring text = ci::parameter_value<std::wstring>("text", *labelMap);
  // Written straight into the label's own map: text "T = " with tag "path" becomes "T = <path>".
  // The panel is updated afterwards so that it shows the new text.
  ci::set_parameter<std::wstring>("text", *labelMap, text + L"<" + tag + L">");
  (*label)->Invalidate();
  UpdateParametersPanel();
  Refresh();
  return true;
}

void LabelToolController::OnParameterChanged() {
  const LabelPtr* selected = SingleSelected();
  if (!selected) {
    RefreshLayerList();
    return;
  }
  // Copied because ChangeKind deletes the selected label, which would leave the pointer into the
  // selection dangling.
  const LabelPtr label = *selected;
  {
    const Frozen frozen(view_);
    const ci::ParameterMap panelMap = view_.PanelParameters();
    const ci::ParameterMap* oldLabelMap = label->GetLabelMap();
    const ci::ParameterMap* newLabelMap = ci::find_parameter_map("label", panelMap);
    const std::string oldKind = oldLabelMap ? kind_of(*oldLabelMap) : std::string();
    // A panel map without a "label" entry counts as an unchanged kind, so ChangeKind is entered
    // only when that entry exists.
    const std::string newKind = newLabelMap ? kind_of(*newLabelMap) : oldKind;
    if (newKind == oldKind) {
      label->SetParameterMap(panelMap, true);
      // The units go in before Validate, here and in ChangeKind, so that validation runs with them
      // set.
      if (units_) label->SetUnitsManager(units_);
      label->Validate();
    } else {
      ChangeKind(label, panelMap, oldKind, newKind);
    }
    // An edit can change the caption, and with it the sorted row, or the highest layer, so both
    // lists are rebuilt.
    RefreshLabelList();
    RefreshLayerList();
  }
  Refresh();
}

void LabelToolController::ChangeKind(const LabelPtr& label, const ci::ParameterMap& panelMap,
                                     const std::string& oldKind, const std::string& newKind) {
  const auto& kinds = label_kind_names();
  // An unknown kind returns before the deletion, so the old label stays.
  if (std::find(kinds.begin(), kinds.end(), newKind) == kinds.end()) return;
  // The old values and descriptors are copied before the label is deleted; they are the input for
  // the carry below.
  const ci::ParameterMap old = *label->GetLabelMap();
  const std::vector<ci::ParameterMap> oldList = label->GetDescriptors();
  // Deletes by selection, which relies on the caller having found this label to be the only one
  // selected.
  Editor()->DeleteSelectedLabels();
  const LabelPtr replacement = Editor()->CreateLabel(newKind);
  if (!replacement) return;
  Editor()->Select({replacement});
  // Starts from the panel's map, which already names the new kind; entries that the carry does not
  // touch survive from it.
  ci::ParameterMap fresh = *ci::find_parameter_map("label", panelMap);
  const ci::ParameterMap carried =
      carry_label_values(old, kind_descriptors(oldList, oldKind), std::move(fresh),
                         kind_descriptors(replacement->GetDescriptors(), newKind));
  ci::ParameterMap shown = replacement->GetParameterMap();
  // Only the "label" entry is replaced; the rest of the map stays as the replacement was created.
  shown["label"] = carried;
  view_.ReplaceTopParameters(shown);
  // The new label takes the carried values at once, so that the panel and
  // the canvas show the same label.
  replacement->SetParameterMap(shown, true);
  if (units_) replacement->SetUnitsManager(units_);
  replacement->Validate();
}

// ---- the label library

bool LabelToolController::GetLibraryLabelFromScene(LibraryLabel& value) {
  if (!Editor()) {
    prompter_.Message(ci::translate("Please select just one label. Operation aborted."), ci::translate("Error"));
    return false;
  }
  return take_library_label(*Editor(), value, prompter_);
}

void LabelToolController::GetAllLabelsForLibrary(std::vector<LibraryLabel>& values) {
  if (Editor()) take_all_library_labels(*Editor(), values);
}

void LabelToolController::AddLibraryLabelToScene(const LibraryLabel& value) {
  // When nothing could be placed, the panel and the canvas are left as they are and no message
  // appears.
  if (!Editor() || !place_library_label(*Editor(), value)) return;
  UpdateParametersPanel();
  Refresh();
}

}  // namespace Ombrelquasite

/*
 * Shows one page of a nested parameter map as editors and carries their values back to the root.
 * The stack holds the maps from the root (front) to the shown page (back), and path_ the keys that
 * lead there. A build groups the descriptors, picks an alternative for each group and lets the
 * factory make the controls; a load then fills them. An edit goes into the page map, up to the
 * root, to the owner and last into the bound map. Builds and fills mostly just set needsLayout_,
 * and FitLayout settles sizes from the outermost panel inwards.
 */
#include "widgets/params/wx/params_panel.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clntdata.h>
#include <wx/gbsizer.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "widgets/params/parameter_pages.h"
#include "widgets/params/wx/descriptor_gui_factory.h"
#include "widgets/params/wx/parameter_map_editor.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/wx/layout_icons.h"

namespace VexalmorinthapelWidgets {

wxDEFINE_EVENT(vxmEVT_PARAMS_PANEL, VexalParamsPanelEvent);

namespace {

// The bind an item of the group tree stands for (empty for the root).
class StringTreeItemData : public wxTreeItemData {
 public:
  explicit StringTreeItemData(std::string bind) : bind(std::move(bind)) {}
  std::string bind;
};

// An item without data gives the same empty string as the root, so callers need no null check.
std::string item_bind(wxTreeCtrl* tree, const wxTreeItemId& item) {
  const auto* data = dynamic_cast<StringTreeItemData*>(tree->GetItemData(item));
  return data ? data->bind : std::string();
}

// Children are added under the item just made, so the tree repeats the nesting of the nodes. The
// tree control owns the data objects and deletes them with their items.
void add_tree_items(wxTreeCtrl* tree, const wxTreeItemId& parent, const std::vector<GroupTreeNode>& nodes) {
  for (const GroupTreeNode& node : nodes) {
    const wxTreeItemId item = tree->AppendItem(parent, node.text, -1, -1, new StringTreeItemData(node.bind));
    add_tree_items(tree, item, node.children);
  }
}

std::string descriptor_text(const char* key, const ci::ParameterMap& d) { return ci::parameter_value<std::string>(key, d); }

}  // namespace

VexalParamsPanel::VexalParamsPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                   int flagWord, int orientation, int layoutStyle, int border, int notebookBorder,
                                   const wxString& name, const VexalParamsPanelOptions& options)
    : wxPanel(parent, id, pos, size, style, name), options_(options), flagWord_(flagWord), leastSize_(size) {
  // Drops any explicit minimum, so that sizers ask DoGetBestSize, which uses the size given here
  // as a floor.
  SetMinSize(wxDefaultSize);
  BeginLayout();
  options_.orientation = orientation;
  options_.layoutStyle = layoutStyle;
  options_.border = border;
  options_.notebookBorder = notebookBorder;
  // The four low bits are independent: 15 sets all four flags, while 5 (binary 0101) sets just
  // centreHorizontally and fixedWidthTabs.
  options_.centreHorizontally = flagWord & 1;
  options_.centreVertically = (flagWord >> 1) & 1;
  options_.fixedWidthTabs = (flagWord >> 2) & 1;
  options_.freshNestedStructure = (flagWord >> 3) & 1;

  vertical_ = new wxBoxSizer(wxVERTICAL);
  horizontal_ = new wxBoxSizer(wxHORIZONTAL);
  // The tree is made here or not at all: without it groupTree_ stays null, and RebuildTree and
  // SelectTreePath return at once. Setting treeFlag later through SetOptions adds no tree.
  if (options_.treeFlag == 1) {
    groupTree_ = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT,
                                wxDefaultValidator, "treeCtrl");
    groupTree_->SetMinSize(wxSize(180, 200));
    groupTree_->Bind(wxEVT_TREE_SEL_CHANGED, &VexalParamsPanel::OnTreeSelectionChanged, this);
    horizontal_->Add(groupTree_, 0, wxEXPAND | wxALL, border);
  }
  if (options_.centreHorizontally) horizontal_->AddStretchSpacer(1);
  grid_ = new wxGridBagSizer(0, 0);
  grid_->AddGrowableCol(0);
  grid_->SetFlexibleDirection(wxBOTH);
  grid_->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_NONE);
  // When centred, the grid keeps its own width and the spacers on both sides share what is left;
  // otherwise it takes all the spare width.
  horizontal_->Add(grid_, options_.centreHorizontally ? 0 : 1, wxEXPAND | wxALIGN_CENTER, 0);
  if (options_.centreHorizontally) horizontal_->AddStretchSpacer(1);
  vertical_->Add(horizontal_, 0, wxEXPAND | wxALIGN_CENTER, 0);
  SetSizer(vertical_);
  Layout();
  vertical_->Fit(this);
  // Made last because it needs the grid and the final options. The setters below use factory_
  // without a null check and rely on it existing from here on.
  factory_ = std::make_shared<DescriptorGUIFactory>(
      this, grid_, options_, [this](const std::string& bind) { OnValueChanged(bind); }, units_, resourceDirectory_);
}

VexalParamsPanel::~VexalParamsPanel() {
  // Children first, while this panel's members still exist: nested panels
  // leave the child set, controls go before the editors that handle them.
  DestroyChildren();
  // Leaves the parent's set, whose raw pointers LayoutIfNeeded follows. The parent's members still
  // exist at this point, since its own destructor destroys its children first.
  if (parentPanel_) parentPanel_->childPanels_.erase(this);
  alternatives_.clear();
  editors_.clear();
  factory_.reset();
}

// Links both ways: FitLayout climbs through parentPanel_, and LayoutIfNeeded descends through
// childPanels_.
void VexalParamsPanel::SetParentPanel(VexalParamsPanel* parent) {
  parentPanel_ = parent;
  if (parent) parent->childPanels_.insert(this);
}

void VexalParamsPanel::SetResourceDirectory(const wxString& directory) {
  resourceDirectory_ = directory;
  factory_->SetResourceDirectory(directory);
}

// The record is taken whole, replacing also the fields the constructor set from its arguments;
// flagWord_ keeps its old value. No rebuild is started here.
void VexalParamsPanel::SetOptions(const VexalParamsPanelOptions& options) {
  options_ = options;
  factory_->SetOptions(options);
}

void VexalParamsPanel::SetUnitsManager(UnitsPtr units) {
  units_ = std::move(units);
  factory_->SetUnitsManager(units_);
  // What is shown is shown again in the new units (also when the manager is
  // the same one with another system chosen).
  if (!rootDescriptors_.empty()) {
    // Copied because the push refills the very map GetParameterMap refers to. The push also
    // returns the panel to its root page.
    const ci::ParameterMap root = GetParameterMap();
    PushParameterMap(rootDescriptors_, root);
  }
}

// Binding loads the map's values at once. A null pointer ends the binding and leaves the shown
// values as they are.
void VexalParamsPanel::SetParameterMap(std::shared_ptr<ci::ParameterMap> bound) {
  bound_ = std::move(bound);
  if (bound_) ReplaceTopParameterMap(*bound_);
}

// Cutting the stack to one keeps the root map and drops the nested page maps, so edits made in
// those must have been propagated before.
void VexalParamsPanel::ResetToRoot() {
  pageDescriptors_ = rootDescriptors_;
  stack_.resize(1);
  path_.clear();
}

// The order matters: the values are merged into the root map first, because both the tree and the
// page are built from it. The editors are made here but not filled; LoadParameterMap does that.
void VexalParamsPanel::BuildRootPage(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& map) {
  const ci::ParameterMap source = map;  // may be this panel's own root map
  rootDescriptors_ = descriptors;
  ResetToRoot();
  MergeDescribedValues(source, stack_.front(), ci::ParameterVectorRef(&rootDescriptors_), false);
  RebuildTree();
  BuildPage(pageDescriptors_, stack_.back());
  needsLayout_ = true;
}

// Descriptors with the same bind form one group and get one editor: a double and an int both bound
// to "v" give a single row with a choice between them. The map decides which alternative is shown.
// The old child panels are forgotten first, so that no pointer to them outlives their page. Freeze
// calls nest, so a caller may already have frozen the panel.
void VexalParamsPanel::BuildPage(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& map) {
  Freeze();
  childPanels_.clear();
  const ci::ParameterVectorRef list(&descriptors);
  std::vector<std::vector<unsigned>> groups;
  std::vector<unsigned> chosen;
  ci::group_descriptors_by_bind(list, groups);
  ci::merge_descriptor_groups(list, groups, map, chosen);
  DisconnectAlternativeChoices();
  editors_ = factory_->BuildControls(descriptors, groups, chosen, alternatives_);
  ConnectAlternativeChoices();
  Layout();
  vertical_->Fit(this);
  Thaw();
}

// Adds no level to the stack: the panel starts again at the root page with the new descriptors,
// then fills the new editors and fits the layout.
void VexalParamsPanel::PushParameterMap(const std::vector<ci::ParameterMap>& descriptors,
                                        const ci::ParameterMap& map) {
  BuildRootPage(descriptors, map);
  LoadParameterMap(GetParameterMap());
  FitLayout();
}

void VexalParamsPanel::ReplaceTopParameterMap(const ci::ParameterMap& root) {
  // Callers pass GetParameterMap(), which on the root page is the same object as stack_.back();
  // without the copy, the clear would empty the argument before it is read.
  const ci::ParameterMap copy = root;
  stack_.back().clear();
  LoadParameterMap(copy);
  FitLayout();
}

// Takes a whole root map, whichever page is shown. NeedsRebuild follows path_ through it and
// either asks for a rebuild or points to the part that belongs to the shown page. If it does
// neither, the visible editors are given empty values.
void VexalParamsPanel::LoadParameterMap(const ci::ParameterMap& root) {
  std::vector<std::pair<std::string, const ci::ParameterMap*>> described;
  // These pointers refer to descriptors held by the editors, so they must not be used after the
  // rebuild below has replaced editors_.
  for (const auto& [bind, editor] : editors_) described.emplace_back(bind, &editor->GetDescriptor());
  const ci::ParameterMap* page = nullptr;
  const bool changed = NeedsRebuild(root, path_, described, page);
  Freeze();
  ci::ParameterMap shown;
  if (changed) {
    // The rebuild goes back to the root page, so the values to show are now those of the whole
    // root map.
    shown = root;
    BuildRootPage(rootDescriptors_, shown);
    if (GetParent()) GetParent()->Refresh(true);
  } else if (page) {
    shown = *page;
  }
  // Taken only after a possible rebuild, which resizes the stack and may make another map the last
  // one.
  ci::ParameterMap& pageMap = stack_.back();
  for (const auto& [bind, editor] : editors_) {
    const auto it = shown.find(bind);
    boost::any value = it == shown.end() ? boost::any() : it->second;
    bool present = it != shown.end();
    // A visible editor's value is read back after it is set, so the page map holds what the editor
    // made of it, even for a key that was missing. An invisible entry is copied untouched, and
    // left out if it is missing.
    if (editor->IsVisible()) {
      editor->SetValue(value);
      value = editor->GetValue();
      present = true;
      if (descriptor_text("type", editor->GetDescriptor()) == "grid") needsLayout_ = true;
    }
    if (present) pageMap[bind] = value;
  }
  // The loop copies only keys that have an editor; without this line the name would be lost once
  // ReplaceTopParameterMap has cleared the page map.
  if (const auto it = shown.find("__descriptor_name__"); it != shown.end()) pageMap["__descriptor_name__"] = it->second;
  Thaw();
}

void VexalParamsPanel::CopyRootToBound() {
  // The bound map is replaced as a whole, so keys the root map lacks disappear from it.
  if (bound_ && bound_.get() != &GetParameterMap()) *bound_ = GetParameterMap();
}

// The owner is told before the bound map is updated: when an edit turns 1.0 into 4.5, the owner's
// function still finds 1.0 in the bound map and 4.5 in GetParameterMap().
void VexalParamsPanel::OnValueChanged(const std::string& bind) {
  const auto it = editors_.find(bind);
  if (it == editors_.end()) return;
  stack_.back()[bind] = it->second->GetValue();
  PropagateToRoot(stack_, path_);
  if (parameterChanged_) parameterChanged_();
  CopyRootToBound();
}

ci::ParameterMap& VexalParamsPanel::CommitAll() {
  // A commit may rebuild nothing, but editors are held while they run.
  const EditorTable editors = editors_;
  for (const auto& [bind, editor] : editors) {
    if (!editor->IsVisible()) continue;
    // Lets the editor take up what its controls hold before the value is read. The value is then
    // stored directly, which is why the maps are propagated once more after the loop.
    editor->NotifyChanged();
    stack_.back()[bind] = editor->GetValue();
  }
  PropagateToRoot(stack_, path_);
  return GetParameterMap();
}

// ---- alternatives ----------------------------------------------------------------------

void VexalParamsPanel::ConnectAlternativeChoices() {
  for (auto& [id, entry] : alternatives_) entry.second->Bind(wxEVT_CHOICE, &VexalParamsPanel::OnAlternativeChosen, this);
}

void VexalParamsPanel::DisconnectAlternativeChoices() {
  // The choices of the old page are destroyed by the rebuild itself.
  alternatives_.clear();
}

// The alternative is identified by the client data of the selected entry, not by its label, which
// can differ from the key text: "gained_color" is listed as "Color".
void VexalParamsPanel::OnAlternativeChosen(wxCommandEvent& event) {
  const auto found = alternatives_.find(event.GetId());
  if (found == alternatives_.end()) return;
  const std::shared_ptr<ParamDescriptorGUI> editor = found->second.first;
  wxChoice* choice = found->second.second;
  const std::string key = editor->GetBind();
  const int selected = choice->GetSelection();
  if (selected == wxNOT_FOUND) return;
  const auto* data = dynamic_cast<wxStringClientData*>(choice->GetClientObject(static_cast<unsigned>(selected)));
  if (!data) return;
  const std::string chosen = data->GetData().ToStdString(wxConvUTF8);
  // The rebuild destroys the choice that sent this event, so it runs once
  // the toolkit is done with the event.
  CallAfter([this, key, chosen] { ChooseAlternative(key, chosen); });
}

void VexalParamsPanel::ChooseAlternative(const std::string& key, const std::string& chosen) {
  // An unset function must stay empty: wrapped as it is, it would look set
  // and throw when called.
  boost::function<void()> changed;
  if (parameterChanged_) changed = parameterChanged_;
  // The choice changes the page map first and is propagated before the tree is rebuilt, since the
  // tree is made from the root map. Choosing an int with default 4 over a stored 2.5 thus leaves 4
  // in the root, and the final OnValueChanged reports it.
  ApplyAlternativeChoice(ci::ParameterVectorRef(&pageDescriptors_), key, chosen, options_.freshNestedStructure,
                         stack_.back(), bound_.get(), changed);
  PropagateToRoot(stack_, path_);
  RebuildTree();
  // Selecting the node again only restores the highlight; unmuted, it would run
  // OnTreeSelectionChanged and build the page an extra time.
  treeEventsMuted_ = true;
  SelectTreePath(path_);
  treeEventsMuted_ = false;
  BuildPage(pageDescriptors_, stack_.back());
  needsLayout_ = true;
  ReplaceTopParameterMap(GetParameterMap());
  OnValueChanged(key);
}

// ---- group tree ------------------------------------------------------------------------

void VexalParamsPanel::RebuildTree() {
  if (!groupTree_) return;
  // Deleting items can report selection changes, which must not start a page build while the tree
  // is being emptied.
  treeEventsMuted_ = true;
  groupTree_->DeleteAllItems();
  treeEventsMuted_ = false;
  lastTreeItem_ = wxTreeItemId();
  const wxTreeItemId root = groupTree_->AddRoot(GetLabel(), -1, -1, new StringTreeItemData(std::string()));
  const std::vector<GroupTreeNode> nodes =
      BuildGroupTree(ci::ParameterVectorRef(&rootDescriptors_), GetParameterMap());
  add_tree_items(groupTree_, root, nodes);
  const bool show = !nodes.empty();
  if (groupTree_->IsShown() != show) groupTree_->Show(show);
}

// Looks up one key per level and selects only the node of the last one, so {"n", "m"} causes one
// page change, not two. An unknown key ends the walk with nothing selected, and so does an empty
// path.
void VexalParamsPanel::SelectTreePath(const std::vector<std::string>& path) {
  if (!groupTree_) return;
  wxTreeItemId parent = groupTree_->GetRootItem();
  for (std::size_t k = 0; k < path.size() && parent.IsOk(); ++k) {
    wxTreeItemIdValue cookie;
    wxTreeItemId child = groupTree_->GetFirstChild(parent, cookie);
    while (child.IsOk() && item_bind(groupTree_, child) != path[k]) child = groupTree_->GetNextChild(parent, cookie);
    if (!child.IsOk()) return;
    groupTree_->Expand(parent);
    if (k + 1 == path.size()) {
      groupTree_->SelectItem(child);
      groupTree_->Expand(child);
    }
    parent = child;
  }
}

void VexalParamsPanel::OnTreeSelectionChanged(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  if (!item.IsOk() || treeEventsMuted_ || item == lastTreeItem_) return;
  lastTreeItem_ = item;
  // Back to the root before the path is applied, because EnterNestedPage starts from the root
  // descriptors and a stack holding just the root map.
  ResetToRoot();
  std::vector<std::string> path;
  const wxTreeItemId root = groupTree_->GetRootItem();
  for (wxTreeItemId at = item; at.IsOk() && at != root; at = groupTree_->GetItemParent(at))
    path.insert(path.begin(), item_bind(groupTree_, at));
  path_ = path;
  pageDescriptors_ = EnterNestedPage(rootDescriptors_, stack_, path_);
  BuildPage(pageDescriptors_, stack_.back());
  needsLayout_ = true;
  ReplaceTopParameterMap(GetParameterMap());
}

// The button carries the key of its nested map. The page itself is changed by the tree's selection
// event, so in a panel without a group tree this does nothing.
void VexalParamsPanel::OnNestedMapButton(wxCommandEvent& event) {
  auto* button = dynamic_cast<wxWindow*>(event.GetEventObject());
  const auto* data = button ? dynamic_cast<wxStringClientData*>(button->GetClientObject()) : nullptr;
  if (!data) return;
  std::vector<std::string> path = path_;
  path.push_back(data->GetData().ToStdString(wxConvUTF8));
  SelectTreePath(path);
}

// ---- paths and layout ----------------------------------------------------------------------

bool VexalParamsPanel::FollowNestedPath(const std::vector<std::string>& path, wxPoint* position) {
  // Serves two callers: with a null position it brings the control into view, otherwise it adds up
  // offsets level by level. The offsets are added to what the caller passed in, and some may
  // already be added when the result is false. A tabbed page is selected in both cases.
  if (path.empty()) return false;
  const auto it = editors_.find(path.front());
  if (it == editors_.end()) return false;
  const std::shared_ptr<ParamDescriptorGUI> editor = it->second;
  if (descriptor_text("type", editor->GetDescriptor()) != "parameter_map") {
    if (position) {
      wxPoint p(0, 0);
      editor->GetPosition(p);
      *position += p;
    }
    return true;
  }
  auto* mapEditor = dynamic_cast<ParameterMapDescriptorGUI*>(editor.get());
  if (!mapEditor) return false;
  const std::vector<std::string> rest(path.begin() + 1, path.end());
  const std::string style = descriptor_text("parameter_map_style", editor->GetDescriptor());
  if (style == "tabbed") {
    wxNotebook* notebook = factory_->GetNotebook();
    if (!notebook) return false;
    // The list of binds runs parallel to the notebook's pages: with binds {"n", "m"}, the key "m"
    // selects page 1.
    const auto& binds = factory_->GetPageBinds();
    const auto page = std::find(binds.begin(), binds.end(), path.front());
    if (page == binds.end()) return false;
    if (position) *position += notebook->GetPosition();
    notebook->SetSelection(static_cast<std::size_t>(page - binds.begin()));
    VexalParamsPanel* nested = mapEditor->GetNestedPanel();
    if (!nested) return false;
    if (position) *position += nested->GetPosition();
    if (rest.empty()) return true;
    return position ? nested->GetPathPosition(rest, *position) : nested->SelectPath(rest);
  }
  if (style == "popup") {
    // A popup's contents lie in another window, so the position ends at its button and the
    // remaining keys are not looked at.
    if (position) {
      if (wxButton* button = mapEditor->GetPopupButton()) *position += button->GetPosition();
      return true;
    }
    mapEditor->ShowPopupWindow();
    VexalParamsWindow* window = mapEditor->GetPopupWindow();
    if (!window) return false;
    // The rest of the path is followed before the click is posted, so a path that fails leaves the
    // window closed.
    if (!rest.empty() && !window->SelectPath(rest)) return false;
    // The window opens when the event loop delivers the click, after this
    // call has returned.
    if (wxButton* button = mapEditor->GetPopupButton()) {
      wxCommandEvent click(wxEVT_BUTTON, 0);
      click.SetEventObject(button);
      wxPostEvent(button, click);
    }
    return true;
  }
  return false;
}

bool VexalParamsPanel::SelectPath(const std::vector<std::string>& path) { return FollowNestedPath(path, nullptr); }

bool VexalParamsPanel::GetPathPosition(const std::vector<std::string>& path, wxPoint& position) {
  return FollowNestedPath(path, &position);
}

// ChangeSelection sends no page events, unlike SetSelection, so a page set from outside is not
// reported back. A page out of range is ignored.
void VexalParamsPanel::ForwardToHost(int page) {
  wxNotebook* notebook = factory_->GetNotebook();
  if (notebook && page >= 0 && page < static_cast<int>(notebook->GetPageCount()))
    notebook->ChangeSelection(static_cast<std::size_t>(page));
}

// A nested panel that grows also changes the sizes around it, so the work starts at the outermost
// panel. Only that panel's function is called, and only if something was laid out.
void VexalParamsPanel::FitLayout() {
  VexalParamsPanel* outermost = this;
  while (outermost->parentPanel_) outermost = outermost->parentPanel_;
  outermost->Freeze();
  if (outermost->LayoutIfNeeded() && outermost->layoutChanged_) outermost->layoutChanged_();
  outermost->Thaw();
}

wxSize VexalParamsPanel::DoGetBestSize() const {
  wxSize best = wxPanel::DoGetBestSize();
  // Raises each dimension separately: a best size of 250 by 400 with a least size of 300 by 200
  // gives 300 by 400. A default of -1 raises nothing.
  best.IncTo(leastSize_);
  return best;
}

// Children come first, so that this panel measures them at their new sizes; one changed child
// makes its parent lay out too. The result tells the caller whether anything was done. The set is
// copied so that the loop does not depend on it staying unchanged.
bool VexalParamsPanel::LayoutIfNeeded() {
  const std::set<VexalParamsPanel*> children = childPanels_;
  for (VexalParamsPanel* child : children) {
    if (!child->LayoutIfNeeded()) continue;
    needsLayout_ = true;
    // The sizes cached between the child and this panel (its notebook page,
    // the notebook) are its old ones: a box kept the width of its first
    // layout, the child's new rows past its edge.
    child->InvalidateBestSize();
    for (wxWindow* w = child; w && w != this; w = w->GetParent()) w->Layout();
  }
  if (!needsLayout_) return false;
  wxNotebook* notebook = factory_->GetNotebook();
  if (notebook) {
    // A page keeps the size it was fitted to when it was added, before its
    // rows were filled.
    for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
      notebook->GetPage(i)->InvalidateBestSize();
      notebook->GetPage(i)->Layout();
    }
    notebook->InvalidateBestSize();
  }
  Layout();
  vertical_->Fit(this);
  // The fit may have resized the notebook, so its contents are arranged once more.
  if (notebook) notebook->Layout();
  needsLayout_ = false;
  return true;
}

void VexalParamsPanel::OnNotebookPageChanged(wxBookCtrlEvent& event) {
  if (pageChanged_) pageChanged_(event.GetSelection());
  // Lets the notebook's other handlers see the event as well.
  event.Skip();
}

}  // namespace VexalmorinthapelWidgets

// The tree control of a tree library: shows the library model's nodes (one
// item per node, subtree and item images), mirrors every change the model
// reports, and hands the user's selections, renames, drags and the Delete
// key to the model, whose rules decide. The control owns its model.
#pragma once

#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/treectrl.h>

#include <functional>
#include <map>
#include <memory>

#include "widgets/library/tree_library_model.h"
#include "widgets/wx/layout_icons.h"

namespace VexalmorinthapelWidgets {

// The user's events only ask the model for a change; items are added, moved or removed when the
// model calls back through the listener methods. Those find their item through items_, so each
// item made or deleted must be entered or erased there too.
template <class T>
class VexalTreeLibrary : public wxTreeCtrl, public TreeLibraryListener<T> {
 public:
  using Model = TreeLibraryModel<T>;
  using NodePtr = typename Model::NodePtr;

  static constexpr long kStyle = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS;
  // Image indexes follow the order of the Add calls in the constructor, so both must change
  // together.
  static constexpr int kSubtreeImage = 0;
  static constexpr int kItemImage = 1;

  // `lockLabels` refuses renaming items in place.
  VexalTreeLibrary(wxWindow* parent, wxWindowID id, bool lockLabels, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = kStyle,
                   const wxString& name = "VexalTreeLibrary")
      : wxTreeCtrl(parent, id, pos, size, style, wxDefaultValidator, name), model_(lockLabels), images_(16, 16, false) {
    {
      wxLogNull quiet;  // a missing icon gives a placeholder, never a message
      images_.Add(LoadIcon("Icons/vexalTreeLibrarySubtree.png", 16));
      images_.Add(LoadIcon("Icons/vexalTreeLibraryItem.png", 16));
    }
    // SetImageList leaves ownership with the caller, which is why the list is a member.
    SetImageList(&images_);
    model_.SetListener(this);
    Bind(wxEVT_TREE_SEL_CHANGED, &VexalTreeLibrary::OnSelectionChanged, this);
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &VexalTreeLibrary::OnBeginLabelEdit, this);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &VexalTreeLibrary::OnEndLabelEdit, this);
    Bind(wxEVT_TREE_BEGIN_DRAG, &VexalTreeLibrary::OnBeginDrag, this);
    Bind(wxEVT_TREE_END_DRAG, &VexalTreeLibrary::OnEndDrag, this);
    Bind(wxEVT_KEY_DOWN, &VexalTreeLibrary::OnKeyDown, this);
  }
  ~VexalTreeLibrary() override {
    // Members are destroyed before the wxTreeCtrl base, so the model and the base must both let go
    // first: no callback may reach a half-destroyed control, and the base must not keep a pointer
    // to images_.
    model_.SetListener(nullptr);
    SetImageList(nullptr);
  }

  Model& GetModel() { return model_; }
  // Run after the model took a new selection from the control.
  void SetSelectionChangedFunction(std::function<void()> f) { selectionChanged_ = std::move(f); }

  NodePtr GetItemNode(const wxTreeItemId& item) const {
    if (!item.IsOk()) return NodePtr();
    const auto* data = dynamic_cast<NodeData*>(GetItemData(item));
    return data ? data->node : NodePtr();
  }
  // A null or unknown node gives an invalid item, which callers test with IsOk.
  wxTreeItemId GetNodeItem(const NodePtr& node) const {
    const auto it = items_.find(node.get());
    return it == items_.end() ? wxTreeItemId() : it->second;
  }

  // ---- what the model reports ----
  void TreeReset() override {
    // Deleting items can raise selection events, which must not reach the model as the user's
    // choice.
    Muted mute(muted_);
    DeleteAllItems();
    items_.clear();
    const NodePtr& root = model_.Root();
    if (!root) return;
    const wxTreeItemId item = AddRoot(Traits::Name(root->value), kSubtreeImage, -1, new NodeData(root));
    items_[root.get()] = item;
    for (const NodePtr& child : root->children) Append(item, child);
    Expand(item);
  }
  void NodeInserted(const NodePtr& parent, const NodePtr& node, std::size_t index) override {
    const wxTreeItemId parentItem = GetNodeItem(parent);
    if (!parentItem.IsOk()) return;
    Muted mute(muted_);
    Insert(parentItem, node, index);
  }
  void NodeRemoved(const NodePtr& /*parent*/, const NodePtr& node) override {
    const wxTreeItemId item = GetNodeItem(node);
    if (!item.IsOk()) return;
    Muted mute(muted_);
    // Forgotten while the node's children can still be walked; a key left behind could later match
    // a new node at the same address.
    Forget(node);
    Delete(item);
  }
  void NodeReplaced(const NodePtr& parent, const NodePtr& old, const NodePtr& node) override {
    const wxTreeItemId parentItem = GetNodeItem(parent);
    const wxTreeItemId oldItem = GetNodeItem(old);
    if (!parentItem.IsOk() || !oldItem.IsOk()) return;
    Muted mute(muted_);
    // The position is counted before the old item goes. For the third child the loop passes two
    // siblings, index is 2, and the new item takes that same place.
    std::size_t index = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(parentItem, cookie); c.IsOk() && c != oldItem;
         c = GetNextChild(parentItem, cookie))
      ++index;
    Forget(old);
    Delete(oldItem);
    Insert(parentItem, node, index);
  }
  void NodeChanged(const NodePtr& node) override {
    const wxTreeItemId item = GetNodeItem(node);
    if (item.IsOk()) SetItemText(item, Traits::Name(node->value));
  }
  void NodeExpanded(const NodePtr& node) override {
    const wxTreeItemId item = GetNodeItem(node);
    if (item.IsOk() && ItemHasChildren(item)) Expand(item);
  }
  void SelectionChanged(const NodePtr& node) override {
    // SelectItem raises the same event as a click; unmuted, it would select in the model again and
    // run selectionChanged_.
    Muted mute(muted_);
    const wxTreeItemId item = GetNodeItem(node);
    if (item.IsOk())
      SelectItem(item);
    else
      UnselectAll();
  }

  // ---- the user's actions ----
  void OnSelectionChanged(wxTreeEvent& event) {
    event.Skip();
    if (muted_) return;
    // The model comes first, so that selectionChanged_ already sees the new selection.
    model_.Select(GetItemNode(event.GetItem()));
    if (selectionChanged_) selectionChanged_();
  }
  void OnBeginLabelEdit(wxTreeEvent& event) {
    // CanRenameSelected, and RenameSelected when the edit ends, act on the model's selection, so
    // it must be the edited item.
    model_.Select(GetItemNode(event.GetItem()));
    if (!model_.CanRenameSelected()) event.Veto();
  }
  void OnEndLabelEdit(wxTreeEvent& event) {
    if (event.IsEditCancelled()) return;
    // An empty or refused name leaves the item with its old name.
    if (!model_.RenameSelected(event.GetLabel().ToStdWstring())) event.Veto();
  }
  void OnBeginDrag(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk() || item == GetRootItem()) return;
    model_.Select(GetItemNode(item));
    if (!model_.CanDragSelected()) return;
    // Remembered here because the end event carries the drop target, not the source.
    dragged_ = item;
    // The toolkit drops a drag unless the handler allows it.
    event.Allow();
  }
  void OnEndDrag(wxTreeEvent& event) {
    const NodePtr source = GetItemNode(dragged_);
    // Cleared before the move, which may delete the item. A drop outside the items gives a null
    // target and moves nothing.
    dragged_ = wxTreeItemId();
    const NodePtr target = GetItemNode(event.GetItem());
    if (source && target && source != target) model_.MoveNode(source, target);
  }
  void OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_DELETE) {
      model_.DeleteSelectedAsking();
      return;
    }
    // Other keys go on to the control, which needs them for moving through the tree.
    event.Skip();
  }

 private:
  using Traits = TreeLibraryTraits<T>;

  // The node an item shows; owned by the control with its item.
  struct NodeData : wxTreeItemData {
    explicit NodeData(NodePtr n) : node(std::move(n)) {}
    NodePtr node;
  };
  // Restores the earlier value instead of false, so an inner guard that ends leaves an outer one
  // still muting.
  struct Muted {
    explicit Muted(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Muted() { flag_ = was_; }
    bool& flag_;
    bool was_;
  };

  int ImageOf(const NodePtr& node) const { return node->subtree ? kSubtreeImage : kItemImage; }
  void Append(const wxTreeItemId& parent, const NodePtr& node) {
    const wxTreeItemId item = AppendItem(parent, Traits::Name(node->value), ImageOf(node), -1, new NodeData(node));
    items_[node.get()] = item;
    for (const NodePtr& child : node->children) Append(item, child);
  }
  // The index places only the node itself; its children are appended in their own order.
  void Insert(const wxTreeItemId& parent, const NodePtr& node, std::size_t index) {
    const wxTreeItemId item =
        InsertItem(parent, index, Traits::Name(node->value), ImageOf(node), -1, new NodeData(node));
    items_[node.get()] = item;
    for (const NodePtr& child : node->children) Append(item, child);
  }
  // Covers the whole subtree, since Delete also removes the items below.
  void Forget(const NodePtr& node) {
    items_.erase(node.get());
    for (const NodePtr& child : node->children) Forget(child);
  }

  Model model_;
  wxImageList images_;
  std::map<const void*, wxTreeItemId> items_;
  // Valid only between an allowed drag start and its end.
  wxTreeItemId dragged_;
  bool muted_ = false;
  std::function<void()> selectionChanged_;
};

}  // namespace VexalmorinthapelWidgets

// What the buttons under a tree library do, and when they are enabled,
// without the buttons: a window forwards its clicks here and enables its
// buttons from the returned states. The owner supplies the values through
// three functions (send a value to what the user edits, get the value to
// store, get every value to store); an empty function is skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/translate.h"
#include "widgets/library/tree_library_model.h"

namespace VexalmorinthapelWidgets {

struct TreeLibraryButtons {
  bool sendItem = true;
  bool addItem = false;
  bool updateItem = false;
  bool addSubtree = false;
  bool addEveryItem = false;
  bool removeItem = false;
  bool importFile = false;
  bool exportFile = true;
  bool operator==(const TreeLibraryButtons&) const = default;
};

// The enable rules: adding, updating, adding a subtree and importing need an
// editable selection; "Add every item" also needs a get-all function;
// "Remove item" an editable selection that is not a file node. Sending and
// exporting are always enabled. Before any selection, all others are off
// (the default value).
TreeLibraryButtons tree_library_buttons(bool editable, bool fileNodeSelected, bool hasGetAll);

// File dialog wildcards of "Export to file" (with the comma-separated entry
// for libraries that write rows) and of "Import from file" (with it for
// libraries that read rows).
std::wstring tree_library_export_wildcard(bool withCsv);
std::wstring tree_library_import_wildcard(bool withCsv = true);

template <class T>
class TreeLibraryActions {
 public:
  using SendFunction = std::function<bool(const T&)>;
  using GetFunction = std::function<bool(T&)>;
  using GetAllFunction = std::function<void(std::vector<T>&)>;

  // The model must outlive the actions.
  explicit TreeLibraryActions(TreeLibraryModel<T>& model) : model_(model) {}

  void SetFunctions(SendFunction send, GetFunction get, GetAllFunction getAll) {
    send_ = std::move(send);
    get_ = std::move(get);
    getAll_ = std::move(getAll);
  }
  // When set, every selection change sends the selected item.
  bool oneClickSend = false;

  TreeLibraryButtons Buttons() const {
    return tree_library_buttons(!model_.IsSelectedReadOnly(), model_.IsSelectedRoot(), static_cast<bool>(getAll_));
  }

  // After the tree's selection changed: the new button states.
  TreeLibraryButtons SelectionChanged() {
    if (oneClickSend) SendItem();
    return Buttons();
  }

  // "Send item to scene" (and a double click): a selected item only.
  bool SendItem() {
    bool isSubtree = true;
    const T value = model_.GetSelectedValue(isSubtree);
    if (!model_.GetSelectedNode() || isSubtree || !send_) return false;
    send_(value);
    return true;
  }

  bool AddItem() {
    T value{};
    return get_ && get_(value) && model_.AddNode(value, false);
  }

  bool UpdateItem() {
    T value{};
    return get_ && get_(value) && model_.UpdateSelected(value);
  }

  bool AddSubtree() {
    T value{};
    TreeLibraryTraits<T>::SetName(value, ci::translate("Subtree"));
    return model_.AddNode(value, true);
  }

  // Each value goes in first, so the subtree ends in the reverse order.
  void AddEveryItem() {
    if (!getAll_) return;
    std::vector<T> values;
    getAll_(values);
    for (const T& v : values) model_.AddNode(v, false);
  }

  // Without a question; only the Delete key asks.
  bool RemoveItem() { return model_.RemoveSelected(); }

 private:
  TreeLibraryModel<T>& model_;
  SendFunction send_;
  GetFunction get_;
  GetAllFunction getAll_;
};

}  // namespace VexalmorinthapelWidgets

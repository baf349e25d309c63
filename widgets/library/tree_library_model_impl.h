// Member definitions of TreeLibraryModel<T>. Included only by the file that
// instantiates the model for one value type, after
// engine/core/archive/portable_archives.h and the value type's export keys.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/file_replace.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_stream.h"
#include "engine/core/translate.h"
#include "engine/core/write_failure.h"
#include "widgets/library/tree_library_model.h"

namespace VexalmorinthapelWidgets {

namespace tree_library_detail {

// The wide path goes through UTF-8 because the files are opened with std::filesystem paths built
// from narrow strings; every path this model opens, tests or writes passes through here.
inline std::filesystem::path to_path(const std::wstring& path) { return std::filesystem::path(ci::wide_to_utf8(path)); }

}  // namespace tree_library_detail

template <class T>
TreeLibraryModel<T>::TreeLibraryModel(bool lockLabels, Prompter* prompter) : lockLabels_(lockLabels) {
  SetPrompter(prompter);
}

// A null prompter becomes the model's own silent one, so prompter_ is never null and the messages
// and questions below need no check.
template <class T>
void TreeLibraryModel<T>::SetPrompter(Prompter* prompter) {
  prompter_ = prompter ? prompter : &silent_;
}

template <class T>
void TreeLibraryModel<T>::SetFunctions(TextLoadHook loadText, BinaryLoadHook loadBinary, TextSaveHook saveText,
                                       BinarySaveHook saveBinary, FallbackLoader fallback) {
  loadTextHook_ = std::move(loadText);
  loadBinaryHook_ = std::move(loadBinary);
  saveTextHook_ = std::move(saveText);
  saveBinaryHook_ = std::move(saveBinary);
  fallbackLoader_ = std::move(fallback);
}

// ---- structure and selection ----

template <class T>
typename TreeLibraryModel<T>::NodePtr TreeLibraryModel<T>::MakeNode(bool subtree, bool readOnly,
                                                                    const std::wstring& name) {
  NodePtr node(new Node(subtree, readOnly));
  Traits::SetName(node->value, name);
  return node;
}

// Rebuilds the parent links of a whole branch from its children lists, so a freshly read node
// needs no links of its own. The explicit stack keeps deep trees off the call stack. The walk ends
// only on a real tree, which WellFormed establishes for nodes read from archives.
template <class T>
void TreeLibraryModel<T>::Adopt(const NodePtr& parent, const NodePtr& node) {
  node->parent = parent;
  std::vector<NodePtr> stack{node};
  while (!stack.empty()) {
    NodePtr n = stack.back();
    stack.pop_back();
    for (const NodePtr& c : n->children) {
      c->parent = n;
      stack.push_back(c);
    }
  }
}

template <class T>
bool TreeLibraryModel<T>::IsDescendantOrSelf(const NodePtr& node, const NodePtr& ancestor) {
  // Climbs the parent links, so the answer is right only after Adopt has linked the branch; the
  // root's empty parent ends the climb.
  for (NodePtr n = node; n; n = n->parent.lock())
    if (n == ancestor) return true;
  return false;
}

template <class T>
bool TreeLibraryModel<T>::IsFileNode(const NodePtr& node) const {
  return node && std::find(fileNodes_.begin(), fileNodes_.end(), node) != fileNodes_.end();
}

template <class T>
void TreeLibraryModel<T>::Select(const NodePtr& node) {
  // The listener is told even when the same node is selected again, and an empty node clears the
  // selection.
  selected_ = node;
  if (listener_) listener_->SelectionChanged(selected_);
}

template <class T>
T& TreeLibraryModel<T>::GetSelectedValue(bool& isSubtree) {
  // This is a reference to one shared member: a caller that writes through it changes what later
  // calls return while nothing is selected.
  if (!selected_) return defaultValue_;
  isSubtree = selected_->subtree;
  return selected_->value;
}

template <class T>
bool TreeLibraryModel<T>::IsSelectedReadOnly() const {
  return !selected_ || selected_->ReadOnly;
}

template <class T>
bool TreeLibraryModel<T>::IsSelectedRoot() const {
  return IsFileNode(selected_);
}

template <class T>
typename TreeLibraryModel<T>::NodePtr TreeLibraryModel<T>::GetParentNode(const NodePtr& node) const {
  return node ? node->parent.lock() : NodePtr();
}

template <class T>
int TreeLibraryModel<T>::GetFileIndex(const NodePtr& node) const {
  // Walks upward until it meets a file node, so an item three levels down still gives its file's
  // index. The root lies above the file nodes and gives -1, as does a node cut from the tree.
  for (NodePtr n = node; n; n = n->parent.lock()) {
    const auto it = std::find(fileNodes_.begin(), fileNodes_.end(), n);
    if (it != fileNodes_.end()) return static_cast<int>(it - fileNodes_.begin());
  }
  return -1;
}

template <class T>
void TreeLibraryModel<T>::Expand(const NodePtr& node) {
  if (listener_) listener_->NodeExpanded(node);
}

template <class T>
void TreeLibraryModel<T>::Edited(int index) {
  if (index >= 0 && edited_) edited_(index);
}

// ---- editing ----

template <class T>
bool TreeLibraryModel<T>::InsertNode(const NodePtr& parent, const NodePtr& node, std::size_t position) {
  // The copy matters: AddNode passes selected_ by reference, and Select below changes selected_
  // while the destination is still needed.
  NodePtr p = parent;
  if (!p || !node || Traits::Name(node->value).empty()) return false;
  // `position` counts among the children of the final destination, not from the item. AddNode with
  // an item selected therefore puts the new node first in that item's subtree, not beside the
  // item.
  if (!p->subtree) p = GetParentNode(p);
  // A read-only node receives no new nodes.
  if (!p || p->ReadOnly) return false;
  // A position past the end appends: 9 with three children becomes 3.
  position = std::min(position, p->children.size());
  p->children.insert(p->children.begin() + static_cast<std::ptrdiff_t>(position), node);
  Adopt(p, node);
  // The tree is complete before anyone is told, and the listener learns of the node before it is
  // asked to expand its parent or select it. The owner comes last, so a save made from the edited
  // function already includes the node.
  if (listener_) listener_->NodeInserted(p, node, position);
  Expand(p);
  Select(node);
  Edited(GetFileIndex(p));
  return true;
}

template <class T>
bool TreeLibraryModel<T>::AddNode(const T& value, bool subtree) {
  NodePtr node(new Node(subtree, false));
  node->value = value;
  return InsertNode(selected_, node, 0);
}

template <class T>
bool TreeLibraryModel<T>::UpdateSelected(const T& value) {
  if (!selected_) return false;
  if (selected_->subtree) {
    prompter_->Message(ci::translate("Only items can be updated."), ci::translate("Error"));
    return false;
  }
  // Tested after the subtree case, so a read-only subtree still gets the message while a read-only
  // item is refused silently.
  if (selected_->ReadOnly) return false;
  selected_->value = value;
  if (listener_) listener_->NodeChanged(selected_);
  Edited(GetFileIndex(selected_));
  return true;
}

template <class T>
void TreeLibraryModel<T>::Detach(const NodePtr& parent, const NodePtr& node) {
  auto& siblings = parent->children;
  const auto it = std::find(siblings.begin(), siblings.end(), node);
  if (it != siblings.end()) siblings.erase(it);
  // Without this the removed node would still lead up into the tree, and GetFileIndex would go on
  // naming a file that no longer holds it.
  node->parent.reset();
}

template <class T>
bool TreeLibraryModel<T>::RemoveItem(const NodePtr& node) {
  // GetParentNode accepts an empty node, so this may come before the null test. Holding the parent
  // here also keeps it available once the node's own link is cut.
  const NodePtr parent = GetParentNode(node);
  // File nodes are refused too: the files are saved by their position
  // among the root's children.
  if (!node || node->ReadOnly || !parent || IsFileNode(node)) {
    prompter_->Message(ci::translate("Can't remove this item."), ci::translate("Error"));
    return false;
  }
  // Removing a subtree also removes a selection deeper inside it; a selection elsewhere stays as
  // it is.
  const bool selectionGoes = selected_ && IsDescendantOrSelf(selected_, node);
  Detach(parent, node);
  if (listener_) listener_->NodeRemoved(parent, node);
  // When called through RemoveSelected, `node` is a reference to selected_ and becomes empty here,
  // so only `parent` may be used afterwards.
  if (selectionGoes) Select(NodePtr());
  Edited(GetFileIndex(parent));
  return true;
}

template <class T>
bool TreeLibraryModel<T>::DeleteSelectedAsking() {
  // The root needs no test of its own: Init makes it read-only. An editable file node passes the
  // first test and is stopped by the second, before any question is asked.
  if (IsSelectedReadOnly() || IsSelectedRoot()) return false;
  if (!prompter_->Question(ci::translate("Do you really want to delete selected items?"), ci::translate("Warning")))
    return false;
  return RemoveSelected();
}

template <class T>
bool TreeLibraryModel<T>::CanRenameSelected() const {
  // IsSelectedReadOnly is also true for an empty selection, which is why RenameSelected may use
  // selected_ without a null test.
  return !lockLabels_ && !IsSelectedReadOnly() && !IsSelectedRoot();
}

template <class T>
bool TreeLibraryModel<T>::RenameSelected(const std::wstring& label) {
  if (!CanRenameSelected() || label.empty()) return false;
  Traits::SetName(selected_->value, label);
  if (listener_) listener_->NodeChanged(selected_);
  Edited(GetFileIndex(selected_));
  return true;
}

template <class T>
bool TreeLibraryModel<T>::CanDragSelected() const {
  return selected_ && selected_ != root_ && !selected_->ReadOnly;
}

template <class T>
bool TreeLibraryModel<T>::MoveNode(const NodePtr& source, const NodePtr& target) {
  if (!source || !target || source == target || source->ReadOnly) return false;
  NodePtr destination = target;
  // Items and read-only subtrees cannot take the node themselves, so the target's parent is tried
  // instead.
  if (!destination->subtree || destination->ReadOnly) destination = GetParentNode(target);
  if (!destination || destination->ReadOnly) return false;
  const NodePtr from = GetParentNode(source);
  // The root is read-only, so a file node stops here even when it is editable and CanDragSelected
  // let the drag start.
  if (!from || from->ReadOnly) return false;
  // Everything that would stop the reinsertion is checked before the node
  // leaves its place: a node dropped into its own subtree, or one that
  // could not be inserted, would otherwise be lost.
  if (IsDescendantOrSelf(destination, source) || Traits::Name(source->value).empty()) return false;

  std::size_t position = 0;
  // The index is taken while the source is still in place. With children a, b, c, d, dropping a on
  // c reads 2 and gives b, c, a, d; dropping d on b reads 1 and gives a, d, b, c. A subtree target
  // leaves the position at 0.
  if (!target->subtree) {
    const auto& siblings = destination->children;
    position = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), target) - siblings.begin());
  }
  const NodePtr moved = source;  // the caller's pointer may be the selection
  const int fromFile = GetFileIndex(from);
  Detach(from, moved);
  if (listener_) listener_->NodeRemoved(from, moved);
  const bool inserted = InsertNode(destination, moved, position);
  // InsertNode has already reported the destination's file, so the source's file is reported only
  // when it differs. A move from file 1 to file 2 reports 2, then 1; a move within file 1 reports
  // 1 once.
  if (fromFile != GetFileIndex(destination)) Edited(fromFile);
  return inserted;
}

// ---- files ----

template <class T>
bool TreeLibraryModel<T>::WriteCsv(std::ostream& out, const NodePtr& node) const {
  // Walks depth first and pushes children in reverse, so rows come out in tree order: a subtree
  // holding x and y, followed by an item z, gives x, y, z. Only items produce rows, so subtree
  // names and nesting are lost.
  if (!node) return false;
  std::vector<Node*> pending{node.get()};
  while (!pending.empty()) {
    Node* n = pending.back();
    pending.pop_back();
    if (!n->subtree) {
      if (!Traits::WriteCsvLine(n->value, out)) return false;
      out << '\n';
      if (!out) return false;
      continue;
    }
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) pending.push_back(it->get());
  }
  return static_cast<bool>(out);
}

template <class T>
void TreeLibraryModel<T>::ReadCsv(std::istream& in, const NodePtr& subtree) const {
  // Lives outside the loop so that its fields carry over from one row to the next.
  T row{};
  while (in.good()) {
    // A refused line is skipped and the stream is tested again. ReadCsvLine must therefore consume
    // input or fail the stream on every call, or the loop would not end.
    if (!Traits::ReadCsvLine(row, in)) continue;
    NodePtr item(new Node(false, false));
    item->value = row;
    // No listener is told, because the rows go into a subtree that LoadNode has not yet handed to
    // the tree.
    subtree->children.push_back(item);
    item->parent = subtree;
  }
}

template <class T>
bool TreeLibraryModel<T>::WellFormed(const NodePtr& node) {
  // A damaged archive may point a node at itself or at a node met before;
  // such a "tree" would make every walk endless.
  if (!node) return false;
  std::unordered_set<const Node*> seen;
  std::vector<const Node*> pending{node.get()};
  while (!pending.empty()) {
    const Node* n = pending.back();
    pending.pop_back();
    // Refuses sharing as well as cycles: a node listed twice under one parent fails here, since a
    // node can have only one parent link.
    if (!seen.insert(n).second) return false;
    for (const NodePtr& c : n->children) {
      // Adopt and the other walks use each child without a null test, so an empty entry makes the
      // whole tree unusable.
      if (!c) return false;
      pending.push_back(c.get());
    }
  }
  return true;
}

template <class T>
bool TreeLibraryModel<T>::SaveNode(const std::wstring& path, int kind, const NodePtr& node) {
  // Cleared first, so a failure that never reaches the disk does not show the reason of an earlier
  // one.
  lastSaveError_.clear();
  if (!node || path.empty()) return false;
  std::string bytes;
  try {
    // Everything is built in memory first: a row, archive or hook that fails returns before the
    // file on disk is touched.
    std::ostringstream out(std::ios::out | std::ios::binary);
    if (kind == kLibraryCsv) {
      if (!WriteCsv(out, node)) return false;
    } else if (kind == kLibraryText || kind == kLibraryBinary) {
      // The save hook gets -1 for the whole tree, whose root belongs to no file.
      const int fileIndex = GetFileIndex(node);
      if (kind == kLibraryText) {
        // The archive is destroyed at the end of this block, before the bytes are taken from
        // `out`, so anything it writes while closing is included.
        ci::archive::text_oarchive ar(out);
        ar << boost::serialization::make_nvp("node", node);
        if (saveTextHook_) saveTextHook_(fileIndex, ar);
      } else {
        ci::archive::binary_oarchive ar(out);
        ar << boost::serialization::make_nvp("node", node);
        if (saveBinaryHook_) saveBinaryHook_(fileIndex, ar);
      }
    } else {
      return false;
    }
    if (!out) return false;
    bytes = std::move(out).str();
  } catch (const std::exception&) {
    return false;
  }
  const std::filesystem::path file = tree_library_detail::to_path(path);
  std::error_code ec;
  // The error code is not examined here; when the folder is still missing, the write below is what
  // fails and gives the reason.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return ci::replace_file_contents(file, bytes, &lastSaveError_);
}

template <class T>
std::wstring TreeLibraryModel<T>::SaveFailureText() const {
  std::wstring text = ci::translate("Error saving file.");
  if (const std::wstring reason = ci::write_failure_reason(lastSaveError_); !reason.empty()) text += L"\n" + reason;
  return text;
}

// True means the path may now be written. The flag is cleared only once nothing is left to
// protect, so after a failed rename each later save with content tries again and still refuses to
// overwrite.
template <class T>
bool TreeLibraryModel<T>::KeepUnreadableFile(std::size_t index) {
  const std::filesystem::path file = tree_library_detail::to_path(files_[index].path);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    unreadable_[index] = false;
    return true;
  }
  // The suffix is added to the full name: "lib.bin" becomes "lib.bin.bak".
  const std::filesystem::path backup = file.string() + ".bak";
  std::filesystem::rename(file, backup, ec);
  if (ec) {
    prompter_->Message(ci::translate("The library file could not be read and could not be kept aside; it was not overwritten:") +
                           L"\n" + files_[index].path,
                       ci::translate("Error"));
    return false;
  }
  unreadable_[index] = false;
  prompter_->Message(ci::translate("The library file could not be read; it was kept as:") + L"\n" +
                         ci::utf8_to_wide(backup.string()),
                     ci::translate("Warning"));
  return true;
}

template <class T>
bool TreeLibraryModel<T>::SaveLibrary(int index, const std::wstring& path) {
  if (!root_) return false;
  if (index == -1) return SaveNode(path, kLibraryBinary, root_);
  if (index < 0 || static_cast<std::size_t>(index) >= root_->children.size()) return false;
  const auto i = static_cast<std::size_t>(index);
  // Naming a file's own path counts the same as leaving the path empty, so the read-only and
  // unreadable rules cannot be bypassed by spelling it out. Writing the node to another path is
  // allowed even for a read-only file.
  const bool ownFile = i < files_.size() && (path.empty() || path == files_[i].path);
  if (!ownFile && path.empty()) return false;
  if (ownFile && files_[i].readOnly) return false;
  if (ownFile && unreadable_[i]) {
    // Writing an empty node would only replace what could not be read.
    if (root_->children[i]->children.empty()) return true;
    if (!KeepUnreadableFile(i)) return false;
  }
  return SaveNode(ownFile ? files_[i].path : path, kLibraryBinary, root_->children[i]);
}

template <class T>
bool TreeLibraryModel<T>::SaveSelected(const std::wstring& path, int kind) {
  if (!selected_) return false;
  if (SaveNode(path, kind, selected_)) return true;
  prompter_->Message(SaveFailureText(), ci::translate("Error"));
  return false;
}

template <class T>
typename TreeLibraryModel<T>::NodePtr TreeLibraryModel<T>::ReadNode(std::istream& in, int kind, int fileIndex,
                                                                    bool importing) {
  try {
    NodePtr node;
    // Only the text kind is singled out; any other value is read as binary.
    if (kind == kLibraryText) {
      ci::archive::text_iarchive ar(in);
      ar >> boost::serialization::make_nvp("node", node);
      if (!WellFormed(node)) return NodePtr();
      // Set after the shape check and before the hook, so a hook can walk the node through
      // GetLastLoadedNode. If the hook then throws, the read counts as failed although lastLoaded_
      // keeps the node.
      lastLoaded_ = node;
      if (loadTextHook_) loadTextHook_(fileIndex, importing, ar);
    } else {
      ci::archive::binary_iarchive ar(in);
      ar >> boost::serialization::make_nvp("node", node);
      if (!WellFormed(node)) return NodePtr();
      lastLoaded_ = node;
      if (loadBinaryHook_) loadBinaryHook_(fileIndex, importing, ar);
    }
    return node;
  } catch (const std::exception&) {
    // Any failure (damaged or newer data, no memory for a damaged count)
    // means the archive is unreadable.
    return NodePtr();
  }
}

template <class T>
typename TreeLibraryModel<T>::NodePtr TreeLibraryModel<T>::ReadArchive(const std::wstring& path, int kind,
                                                                       int fileIndex, bool importing) {
  std::ifstream file(tree_library_detail::to_path(path), std::ios::in | std::ios::binary);
  if (!file) return NodePtr();
  if (NodePtr node = ReadNode(file, kind, fileIndex, importing)) return node;
  // The fallback receives the path, not this stream, so the file is released before it opens it. A
  // load hook that threw leads here too.
  file.close();
  if (!fallbackLoader_) return NodePtr();
  NodePtr node;
  try {
    // The fallback's node must pass the same shape check; reporting success with an empty node
    // counts as failure.
    if (fallbackLoader_(path, node) && WellFormed(node)) return node;
  } catch (const std::exception&) {
  }
  return NodePtr();
}

template <class T>
typename TreeLibraryModel<T>::NodePtr TreeLibraryModel<T>::LoadNode(const std::wstring& path, int kind,
                                                                    int fileIndex, bool importing) {
  if (kind != kLibraryCsv) return ReadArchive(path, kind, fileIndex, importing);
  std::ifstream file(tree_library_detail::to_path(path), std::ios::in | std::ios::binary);
  if (!file) return NodePtr();
  NodePtr subtree = MakeNode(true, false, ci::translate("Subtree"));
  // When the text cannot be read, the rows gathered so far are dropped with the subtree.
  if (!ci::read_text_stream(file, [&](std::istream& in) { ReadCsv(in, subtree); })) return NodePtr();
  return subtree;
}

template <class T>
void TreeLibraryModel<T>::Init(const std::wstring& rootName, const std::vector<TreeLibraryFile>& files) {
  files_ = files;
  unreadable_.assign(files.size(), false);
  fileNodes_.clear();
  // No SelectionChanged is sent for this; the listener learns of it through TreeReset.
  selected_.reset();
  // The read-only flag on the root is what makes insertions, moves, removal and imports refuse it.
  root_ = MakeNode(true, true, rootName);
  for (std::size_t i = 0; i < files.size(); ++i) {
    NodePtr node = LoadNode(files[i].path, kLibraryBinary, static_cast<int>(i), false);
    if (!node) {
      std::error_code ec;
      // A missing file and a damaged one both get an empty node, but only the one that exists is
      // flagged, so that SaveLibrary protects it.
      unreadable_[i] = std::filesystem::exists(tree_library_detail::to_path(files[i].path), ec);
      node.reset(new Node(true, false));
    }
    // The name from the file list replaces whatever name the archive held.
    Traits::SetName(node->value, files[i].name);
    node->SetReadOnly(files[i].readOnly);
    fileNodes_.push_back(node);
    root_->children.push_back(node);
  }
  // One pass links the whole tree, which is why the loop above sets no parents. The root's parent
  // stays empty.
  Adopt(NodePtr(), root_);
  if (listener_) {
    listener_->TreeReset();
    listener_->NodeExpanded(root_);
    for (const NodePtr& n : fileNodes_) listener_->NodeExpanded(n);
  }
}

template <class T>
bool TreeLibraryModel<T>::ImportIntoSelected(const std::wstring& path, int kind) {
  // A copy, because selected_ is changed below while the old node is still needed.
  const NodePtr selected = selected_;
  // Read-only places, the root among them, receive nothing.
  if (!selected || selected->ReadOnly) return false;
  const NodePtr parent = GetParentNode(selected);
  if (!parent) return false;

  NodePtr loaded = LoadNode(path, kind, GetFileIndex(selected), true);
  if (!loaded) {
    prompter_->Message(ci::translate("Error loading file."), ci::translate("Error"));
    return false;
  }
  // Flags stored in the imported file are dropped, so the new nodes can be edited like any others
  // added after loading.
  loaded->SetReadOnly(false);

  // The question is asked only when both are subtrees or both are items. Otherwise, or when the
  // answer is no, the loaded node is added instead: a subtree loaded while an item is selected
  // goes to the end of that item's parent.
  if (selected->subtree == loaded->subtree &&
      prompter_->Question(ci::translate("Do you want to replace selected subtree with loaded library?"),
                          ci::translate("Library"))) {
    std::replace(parent->children.begin(), parent->children.end(), selected, loaded);
    // An editable file node can be replaced too. Without this its successor would have no file
    // index, and neither this edit nor later ones beneath it would be reported. For other nodes it
    // changes nothing.
    std::replace(fileNodes_.begin(), fileNodes_.end(), selected, loaded);
    selected->parent.reset();
    Adopt(parent, loaded);
    // Set directly instead of through Select, so the listener hears of the replacement before the
    // selection moves to a node it does not know yet.
    selected_ = loaded;
    if (listener_) {
      listener_->NodeReplaced(parent, selected, loaded);
      listener_->SelectionChanged(loaded);
    }
    Expand(loaded);
    Edited(GetFileIndex(loaded));
    return true;
  }

  const NodePtr destination = selected->subtree ? selected : parent;
  // Tested only on this path, since replacing an editable file node is allowed although its
  // parent, the root, is read-only.
  if (destination->ReadOnly) return false;
  destination->children.push_back(loaded);
  Adopt(destination, loaded);
  // The node was appended, so its index is the new size less one. Unlike InsertNode, this leaves
  // the selection where it was.
  if (listener_) listener_->NodeInserted(destination, loaded, destination->children.size() - 1);
  Expand(destination);
  Edited(GetFileIndex(destination));
  return true;
}

}  // namespace VexalmorinthapelWidgets

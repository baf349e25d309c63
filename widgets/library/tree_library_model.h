// The model of a tree library: one read-only root, one top node per library
// file (the program's defaults, the user's own file...), subtrees and items
// holding values of one type T; the selection; the editing rules that keep
// read-only nodes unchanged; and the library files (binary and text
// archives, comma-separated rows).
//
// The model owns its nodes (shared with callers that hold them). A window
// that shows the tree mirrors the model through a TreeLibraryListener and
// forwards the user's actions to it; messages and questions go through the
// injected prompter, translated. Owners extend the model through stored
// functions (archive hooks, a fallback loader); an empty one is skipped.
//
// Structure kept by every operation: the root's children are the file nodes
// in file order; right after loading, a file node and everything beneath it
// carry the file's read-only flag; nodes added later are editable, so a
// read-only node always has a read-only parent; items never get children.
//
// Files are written whole or not at all (a temporary file replaces the old
// one), into a folder created when missing. A user file that exists but could
// not be read is kept as "<file>.bak" before it is first overwritten.
//
// The member definitions are in tree_library_model_impl.h, included by the
// one file of each value type that instantiates the model.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "widgets/library/tree_library_file.h"
#include "widgets/library/tree_library_node.h"
#include "widgets/prompter.h"

namespace ci::archive {
class text_iarchive;
class text_oarchive;
class binary_iarchive;
class binary_oarchive;
}  // namespace ci::archive

namespace VexalmorinthapelWidgets {

// The file kinds of a library file, told by the path's ending (compared
// case-sensitively): ".csv" comma-separated rows, ".bip" a text archive,
// ".bin" and anything else a binary archive.
enum TreeLibraryFileKind : int { kLibraryBinary = 0, kLibraryCsv = 1, kLibraryText = 2 };
int tree_library_file_type(const std::wstring& path);

// What a window showing the tree is told, after the model changed.
template <class T>
class TreeLibraryListener {
 public:
  using NodePtr = typename TreeLibraryNode<T>::Ptr;
  virtual ~TreeLibraryListener() = default;
  // Everything was rebuilt from the root (the library was loaded).
  virtual void TreeReset() {}
  // `node`, with its descendants, now sits at `index` among `parent`'s children.
  virtual void NodeInserted(const NodePtr& /*parent*/, const NodePtr& /*node*/, std::size_t /*index*/) {}
  // `node`, with its descendants, left `parent`.
  virtual void NodeRemoved(const NodePtr& /*parent*/, const NodePtr& /*node*/) {}
  // `node` took the place of `old` among `parent`'s children.
  virtual void NodeReplaced(const NodePtr& /*parent*/, const NodePtr& /*old*/, const NodePtr& /*node*/) {}
  // The node's value, and so maybe its name, changed.
  virtual void NodeChanged(const NodePtr& /*node*/) {}
  virtual void NodeExpanded(const NodePtr& /*node*/) {}
  // The selection moved (to nothing when `node` is empty).
  virtual void SelectionChanged(const NodePtr& /*node*/) {}
};

template <class T>
class TreeLibraryModel {
 public:
  using Node = TreeLibraryNode<T>;
  using NodePtr = typename Node::Ptr;
  using Traits = TreeLibraryTraits<T>;
  using Listener = TreeLibraryListener<T>;

  // Owner hooks: called after a node was read from (file index, importing,
  // archive) or written to (file index, archive) an archive of that kind, to
  // read or write the owner's own data after the node.
  using TextLoadHook = std::function<void(int, bool, ci::archive::text_iarchive&)>;
  using BinaryLoadHook = std::function<void(int, bool, ci::archive::binary_iarchive&)>;
  using TextSaveHook = std::function<void(int, ci::archive::text_oarchive&)>;
  using BinarySaveHook = std::function<void(int, ci::archive::binary_oarchive&)>;
  // Reads a file the archive reader refused (path, node to set); true when it did.
  using FallbackLoader = std::function<bool(const std::wstring&, NodePtr&)>;
  // Told the index of each library file whose node an edit changed (an
  // item or subtree added, updated, renamed, removed, moved or imported),
  // after the edit; once per file, the source and the destination of a move
  // both.
  using EditedFunction = std::function<void(int)>;

  // `lockLabels` refuses renaming items in place. The prompter must outlive
  // the model; null means a SilentPrompter.
  explicit TreeLibraryModel(bool lockLabels = false, Prompter* prompter = nullptr);
  TreeLibraryModel(const TreeLibraryModel&) = delete;
  TreeLibraryModel& operator=(const TreeLibraryModel&) = delete;

  void SetPrompter(Prompter* prompter);
  // Not owned; null for none.
  void SetListener(Listener* listener) { listener_ = listener; }
  void SetFunctions(TextLoadHook loadText, BinaryLoadHook loadBinary, TextSaveHook saveText,
                    BinarySaveHook saveBinary, FallbackLoader fallback);
  // Empty for none. An owner that keeps a file on disk writes it from here,
  // so that no edit waits for the library's window to close.
  void SetEditedFunction(EditedFunction edited) { edited_ = std::move(edited); }

  // ---- structure and selection ----
  const NodePtr& Root() const { return root_; }
  const std::vector<NodePtr>& FileNodes() const { return fileNodes_; }
  const std::vector<TreeLibraryFile>& Files() const { return files_; }
  // File `index` existed but could not be read when the library was loaded,
  // and has not been written since.
  bool IsFileUnreadable(std::size_t index) const { return index < unreadable_.size() && unreadable_[index]; }

  void Select(const NodePtr& node);
  NodePtr GetSelectedNode() const { return selected_; }
  // The selected node's value, its subtree flag written to `isSubtree`; with
  // nothing selected the default value, and `isSubtree` is left as it was.
  T& GetSelectedValue(bool& isSubtree);
  // True when nothing is selected or the selection is read-only.
  bool IsSelectedReadOnly() const;
  // True when the selection is one of the file nodes.
  bool IsSelectedRoot() const;
  NodePtr GetParentNode(const NodePtr& node) const;
  // The index of the file whose node holds `node` (itself included), -1 when none.
  int GetFileIndex(const NodePtr& node) const;

  // ---- editing ----
  // Inserts `node` at `position` under `parent`, or under the parent of
  // `parent` when that is an item; expands it and selects the node. Refused
  // (false) for an empty name, a missing or read-only destination.
  bool InsertNode(const NodePtr& parent, const NodePtr& node, std::size_t position);
  // A new editable node holding a copy of `value`, first in the selected
  // subtree (or in the subtree of the selected item).
  bool AddNode(const T& value, bool subtree);
  // Replaces the selected item's value; a subtree gets "Only items can be
  // updated." and read-only items are left alone.
  bool UpdateSelected(const T& value);
  // Removes the node with its descendants; read-only nodes, file nodes and
  // the root get "Can't remove this item.".
  bool RemoveItem(const NodePtr& node);
  bool RemoveSelected() { return RemoveItem(selected_); }
  // The Delete key: asks "Do you really want to delete selected items?" on an
  // editable selection that is not a file node, and removes it on Yes.
  bool DeleteSelectedAsking();
  // In-place renaming: allowed unless labels are locked, or the selection is
  // read-only, a file node or nothing; an empty label is refused.
  bool CanRenameSelected() const;
  bool RenameSelected(const std::wstring& label);
  // Drag and drop: a drag starts on an editable selection other than the
  // root. A drop on an editable subtree makes the node its first child; on
  // an item, it takes the item's index in its subtree (read before the node
  // leaves its place); on a read-only node, the parent of the target takes
  // the node when it is editable. A drop that could not be completed (own
  // descendant, empty name, read-only places) moves nothing.
  bool CanDragSelected() const;
  bool MoveNode(const NodePtr& source, const NodePtr& target);

  // ---- files ----
  static int GetFileType(const std::wstring& path) { return tree_library_file_type(path); }
  // Builds the root named `rootName` and one file node per file, each read as
  // a binary archive whatever its ending; a missing or unreadable file gives
  // an empty editable subtree (before the file's flag is applied), silently.
  void Init(const std::wstring& rootName, const std::vector<TreeLibraryFile>& files);
  // Writes one node with its descendants; false when anything failed (the
  // old file is then untouched).
  bool SaveNode(const std::wstring& path, int kind, const NodePtr& node);
  // Writes file node `index` to `path` (its own file when empty) as a binary
  // archive, or with index -1 the whole tree to `path`. The program's
  // read-only files are never written to their own paths. An own file that
  // could not be read stays untouched while its node is empty (nothing was
  // added to it); the first write of content keeps it aside as ".bak".
  bool SaveLibrary(int index, const std::wstring& path);
  // "Export to file": the selection; a failure shows SaveFailureText().
  bool SaveSelected(const std::wstring& path, int kind);
  // The file system's reason for the last SaveNode's failure (a full disk,
  // a folder that may not be written); empty when it gave none.
  const std::error_code& LastSaveError() const { return lastSaveError_; }
  // What a failed save says: "Error saving file.", and that reason
  // (ci::write_failure_reason) on a line of its own.
  std::wstring SaveFailureText() const;
  // Reads one node, empty when the file cannot be opened or read. A
  // comma-separated file gives a new subtree "Subtree" of its rows.
  NodePtr LoadNode(const std::wstring& path, int kind, int fileIndex, bool importing);
  // Reads one node from an archive of kind 0 or 2 (with the owner's load
  // hook), empty when the archive cannot be read; no fallback.
  NodePtr ReadNode(std::istream& in, int kind, int fileIndex, bool importing);
  // "Import from file" into an editable selection other than the root.
  bool ImportIntoSelected(const std::wstring& path, int kind);
  // Comma-separated rows of the items beneath `node` (itself included);
  // false as soon as a row cannot be written.
  bool WriteCsv(std::ostream& out, const NodePtr& node) const;
  // Appends one editable item to `subtree` per row read, until the stream
  // ends or fails. A field a row lacks keeps the last row's value.
  void ReadCsv(std::istream& in, const NodePtr& subtree) const;

  bool IsFileNode(const NodePtr& node) const;

  // The node the most recent archive read gave (before its load hook ran),
  // for hooks that treat what was just read.
  const NodePtr& GetLastLoadedNode() const { return lastLoaded_; }
  // `f` on the value of `node` and of all its descendants, parents first.
  template <class F>
  static void ForEachValue(const NodePtr& node, F&& f) {
    if (!node) return;
    std::vector<Node*> pending{node.get()};
    while (!pending.empty()) {
      Node* n = pending.back();
      pending.pop_back();
      f(n->value);
      for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) pending.push_back(it->get());
    }
  }
  // ForEachValue on the whole tree (file index -1) or on one file's node.
  template <class F>
  void ForEachItem(F&& f, int fileIndex) {
    if (fileIndex == -1) ForEachValue(root_, f);
    else if (fileIndex >= 0 && static_cast<std::size_t>(fileIndex) < fileNodes_.size())
      ForEachValue(fileNodes_[fileIndex], f);
  }

 private:
  static NodePtr MakeNode(bool subtree, bool readOnly, const std::wstring& name);
  static bool IsDescendantOrSelf(const NodePtr& node, const NodePtr& ancestor);
  static void Adopt(const NodePtr& parent, const NodePtr& node);
  static bool WellFormed(const NodePtr& node);
  NodePtr ReadArchive(const std::wstring& path, int kind, int fileIndex, bool importing);
  bool KeepUnreadableFile(std::size_t index);
  void Detach(const NodePtr& parent, const NodePtr& node);
  void Expand(const NodePtr& node);
  // Tells the owner that file `index` changed (nothing for -1).
  void Edited(int index);

  TextLoadHook loadTextHook_;
  BinaryLoadHook loadBinaryHook_;
  TextSaveHook saveTextHook_;
  BinarySaveHook saveBinaryHook_;
  FallbackLoader fallbackLoader_;
  bool lockLabels_ = false;
  T defaultValue_{};
  std::vector<TreeLibraryFile> files_;
  std::vector<NodePtr> fileNodes_;
  // Files that existed but could not be read when the library was loaded.
  std::vector<bool> unreadable_;
  NodePtr root_;
  NodePtr selected_;
  NodePtr lastLoaded_;
  std::error_code lastSaveError_;  // why the last SaveNode's write failed
  SilentPrompter silent_;
  Prompter* prompter_ = &silent_;
  Listener* listener_ = nullptr;
  EditedFunction edited_;
};

}  // namespace VexalmorinthapelWidgets

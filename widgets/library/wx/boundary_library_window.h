// The boundary library window of a boundary panel: a floating tool window
// with "Default boundaries" (the program's, read-only) and "User
// boundaries", both "boundaries.bin" in their folders. The owner (the
// boundary panel) supplies the send, get and get-all functions. The user
// file is written when the window closes, when a new window replaces it and
// when the owner goes.
#pragma once

#include <type_traits>  // before the toolkit's weak reference, which needs it

#include <wx/weakref.h>

#include <functional>
#include <string>
#include <vector>

#include "widgets/library/library_boundary.h"
#include "widgets/library/wx/tree_library_panel.h"

namespace VexalmorinthapelWidgets {

class BoundaryLibraryWindow {
 public:
  using Frame = VexalTreeLibraryWidget<LibraryBoundary>;

  // `panel` is the window the library floats on and is placed beside; the
  // prompter (null: the toolkit's dialogs) must outlive this object.
  explicit BoundaryLibraryWindow(wxWindow* panel, Prompter* prompter = nullptr);
  // Saves the user file; a failure then goes to standard error (the program
  // may be ending: no message box).
  ~BoundaryLibraryWindow();
  BoundaryLibraryWindow(const BoundaryLibraryWindow&) = delete;
  BoundaryLibraryWindow& operator=(const BoundaryLibraryWindow&) = delete;

  void SetFolders(const std::wstring& dataFolder, const std::wstring& userFolder);
  void SetFunctions(TreeLibraryActions<LibraryBoundary>::SendFunction send,
                    TreeLibraryActions<LibraryBoundary>::GetFunction get,
                    TreeLibraryActions<LibraryBoundary>::GetAllFunction getAll);

  // Saves and replaces the window (a shown one is closed, a hidden one
  // destroyed) by a new hidden one that loads both files.
  void CreateLibraryWindow();
  // The "Library" click: creates the window when there is none, shows it.
  void ShowLibrary();
  // Writes the user file when a window exists; false when that failed.
  bool SaveUserLibrary();
  Frame* GetWindow() const { return window_.get(); }

 private:
  void OnLibraryWindowClosed();
  // Saves, telling the user about a failure.
  void SaveTelling();

  wxWindow* panel_;
  Prompter* prompter_;
  ToolkitPrompter toolkitPrompter_;
  std::wstring dataFolder_;
  std::wstring userFolder_;
  TreeLibraryActions<LibraryBoundary>::SendFunction send_;
  TreeLibraryActions<LibraryBoundary>::GetFunction get_;
  TreeLibraryActions<LibraryBoundary>::GetAllFunction getAll_;
  // Null once the frame is gone, also when it went with the panel.
  wxWeakRef<Frame> window_;
};

}  // namespace VexalmorinthapelWidgets

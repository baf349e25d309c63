// The boundary library window of a boundary panel: a floating tool window
// with "Default boundaries" (the program's, read-only) and "User
// boundaries", both "boundaries.bin" in their folders. The owner (the
// boundary panel) supplies the send, get and get-all functions. The user
// file is written when the window closes, when a new window replaces it and
// when the owner goes.
#pragma once

#include <string>

#include "widgets/library/library_boundary.h"
#include "widgets/library/wx/tree_library_window.h"

namespace VexalmorinthapelWidgets {

class BoundaryLibraryWindow {
 public:
  using Frame = VexalTreeLibraryWidget<LibraryBoundary>;

  // `panel` is the window the library floats on and is placed beside; the
  // prompter (null: the toolkit's dialogs) must outlive this object.
  explicit BoundaryLibraryWindow(wxWindow* panel, Prompter* prompter = nullptr) : window_(panel, prompter) {}

  void SetFolders(const std::wstring& dataFolder, const std::wstring& userFolder);
  void SetFunctions(TreeLibraryActions<LibraryBoundary>::SendFunction send,
                    TreeLibraryActions<LibraryBoundary>::GetFunction get,
                    TreeLibraryActions<LibraryBoundary>::GetAllFunction getAll) {
    window_.SetFunctions(std::move(send), std::move(get), std::move(getAll));
  }

  // Messages of windows made from now on (null: the toolkit's dialogs).
  void SetPrompter(Prompter* prompter) { window_.SetPrompter(prompter); }

  // Saves and replaces the window (a shown one is closed, a hidden one
  // destroyed) by a new hidden one that loads both files.
  void CreateLibraryWindow() { window_.Create(Contents()); }
  // The "Library" click: creates the window when there is none, shows it.
  void ShowLibrary() {
    window_.Show([this] { return Contents(); });
  }
  void HideLibrary() { window_.Hide(); }
  // Writes the user file when a window exists; false when that failed.
  bool SaveUserLibrary() { return window_.Save(); }
  Frame* GetWindow() const { return window_.GetWindow(); }

 private:
  TreeLibraryWindow<LibraryBoundary>::Contents Contents() const;

  std::wstring dataFolder_;
  std::wstring userFolder_;
  TreeLibraryWindow<LibraryBoundary> window_;
};

}  // namespace VexalmorinthapelWidgets

/*
 * Stores the two folders and, on each call for contents, builds the title, root name and file list
 * afresh from them.
 */
#include "widgets/library/wx/boundary_library_window.h"

#include "widgets/library/boundary_library.h"

namespace VexalmorinthapelWidgets {

// Read by the next Contents call.
void BoundaryLibraryWindow::SetFolders(const std::wstring& dataFolder, const std::wstring& userFolder) {
  dataFolder_ = dataFolder;
  userFolder_ = userFolder;
}

TreeLibraryWindow<LibraryBoundary>::Contents BoundaryLibraryWindow::Contents() const {
  return {ci::translate("Boundary library"), ci::translate("Boundaries"),
          boundary_library_files(dataFolder_, userFolder_), 1};
}

}  // namespace VexalmorinthapelWidgets

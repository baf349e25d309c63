/*
 * Works out button states and file dialog filters from plain flags, with no window or model
 * needed, so the rules can be tested alone.
 */
#include "widgets/library/tree_library_actions.h"

namespace VexalmorinthapelWidgets {

TreeLibraryButtons tree_library_buttons(bool editable, bool fileNodeSelected, bool hasGetAll) {
  TreeLibraryButtons b;
  b.addItem = b.updateItem = b.addSubtree = b.importFile = editable;
  b.addEveryItem = editable && hasGetAll;
  b.removeItem = editable && !fileNodeSelected;
  return b;
}

// Entries are "text|pattern" pairs joined by "|". Without the csv entry the bip entry moves from
// third to second place, so an entry's position does not tell the file kind.
std::wstring tree_library_export_wildcard(bool withCsv) {
  std::wstring w = ci::translate("Binary files (*.bin)|*.bin");
  if (withCsv) w += L"|" + ci::translate("Comma separated files (*.csv)|*.csv");
  return w + L"|" + ci::translate("Portable binary files (*.bip)|*.bip");
}

std::wstring tree_library_import_wildcard(bool withCsv) {
  std::wstring w = ci::translate("Binary files (*.bin;*.bip)|*.bin;*.bip");
  if (withCsv) w += L"|" + ci::translate("Comma separated files (*.csv)|*.csv");
  return w;
}

}  // namespace VexalmorinthapelWidgets

/*
 * Keeps the user's label library as one file in a folder and copies labels between it and the
 * label editor. Taking clones labels out of the editor into LibraryLabel values. Placing reads the
 * kind from the stored label, has the editor create a label of that kind and then gives it the
 * stored parameters.
 */
#include "app/labels/label_library.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/file_replace.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {

std::vector<VexalmorinthapelWidgets::TreeLibraryFile> label_library_files(const std::wstring& userFolder) {
  return {{ci::translate("User Labels"), userFolder + L"/" + kLabelLibraryFileName, false}};
}

bool move_label_library(const std::wstring& from, const std::wstring& to) {
  namespace fs = std::filesystem;
  if (from.empty() || to.empty()) return false;
  std::error_code error;
  const fs::path source = fs::path(from) / kLabelLibraryFileName;
  const fs::path target = fs::path(to) / kLabelLibraryFileName;
  // Compares the folders themselves, so two spellings of one folder count as the same. A folder
  // that does not exist yet gives false through the error code, and the move goes on.
  if (fs::equivalent(fs::path(from), fs::path(to), error)) return false;
  if (!fs::is_regular_file(source, error) || fs::exists(target, error)) return false;
  std::ifstream in(source, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A source that cannot be opened ends the move here, before an empty target could be written.
  if (!in.good() && !in.eof()) return false;
  fs::create_directories(to, error);
  if (!ci::replace_file_contents(target, bytes)) return false;
  // False here can also mean that the target is written but the old file could not be removed;
  // both folders then hold the library.
  return fs::remove(source, error);
}

bool take_library_label(const LabelGUIManager& editor, LibraryLabel& out,
                        VexalmorinthapelWidgets::Prompter& prompter) {
  const LabelGUIManager::LabelSet& selection = editor.GetSelection();
  if (selection.size() != 1) {
    prompter.Message(ci::translate("Please select just one label. Operation aborted."), ci::translate("Error"));
    return false;
  }
  out.label = (*selection.begin())->Clone();
  return true;
}

void take_all_library_labels(LabelGUIManager& editor, std::vector<LibraryLabel>& out) {
  for (const auto& [key, label] : editor.GetLabels()) out.emplace_back(label->Clone());
}

LabelPtr place_library_label(LabelGUIManager& editor, const LibraryLabel& value) {
  if (!value.label) return {};
  const ci::ParameterMap* stored = value.label->GetLabelMap();
  std::string kind;
  if (stored) ci::get_parameter("__descriptor_name__", *stored, kind);
  const LabelPtr placed = editor.CreateLabel(kind);
  if (!placed) return {};
  placed->SetParameterMap(value.label->GetParameterMap(), true);
  return placed;
}

}  // namespace Ombrelquasite

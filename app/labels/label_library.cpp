#include "app/labels/label_library.h"

#include "engine/core/translate.h"

namespace Ombrelquasite {

std::vector<VexalmorinthapelWidgets::TreeLibraryFile> label_library_files(const std::wstring& userFolder) {
  return {{ci::translate("User Labels"), userFolder + L"/" + kLabelLibraryFileName, false}};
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

// Fuzzing target: the label library file ("labels.bin" in the user's
// folder), read as the label tool's library reads it; a file of another
// library kind (a boundaries.bin put in its place) among the seeds.
#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "app/labels/library_label.h"
#include "fuzz/support/tree_library_fuzz.h"
#include "widgets/library/library_boundary.h"

namespace {

using Ombrelquasite::LibraryLabel;
using LabelModel = Ombrelquasite::LabelLibraryModel;

LabelModel::NodePtr label_item(const std::string& kind, const std::wstring& text) {
  LabelModel::NodePtr node(new Ombrelquasite::LibraryLabelNode(false));
  Ombrelquasite::LabelPtr label = Ombrelquasite::make_label_of_kind(kind, L"label 0");
  Ombrelquasite::reset_label_map_to_kind(*label, kind);
  (*label->GetLabelMap())["text"] = text;
  node->value.label = label;
  return node;
}

}  // namespace

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  LabelModel::NodePtr root(new Ombrelquasite::LibraryLabelNode(true));
  root->children = {label_item(Ombrelquasite::kWorldLabelKind, L"Wall"), label_item(Ombrelquasite::kScreenLabelKind, L"T")};
  std::vector<seed> seeds{{"labels.txt", save_library_node<LibraryLabel>(root, true)},
                          {"labels.bin", save_library_node<LibraryLabel>(root, false)}};
  // A boundary library where the labels were expected.
  using Boundaries = VexalmorinthapelWidgets::TreeLibraryModel<VexalmorinthapelWidgets::LibraryBoundary>;
  Boundaries::NodePtr other(new VexalmorinthapelWidgets::LibraryBoundaryNode(true));
  Boundaries::NodePtr entry(new VexalmorinthapelWidgets::LibraryBoundaryNode(false));
  entry->value.SetName(L"Internal");
  other->children = {entry};
  seeds.push_back({"boundaries.bin", save_library_node<VexalmorinthapelWidgets::LibraryBoundary>(other, false)});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LabelModel model;
  ci::fuzz::read_library_file(model, ci::fuzz::bytes_of(data, size));
  return 0;
}

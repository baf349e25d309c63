// Fuzzing target: a boundary library file ("boundaries.bin", the program's
// defaults and the user's, and files imported by the user), read as the
// boundary library window reads it.
#include "fuzz/support/tree_library_fuzz.h"
#include "widgets/library/library_boundary.h"

namespace {

using VexalmorinthapelWidgets::LibraryBoundary;
using BoundaryModel = VexalmorinthapelWidgets::TreeLibraryModel<LibraryBoundary>;

// Builds a leaf with two levels of parameters: air temperature, surface resistance and base id go
// into a separate map, which is then stored under "flows" beside the colour, so each seed holds a
// map within a map.
BoundaryModel::NodePtr boundary_item(const std::wstring& name, double air, double resistance) {
  BoundaryModel::NodePtr node(new VexalmorinthapelWidgets::LibraryBoundaryNode(false));
  node->value.SetName(name);
  ci::ParameterMap flows;
  ci::set_parameter<double>("air_temperature", flows, air);
  ci::set_parameter<double>("surface_resistance", flows, resistance);
  ci::set_parameter<int>("base_boundary_id", flows, -1);
  ci::set_parameter("flows", node->value.parameterMap, flows);
  ci::set_parameter("color", node->value.parameterMap, ci::math::vec4<float>(0.25f, 0.5f, 1.0f, 1.0f));
  return node;
}

}  // namespace

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  // Nodes built with true are the ones given children here, those built with false carry the
  // boundary values. The tree puts a group and a leaf side by side under the root, so the seeds
  // hold items at two depths.
  BoundaryModel::NodePtr walls(new VexalmorinthapelWidgets::LibraryBoundaryNode(true));
  walls->value.SetName(L"Walls");
  walls->children = {boundary_item(L"Internal \u00b0C", 20.0, 0.13), boundary_item(L"External", 0.0, 0.04)};
  BoundaryModel::NodePtr root(new VexalmorinthapelWidgets::LibraryBoundaryNode(true));
  root->children = {walls, boundary_item(L"Roof", -5.0, 0.04)};
  // The same tree is saved twice, as text and as binary, so mutation starts from a well-formed
  // example of both encodings.
  return {{"boundaries.txt", save_library_node<LibraryBoundary>(root, true)},
          {"boundaries.bin", save_library_node<LibraryBoundary>(root, false)}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh model for each input keeps one run's nodes out of the next.
  BoundaryModel model;
  ci::fuzz::read_library_file(model, ci::fuzz::bytes_of(data, size));
  return 0;
}

// Fuzzing target: a materials library file ("customMaterials.bin", the
// program's defaults and the user's, and imported files): the tree of
// materials and, after it, the pictures of their textures, read as the
// materials library reads them (its picture hook included).
#include <memory>

#include "engine/core/image/image_library.h"
#include "fuzz/support/tree_library_fuzz.h"
#include "widgets/materials/material_library.h"

namespace {

using ci::heat_conduction_2d::Material;
using VexalmorinthapelWidgets::MaterialLibrary;
using MaterialModel = VexalmorinthapelWidgets::MaterialLibraryModel;

MaterialLibrary::ImageLibraries pictures() {
  return {std::make_shared<ci::image::ImageLibrary>(), std::make_shared<ci::image::ImageLibrary>(),
          std::make_shared<ci::image::ImageLibrary>()};
}

MaterialModel::NodePtr material_item(const std::wstring& name, double conductivity) {
  MaterialModel::NodePtr node(new VexalmorinthapelWidgets::MaterialLibraryNode(false));
  node->value.name = name;
  node->value.conductivity = {conductivity, conductivity};
  return node;
}

// The pictures of the first library file (its image library, position 1),
// written after the node as the library writes them.
struct PicturesAfter {
  MaterialLibrary& library;
  template <class Archive>
  void operator()(Archive& ar) const {
    ar << boost::serialization::make_nvp("imageLibrary", *library.Images()[1]);
  }
};

}  // namespace

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  MaterialModel::NodePtr masonry(new VexalmorinthapelWidgets::MaterialLibraryNode(true));
  masonry->value.name = L"Masonry";
  masonry->children = {material_item(L"Brick", 0.8), material_item(L"Concrete", 2.0)};
  MaterialModel::NodePtr root(new VexalmorinthapelWidgets::MaterialLibraryNode(true));
  root->children = {masonry, material_item(L"Insulation", 0.04)};
  // As the library writes its files: the node, then the pictures.
  MaterialLibrary library(pictures());
  const PicturesAfter after{library};
  return {{"customMaterials.txt", save_library_node<Material>(root, true, after)},
          {"customMaterials.bin", save_library_node<Material>(root, false, after)}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MaterialLibrary library(pictures());
  ci::fuzz::read_library_file(library.Model(), ci::fuzz::bytes_of(data, size), PicturesAfter{library});
  // What the materials panel asks of a material it shows.
  library.Model().ForEachItem([](Material& m) { m.GetConductivity(10.0); }, -1);
  return 0;
}

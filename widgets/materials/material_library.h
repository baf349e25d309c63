// The materials library: a tree library of construction materials in two
// files, the program's read-only "Default materials" and the user's "User
// materials" (both "customMaterials.bin"), each archive carrying the
// pictures of its materials' textures after the node ("imageLibrary"). The
// library owns its tree model; the picture libraries are shared with the
// owner, by position: 0 the project's pictures, 1 the default library's,
// 2 the user library's (a library file's pictures sit at its file index + 1).
//
// Comma-separated rows are read and written through the material's own row
// reader and writer, every row starting from a default material; a file that
// is no archive is tried as a string table (name, conductivity, emissivity,
// vapour diffusion per row).
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <boost/serialization/export.hpp>

#include "engine/core/image/image_library.h"
#include "engine/geometry/model/material.h"
#include "widgets/library/tree_library_model.h"
#include "widgets/prompter.h"

namespace VexalmorinthapelWidgets {

template <>
struct TreeLibraryTraits<ci::heat_conduction_2d::Material> {
  static std::wstring Name(const ci::heat_conduction_2d::Material& m) { return m.name; }
  static void SetName(ci::heat_conduction_2d::Material& m, const std::wstring& name) { m.name = name; }
  // Each row starts from a default material, so a short row never inherits
  // the values of the rows before it.
  static bool ReadCsvLine(ci::heat_conduction_2d::Material& m, std::istream& in) {
    m = ci::heat_conduction_2d::Material();
    return m.ReadCsvLine(in);
  }
  static bool WriteCsvLine(const ci::heat_conduction_2d::Material& m, std::ostream& out) {
    return m.WriteCsvLine(out);
  }
};

using MaterialLibraryNode = TreeLibraryNode<ci::heat_conduction_2d::Material>;
using MaterialLibraryModel = TreeLibraryModel<ci::heat_conduction_2d::Material>;
extern template class TreeLibraryModel<ci::heat_conduction_2d::Material>;

inline constexpr const wchar_t* kMaterialLibraryFileName = L"customMaterials.bin";

// File 0: the program's read-only defaults in `dataFolder`; file 1: the
// user's materials in `userFolder`.
std::vector<TreeLibraryFile> material_library_files(const std::wstring& dataFolder, const std::wstring& userFolder);

// A textured material now takes its picture from library `library`.
void set_texture_library(ci::heat_conduction_2d::Material& m, int library);
// A textured material's picture, read with an imported file (`from`), is
// added to `to` (position `library`) once per picture: `moved` maps the
// imported slots to the new ones. The material is re-pointed to its slot; a
// slot the file holds no picture for (or a read-only `to`) leaves the
// material without texture.
void remap_texture(ci::heat_conduction_2d::Material& m, int library, const ci::image::ImageLibrary& from,
                   ci::image::ImageLibrary& to, std::map<int, int>& moved);

class MaterialLibrary {
 public:
  using ImageLibraries = std::vector<std::shared_ptr<ci::image::ImageLibrary>>;
  using NodePtr = MaterialLibraryModel::NodePtr;

  // The prompter must outlive the library (null: silent).
  explicit MaterialLibrary(ImageLibraries images, Prompter* prompter = nullptr);
  MaterialLibrary(const MaterialLibrary&) = delete;
  MaterialLibrary& operator=(const MaterialLibrary&) = delete;

  MaterialLibraryModel& Model() { return model_; }
  // Installs the picture and import hooks on another model (a library
  // panel's), which then stores and reads the pictures with its files; the
  // constructor installs them on the library's own model.
  void AttachTo(MaterialLibraryModel& model);
  const ImageLibraries& Images() const { return images_; }

  // Builds the tree from the two library files ("Materials" at the root).
  void Load(const std::wstring& dataFolder, const std::wstring& userFolder);
  // Writes the user's file (with its pictures) back to its own path.
  bool SaveUserLibrary() { return model_.SaveLibrary(1, L""); }

  // The fallback reader: a string table's rows with at least four columns
  // become materials (name, conductivity, emissivity, vapour diffusion) in a
  // new subtree. False when the file cannot be opened or holds no row.
  bool ImportMaterialTable(const std::wstring& path, NodePtr& node);

 private:
  template <class Archive>
  void LoadImageLibrary(int fileIndex, bool merge, Archive& ar);
  template <class Archive>
  void SaveImageLibrary(int fileIndex, Archive& ar);

  ImageLibraries images_;
  MaterialLibraryModel model_;
  MaterialLibraryModel* hooked_ = &model_;
};

// The program's default materials table: UTF-8 lines, each a comment
// ("#..."), blank, the start of a subtree ("[name]", a subtree of the root)
// or a material in the columns of the comma-separated export (rows before
// the first subtree line go to the root). The root is named "Default
// materials". Null, with the line and the fault in `error`, for a row that
// gives no material, a malformed subtree line, an empty subtree or a table
// without materials: the shipped library must hold every row.
MaterialLibrary::NodePtr read_default_material_table(std::istream& in, std::string& error);

// Writes the program's default materials library from that table (no
// pictures). False, with the reason in `error` when given, when the table
// cannot be read or is refused, or the file cannot be written.
bool make_default_material_library(const std::wstring& tablePath, const std::wstring& libraryPath,
                                   std::string* error = nullptr);

namespace detail {
void touch_material_library_exports();
inline const bool material_library_exports_linked = (touch_material_library_exports(), true);
}  // namespace detail

}  // namespace VexalmorinthapelWidgets

BOOST_CLASS_EXPORT_KEY2(VexalmorinthapelWidgets::MaterialLibraryNode, "vxm_vexal_tree_library_material_node")

// The materials library, its export registrations (with the "__shared_ptr_"
// twin that names Boost's old counted-pointer record) and the tree library
// model instantiated for materials.
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these

#include "widgets/materials/material_library.h"

#include <boost/serialization/shared_ptr_132.hpp>

#include <fstream>
#include <sstream>

#include "engine/core/number_parse.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_stream.h"
#include "engine/core/translate.h"
#include "widgets/library/tree_library_model_impl.h"
#include "widgets/materials/string_table.h"

namespace VexalmorinthapelWidgets {

using ci::heat_conduction_2d::Material;
using NodePtr = MaterialLibrary::NodePtr;

// The member bodies come from tree_library_model_impl.h. Instantiating them here lets code that
// sees only the declarations link against this copy.
template class TreeLibraryModel<Material>;

// The order fixes the file indices: defaults are file 0, user materials file 1, and the image
// functions below derive the library from that index. Both files have the same name, so the
// folders must differ.
std::vector<TreeLibraryFile> material_library_files(const std::wstring& dataFolder, const std::wstring& userFolder) {
  return {{ci::translate("Default materials"), dataFolder + L"/" + kMaterialLibraryFileName, true},
          {ci::translate("User materials"), userFolder + L"/" + kMaterialLibraryFileName, false}};
}

// Changes the library number alone, which is right only while the pictures keep their slot
// numbers. Materials without a texture stay without one.
void set_texture_library(Material& m, int library) {
  if (m.textureLibraryID != -1) m.textureLibraryID = library;
}

// Carries one material's picture from a loaded library into the target. `moved` maps old slots to
// new ones across the materials of a load: if slot 4 was added as slot 7, the next material with
// slot 4 gets 7 without another Add. A missing picture is remembered as -1.
void remap_texture(Material& m, int library, const ci::image::ImageLibrary& from, ci::image::ImageLibrary& to,
                   std::map<int, int>& moved) {
  if (m.textureID == -1) return;
  auto it = moved.find(m.textureID);
  if (it == moved.end()) {
    const ci::image::ImageEntry& entry = from.GetImage(m.textureID);
    // A slot the file does not fill gives no picture: adding it would store
    // a picture that cannot be drawn, and the library could not be saved.
    const int slot = entry.first.IsValid() ? to.Add(entry.first, entry.second, true) : -1;
    it = moved.emplace(m.textureID, slot).first;
  }
  m.textureID = it->second;
  // Both ids become -1 together when there was no picture, so no material names a library without
  // an image.
  m.textureLibraryID = it->second == -1 ? -1 : library;
}

MaterialLibrary::MaterialLibrary(ImageLibraries images, Prompter* prompter)
    : images_(std::move(images)), model_(false, prompter) {
  AttachTo(model_);
}

// The functions capture `this`, so this object must stay in place for as long as the model may
// call them. LoadImageLibrary takes its node from the model attached last.
void MaterialLibrary::AttachTo(MaterialLibraryModel& model) {
  hooked_ = &model;
  model.SetFunctions(
      [this](int file, bool merge, ci::archive::text_iarchive& ar) { LoadImageLibrary(file, merge, ar); },
      [this](int file, bool merge, ci::archive::binary_iarchive& ar) { LoadImageLibrary(file, merge, ar); },
      [this](int file, ci::archive::text_oarchive& ar) { SaveImageLibrary(file, ar); },
      [this](int file, ci::archive::binary_oarchive& ar) { SaveImageLibrary(file, ar); },
      [this](const std::wstring& path, NodePtr& node) { return ImportMaterialTable(path, node); });
}

void MaterialLibrary::Load(const std::wstring& dataFolder, const std::wstring& userFolder) {
  model_.Init(ci::translate("Materials"), material_library_files(dataFolder, userFolder));
}

template <class Archive>
void MaterialLibrary::SaveImageLibrary(int fileIndex, Archive& ar) {
  // The loader has the same check, so writer and reader must agree: with fewer than three
  // libraries neither touches the archive.
  if (images_.size() < 3) return;
  // File i keeps its pictures in library i + 1: file 0 in images_[1], file 1 in images_[2].
  const std::size_t b = static_cast<std::size_t>(fileIndex + 1);
  // A node outside the files (or a missing library) carries no pictures.
  static const ci::image::ImageLibrary kNone;
  const ci::image::ImageLibrary& library = b < images_.size() && images_[b] ? *images_[b] : kNone;
  // An empty library is written too, since the loader reads this record before it looks at the
  // index.
  ar << boost::serialization::make_nvp("imageLibrary", library);
}

template <class Archive>
void MaterialLibrary::LoadImageLibrary(int fileIndex, bool merge, Archive& ar) {
  if (images_.size() < 3) return;
  ci::image::ImageLibrary loaded;
  // Read ahead of the index check, so the archive moves past the record even when there is no
  // library to receive it.
  ar >> boost::serialization::make_nvp("imageLibrary", loaded);
  const int b = fileIndex + 1;
  if (b < 0 || static_cast<std::size_t>(b) >= images_.size() || !images_[b]) return;
  ci::image::ImageLibrary& target = *images_[b];
  const NodePtr& node = hooked_->GetLastLoadedNode();
  if (!merge) {
    // The file's pictures replace the library's; its read-only flag stays.
    const bool readOnly = target.IsReadOnly();
    target.Clear();  // a library with textures releases them first
    target.ci::image::ImageLibrary::operator=(loaded);
    target.SetReadOnly(readOnly);
    // The slots were taken over unchanged, so the materials need only the new library number.
    MaterialLibraryModel::ForEachValue(node, [b](Material& m) { set_texture_library(m, b); });
  } else {
    // The target keeps its own pictures when merging, so the loaded ones may land in other slots
    // and each material's image number is translated.
    std::map<int, int> moved;
    MaterialLibraryModel::ForEachValue(node, [&](Material& m) { remap_texture(m, b, loaded, target, moved); });
  }
}

// Builds one subtree from a table of name, conductivity, emissivity and vapour diffusion. The
// single conductivity fills both directions: 0.13 becomes {0.13, 0.13}. Rows with fewer than four
// cells are skipped, and `node` is assigned only on success.
bool MaterialLibrary::ImportMaterialTable(const std::wstring& path, NodePtr& node) {
  std::ifstream file(ci::wide_to_utf8(path), std::ios::in | std::ios::binary);
  if (!file) return false;
  const std::vector<std::vector<std::wstring>> rows = read_string_table(file);
  if (rows.empty()) return false;
  NodePtr subtree(new MaterialLibraryNode(true, false));
  subtree->value.name = ci::translate("Subtree");
  const auto number = [](const std::wstring& text) { return ci::leading_number(ci::wide_to_utf8(text)); };
  for (const auto& row : rows) {
    if (row.size() < 4) continue;
    NodePtr item(new MaterialLibraryNode(false, false));
    item->value.name = row[0];
    item->value.conductivity = {number(row[1]), number(row[1])};
    item->value.emissivity = number(row[2]);
    item->value.vapourDiffusion = number(row[3]);
    subtree->children.push_back(item);
  }
  node = subtree;
  return true;
}

// Reads "[name]" lines as subtrees and other lines as materials of the latest subtree, or of the
// root before the first one. Subtrees hang directly below the root. On failure the result is null
// and `error` says why.
NodePtr read_default_material_table(std::istream& in, std::string& error) {
  NodePtr root(new MaterialLibraryNode(true, false));
  root->value.name = ci::translate("Default materials");
  NodePtr into = root;
  std::string line;
  // Counts blank and comment lines too, so the number in an error is the line's place in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    // A carriage return left at the end would hide the closing bracket from the check below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.size() < 3 || line.back() != ']') {
        error = "line " + std::to_string(number) + ": a subtree line is \"[name]\"";
        return NodePtr();
      }
      into.reset(new MaterialLibraryNode(true, false));
      // Drops the two brackets: "[Wood]" has 6 characters, so 4 are taken from index 1.
      into->value.name = ci::utf8_to_wide(line.substr(1, line.size() - 2));
      into->parent = root;
      root->children.push_back(into);
      continue;
    }
    std::istringstream row(line);
    NodePtr item(new MaterialLibraryNode(false, false));
    if (!TreeLibraryTraits<Material>::ReadCsvLine(item->value, row)) {
      error = "line " + std::to_string(number) + ": no material (a name and a positive value are needed)";
      return NodePtr();
    }
    item->parent = into;
    into->children.push_back(item);
  }
  if (root->children.empty()) {
    error = "no material";
    return NodePtr();
  }
  // Done after the last line, because a subtree fills up only after its header. Materials directly
  // under the root are passed over.
  for (const NodePtr& subtree : root->children)
    if (subtree->subtree && subtree->children.empty()) {
      error = "the subtree \"" + ci::wide_to_utf8(subtree->value.name) + "\" holds no material";
      return NodePtr();
    }
  return root;
}

bool make_default_material_library(const std::wstring& tablePath, const std::wstring& libraryPath,
                                   std::string* error) {
  std::string why;
  NodePtr rows;
  std::ifstream file(ci::wide_to_utf8(tablePath), std::ios::in | std::ios::binary);
  // A read failure replaces the parser's message and drops the rows; a table that was read but
  // refused keeps the parser's own.
  if (!file || !ci::read_text_stream(file, [&](std::istream& in) { rows = read_default_material_table(in, why); })) {
    why = "cannot read the table";
    rows.reset();
  }
  if (rows) {
    // Three empty image libraries are needed, since SaveImageLibrary writes no picture record with
    // fewer.
    MaterialLibrary library({std::make_shared<ci::image::ImageLibrary>(), std::make_shared<ci::image::ImageLibrary>(),
                             std::make_shared<ci::image::ImageLibrary>()});
    if (library.Model().SaveNode(libraryPath, kLibraryBinary, rows)) return true;
    why = "cannot write the library";
  }
  if (error) *error = why;
  return false;
}

namespace detail {

using material_node_twin =
    boost_132::detail::sp_counted_base_impl<MaterialLibraryNode*, boost::checked_deleter<MaterialLibraryNode>>;

// Empty on purpose: a call from another file makes the linker take this object file from a static
// library, and the registrations below with it.
void touch_material_library_exports() {}

}  // namespace detail

}  // namespace VexalmorinthapelWidgets

// The exported names are stored in archives to find the class again, so changing them would keep
// existing files from loading.
BOOST_CLASS_EXPORT_IMPLEMENT(VexalmorinthapelWidgets::MaterialLibraryNode)
BOOST_CLASS_EXPORT_GUID(VexalmorinthapelWidgets::detail::material_node_twin,
                        "__shared_ptr_vxm_vexal_tree_library_material_node")

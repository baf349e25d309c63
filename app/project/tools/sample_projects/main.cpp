// Draws the sample projects shipped in data/samples:
//   sample_projects <customMaterials.csv> <folder>
// Each is drawn as a user draws it (lines, areas filled with the default
// library's materials, the project's default conditions on the edges, the
// heat-flow direction and the adiabatic cut planes set), and saved as a text
// project file without results.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "app/editors/cyclic_rendering_data.h"
#include "app/main_window/settings_apply.h"
#include "app/project/project_data.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_stream.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/materials/material_editing.h"
#include "widgets/materials/material_library.h"

namespace {

using ci::heat_conduction_2d::Material;
using ci::heat_conduction_2d::testing::DrawnProject;
using P = ci::math::vec2<double>;
namespace hc = ci::heat_conduction_2d;

constexpr double mm = 1e-3;
// The ids of a new project's default conditions.
constexpr int kInternal = 0, kExternal = 2;

// The default library's materials by name.
class Library {
 public:
  explicit Library(const std::string& table) {
    std::ifstream file(table, std::ios::binary);
    std::string why;
    VexalmorinthapelWidgets::MaterialLibrary::NodePtr root;
    if (!file || !ci::read_text_stream(file, [&](std::istream& in) {
          root = VexalmorinthapelWidgets::read_default_material_table(in, why);
        }) || !root)
      throw std::runtime_error("cannot read " + table + ": " + why);
    Collect(root);
  }
  const Material& operator[](const std::wstring& name) const {
    auto it = materials_.find(name);
    if (it == materials_.end()) throw std::runtime_error("no material " + ci::wide_to_utf8(name));
    return it->second;
  }

 private:
  void Collect(const VexalmorinthapelWidgets::MaterialLibrary::NodePtr& node) {
    if (!node->subtree) materials_[node->value.name] = node->value;
    for (const auto& child : node->children) Collect(child);
  }
  std::map<std::wstring, Material> materials_;
};

// A project as File > New leaves it, drawn on.
struct Sample {
  boost::shared_ptr<Ombrelquasite::ProjectData> project = Make();
  DrawnProject drawing{project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary()};

  static boost::shared_ptr<Ombrelquasite::ProjectData> Make() {
    DrawnProject::Setup();
    // The samples keep no language, units, grid, snap or colours of their
    // own: opening one leaves the user's as they are.
    Ombrelquasite::Settings none;
    for (const char* group : Ombrelquasite::kProjectSettingsGroups) none.parameters.erase(group);
    auto p = boost::make_shared<Ombrelquasite::ProjectData>(std::vector<hc::ClimaticCountry>{}, none);
    p->Reset(true);
    p->PrepareTasks();
    return p;
  }
  void Polygon(const std::vector<P>& corners) const {
    for (std::size_t i = 0; i < corners.size(); ++i) drawing.Line(corners[i], corners[(i + 1) % corners.size()]);
  }
  void Rect(double x0, double y0, double x1, double y1) const { drawing.Rectangle(P(x0, y0), P(x1, y1)); }
  // Heat-flow direction buttons: 0 top to bottom, 1 bottom to top, 2 right
  // to left, 3 left to right; generated adiabatic strips across that flow.
  void Flow(int hint, bool generatedCutPlanes) const {
    drawing.Globals()->SetParameter("flow_direction_hint", hint);
    if (generatedCutPlanes) drawing.AdiabaticSides();
  }
  // The fill tool leaves points inside each area it fills.
  void Save(const std::string& path) const {
    drawing.Validate();
    auto areas = ci::heat_conduction_2d::testing::drawn_graph_of<hc::areas_graph_t>(drawing.graph->GetBranchHead(0, 0));
    for (auto* c : areas->cycles)
      if (c && !c->parent && c->containedPoints.empty()) ci::geometry::record_fill_contained_points(*c);
    project->SetModified(true);
    if (!project->Save(ci::utf8_to_wide(path), Ombrelquasite::kSaveText | Ombrelquasite::kSaveDropResults))
      throw std::runtime_error("cannot write " + path);
  }
};

// A vertical wall 1 m high, exterior on the left, interior on the right:
// 100 mm of expanded polystyrene outside 250 mm of fired clay masonry. The
// heat flows right to left, so the generated adiabatic strips close the
// cut planes below and above.
void plain_wall(const Library& lib, const std::string& path) {
  Sample s;
  s.Flow(2, true);
  s.Rect(0, 0, 0.10, 1.0);
  s.Rect(0.10, 0, 0.35, 1.0);
  s.drawing.Fill(P(0.05, 0.5), lib[L"Expanded polystyrene slab"]);
  s.drawing.Fill(P(0.2, 0.5), lib[L"Fired clay masonry"]);
  s.drawing.Boundary(P(0, 0), P(0, 1.0), kExternal);
  s.drawing.Boundary(P(0.35, 0), P(0.35, 1.0), kInternal);
  s.Save(path);
}

// The outside corner of two such walls in plan (100 mm EPS around 250 mm
// masonry), the exterior at the bottom left, the interior inside the
// corner; each wall reaches 1 m past the inner corner, where a drawn
// adiabatic area 20 mm wide closes its cut plane. Flow from the interior
// (top right) down and to the left.
void wall_corner(const Library& lib, const std::string& path) {
  Sample s;
  const double e = 0.10, t = 0.35, L = t + 1.0, a = 0.02;
  s.Flow(0, false);
  s.Polygon({P(0, 0), P(L, 0), P(L, e), P(e, e), P(e, L), P(0, L)});
  s.Polygon({P(e, e), P(L, e), P(L, t), P(t, t), P(t, L), P(e, L)});
  s.Rect(L, 0, L + a, t);
  s.Rect(0, L, t, L + a);
  s.drawing.Fill(P(e / 2, L / 2), lib[L"Expanded polystyrene slab"]);
  s.drawing.Fill(P((e + t) / 2, L / 2), lib[L"Fired clay masonry"]);
  const Material adiabatic = VexalmorinthapelWidgets::material_of_kind(hc::kMaterialAdiabatic, 0.05);
  s.drawing.Fill(P(L + a / 2, t / 2), adiabatic);
  s.drawing.Fill(P(t / 2, L + a / 2), adiabatic);
  s.drawing.Boundary(P(0, 0), P(L, 0), kExternal);
  s.drawing.Boundary(P(0, 0), P(0, L), kExternal);
  s.drawing.Boundary(P(t, t), P(L, t), kInternal);
  s.drawing.Boundary(P(t, t), P(t, L), kInternal);
  s.Save(path);
}

// A wall in plan, 2.3 m long, with a 300 x 300 mm reinforced concrete
// column in the middle of its 300 mm of hollow clay blocks, 80 mm of
// expanded polystyrene outside. Exterior below, interior above: the
// default heat-flow direction (top to bottom) puts the generated adiabatic
// strips on the cut planes at both ends.
void wall_with_column(const Library& lib, const std::string& path) {
  Sample s;
  const double e = 0.08, t = e + 0.30, W = 2.3, c0 = 1.0, c1 = 1.3;
  s.Flow(0, true);
  s.Rect(0, 0, W, e);
  s.Rect(0, e, c0, t);
  s.Rect(c0, e, c1, t);
  s.Rect(c1, e, W, t);
  s.drawing.Fill(P(W / 2, e / 2), lib[L"Expanded polystyrene slab"]);
  s.drawing.Fill(P(c0 / 2, (e + t) / 2), lib[L"Hollow clay blocks"]);
  s.drawing.Fill(P((c0 + c1) / 2, (e + t) / 2), lib[L"Reinforced concrete, 2 % steel"]);
  s.drawing.Fill(P((c1 + W) / 2, (e + t) / 2), lib[L"Hollow clay blocks"]);
  s.drawing.Boundary(P(0, 0), P(W, 0), kExternal);
  s.drawing.Boundary(P(0, t), P(W, t), kInternal);
  s.Save(path);
}

// A PVC window frame 70 mm deep and 80 mm high, exterior on the left: a
// body with three chambers, an exterior flange and an interior glazing bead
// above it, each with a chamber, EPDM gaskets either side of the glazing
// rebate. In place of the glazing the insulation panel of EN ISO 10077-2
// (24 mm thick, as the glazing, set 15 mm into the rebate and showing
// 190 mm above the frame). The heat flows right to left; the generated
// adiabatic strips close the frame's foot and the panel's far end.
void window_frame(const Library& lib, const std::string& path) {
  Sample s;
  auto rect = [&](double x0, double y0, double x1, double y1) { s.Rect(x0 * mm, y0 * mm, x1 * mm, y1 * mm); };
  auto at = [](double x, double y) { return P(x * mm, y * mm); };
  s.Flow(2, true);
  rect(0, 0, 70, 60);     // body
  rect(3, 3, 20, 57);     // its chambers
  rect(23, 3, 47, 57);
  rect(50, 3, 67, 57);
  rect(0, 60, 20, 80);    // exterior flange
  rect(3, 60, 17, 77);    // its chamber
  rect(50, 60, 70, 80);   // glazing bead
  rect(53, 60, 67, 77);   // its chamber
  rect(20, 60, 50, 65);   // rebate below the panel
  rect(20, 65, 23, 80);   // gaskets
  rect(47, 65, 50, 80);
  rect(23, 65, 47, 270);  // insulation panel
  const Material& pvc = lib[L"PVC, rigid"];
  const Material& epdm = lib[L"EPDM"];
  const Material cavity = VexalmorinthapelWidgets::material_of_kind(hc::kMaterialCavity, 0.05);
  Material panel = VexalmorinthapelWidgets::material_of_kind(hc::kMaterialInsulationPanel, 0.05);
  for (P p : {at(1.5, 30), at(1.5, 70), at(68.5, 70)}) s.drawing.Fill(p, pvc);
  for (P p : {at(11, 30), at(35, 30), at(58, 30), at(10, 70), at(60, 70), at(35, 62)}) s.drawing.Fill(p, cavity);
  s.drawing.Fill(at(21.5, 72), epdm);
  s.drawing.Fill(at(48.5, 72), epdm);
  s.drawing.Fill(at(35, 150), panel);
  // Exterior: the frame's face, the flange's top, the gasket and the panel.
  s.drawing.Boundary(at(0, 0), at(0, 80), kExternal);
  s.drawing.Boundary(at(0, 80), at(23, 80), kExternal);
  s.drawing.Boundary(at(23, 80), at(23, 270), kExternal);
  // Interior: the same on the right.
  s.drawing.Boundary(at(70, 0), at(70, 80), kInternal);
  s.drawing.Boundary(at(47, 80), at(70, 80), kInternal);
  s.drawing.Boundary(at(47, 80), at(47, 270), kInternal);
  s.Save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <customMaterials.csv> <folder>\n", argv[0]);
    return 2;
  }
  try {
    const Library lib(argv[1]);
    const std::string folder = argv[2];
    plain_wall(lib, folder + "/plain_wall.kdp");
    wall_corner(lib, folder + "/insulated_wall_corner.kdp");
    wall_with_column(lib, folder + "/wall_with_concrete_column.kdp");
    window_frame(lib, folder + "/window_frame.kdp");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}

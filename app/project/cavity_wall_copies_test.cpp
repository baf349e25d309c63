// Separate sections keep their own cut ends and strips wherever the others
// lie. A wall of two leaves with the air layer left undrawn, each leaf
// carrying one side's condition, was closed by one pair of generated strips
// spanning the whole drawing: merged with a copy of itself past its cut end
// it ran L2D 0 (the strips on the wrong sides, no material from the room to
// the outside) and answered True; face to face 233 mm or 5 m apart the
// space between the copies, up to 4.7 m deep, was closed into an air cavity
// (7.25 and 6.99 where twice one copy gives 5.58). The leaves of one wall
// are now closed together and each wall apart. Copies of generated
// sections placed in every direction, and partly inside each other's box,
// give twice one copy too.
//
// OMBREL_CAVITY_WALL_SEEDS=N runs N seeds of each generator instead of the
// few of a normal run (the longer run); OMBREL_CAVITY_WALL_SAVE=FOLDER keeps
// the wall met by the user there as cavity_wall.kdp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/project/testing/generated_sections.h"
#include "app/project/testing/merged_project.h"
#include "app/project/testing/section_properties.h"
#include "app/testing/temp_folder.h"

namespace Ombrelquasite {
// Named apart: these test files are compiled together.
namespace cavity_wall_copies {

using P = ci::math::vec2<double>;
using testing::GeneratedProject;
using testing::GeneratedSection;
using testing::SeededNumbers;
namespace detail = testing::section_properties_detail;
namespace gd = testing::generated_detail;
namespace hc = ci::heat_conduction_2d;

// A wall of two one-layer leaves with the air layer between them left
// undrawn, in the section's axes (mm): the inner leaf from x = 0, the room's
// condition on its face there, the outer leaf `gapMm` further, the
// outside's condition on its far face; the cut ends closed by the generated
// strips. Turned, mirrored and placed as a generated section is.
struct CavityWall {
  std::uint64_t seed = 0;
  int innerMm = 0, gapMm = 0, outerMm = 0, heightMm = 0;
  testing::GeneratedMaterial inner, outer;
  GeneratedSection place;  // its turn, mirror and offset; kind unused

  int DepthMm() const { return innerMm + gapMm + outerMm; }
  std::string Describe() const {
    std::ostringstream o;
    o << "seed " << seed << ": cavity wall " << innerMm << " mm/" << inner.conductivity << ", " << gapMm << " mm air, "
      << outerMm << " mm/" << outer.conductivity << ", " << heightMm << " mm long, turned " << place.quarterTurns * 90
      << (place.mirrored ? " mirrored" : "") << ", at (" << place.offsetXMm << ", " << place.offsetYMm << ") mm";
    return o.str();
  }
};

CavityWall cavity_wall(std::uint64_t seed) {
  SeededNumbers r(seed ^ 0x5C0FFEE5EEDull);
  CavityWall w;
  w.seed = seed;
  const auto& materials = testing::generated_wall_materials();
  w.innerMm = r.Between(40, 250);
  w.gapMm = r.Between(10, 120);
  w.outerMm = r.Between(40, 250);
  w.heightMm = r.Between(300, 2000);
  w.inner = r.Pick(materials);
  w.outer = r.Pick(materials);
  w.place.seed = seed;
  w.place.quarterTurns = r.Between(0, 3);
  w.place.mirrored = r.Chance(0.3);
  if (r.Chance(0.5)) {
    w.place.offsetXMm = r.Between(-2000, 2000);
    w.place.offsetYMm = r.Between(-2000, 2000);
  }
  return w;
}

void draw_cavity_wall(const CavityWall& w, const hc::testing::DrawnProject& p) {
  p.Globals()->SetParameter("flow_direction_hint", w.place.FlowHint());
  p.AdiabaticSides();
  const gd::Pen pen{w.place, p};
  const int a = w.innerMm, b = a + w.gapMm, d = w.DepthMm(), h = w.heightMm;
  pen.Rect(0, 0, a, h);
  pen.Rect(b, 0, d, h);
  pen.Fill(a / 2.0, h / 2.0, gd::wall_material(w.inner));
  pen.Fill((b + d) / 2.0, h / 2.0, gd::wall_material(w.outer));
  pen.Boundary(0, 0, 0, h, gd::kInternal);
  pen.Boundary(d, 0, d, h, gd::kExternal);
  p.Validate();
}

// A section saved to a file, to be opened and merged with a copy of itself.
struct Saved {
  std::string name;
  std::filesystem::path file;
};

Saved save_cavity_wall(const CavityWall& w, const std::filesystem::path& dir) {
  const auto project = GeneratedProject::Make();
  hc::testing::DrawnProject drawing(project->GetSimulationContext(), project->GetValidatorGraph(),
                                    project->GetImageLibrary());
  drawing.Quality("low");
  draw_cavity_wall(w, drawing);
  Saved s{w.Describe(), dir / ("cavity_wall_" + std::to_string(w.seed) + ".kdp")};
  EXPECT_TRUE(project->Save(s.file.wstring(), kSaveText | kSaveDropResults));
  return s;
}

Saved save_generated(std::uint64_t seed, const std::filesystem::path& dir) {
  const GeneratedSection g = testing::generate_section(seed);
  GeneratedProject p(g, testing::section_quality(g));
  Saved s{g.Describe(), dir / ("section_" + std::to_string(seed) + ".kdp")};
  EXPECT_TRUE(p.project->Save(s.file.wstring(), kSaveText | kSaveDropResults));
  return s;
}

boost::shared_ptr<ProjectData> opened(const std::filesystem::path& file) {
  auto p = GeneratedProject::Make();
  EXPECT_TRUE(testing::load_file(file.wstring(), p)) << file;
  return p;
}

// A run's L2D and the cavities the run found in undrawn space.
struct Figures {
  bool succeeded = false;
  std::string reason;
  double l2d = NAN;
  int cavities = 0;
};

Figures run(const ProjectData& project) {
  Figures f;
  const testing::RunAnswer a = testing::run_section(project);
  f.succeeded = a.succeeded;
  f.reason = a.reason;
  f.l2d = a.l2d;
  const auto boundary = hc::testing::drawn_graph_of<hc::boundary_graph_t>(
      project.GetValidatorGraph()->GetBranchOutputHead(0, 0, 0));
  for (const auto* c : boundary->cycles) f.cavities += c && !c->parent && c->type == hc::kMaterialCavity;
  return f;
}

// Where a copy goes, from the section's box (size w x h, m) and the gap
// (m): its offset. Face to face and along lie on the box's axes; beside,
// off both.
struct Placement {
  const char* name;
  std::function<P(const P& size, double gap)> offset;
};
const std::vector<Placement>& placements() {
  static const std::vector<Placement> list = {
      {"right", [](const P& s, double g) { return P(s.x + g, 0); }},
      {"left", [](const P& s, double g) { return P(-s.x - g, 0); }},
      {"above", [](const P& s, double g) { return P(0, s.y + g); }},
      {"below", [](const P& s, double g) { return P(0, -s.y - g); }},
      {"beside, up and right", [](const P& s, double g) { return P(s.x + g, 0.5 * s.y); }},
      {"beside, down and left", [](const P& s, double g) { return P(-0.5 * s.x, -s.y - g); }},
  };
  return list;
}

// Merges a copy of the saved section at each placement and gap into a
// fresh opening of it: twice one copy's L2D within 0.1 %, and no cavity
// beyond each copy's own. Answers the cases that did not hold.
int check_copies(const Saved& s, SeededNumbers& r, const std::vector<Placement>& where) {
  SCOPED_TRACE(s.name);
  const Figures one = run(*opened(s.file));
  EXPECT_TRUE(one.succeeded) << one.reason;
  if (!(one.l2d > 0)) {
    ADD_FAILURE() << "one copy: L2D " << one.l2d;
    return 1;
  }
  int wrong = 0;
  for (const Placement& at : where) {
    // Some millimetres to some metres apart.
    const double gap = r.Chance(0.5) ? r.Between(5, 400) * 1e-3 : r.Between(400, 5000) * 1e-3;
    SCOPED_TRACE(::testing::Message() << at.name << ", " << gap * 1e3 << " mm apart");
    const auto project = opened(s.file);
    const auto [mn, mx] = detail::drawing_box(*project);
    const P by = at.offset(mx - mn, gap);
    std::string why;
    if (!testing::merge_into(project, s.file, detail::moved(by.x, by.y), &why)) {
      ADD_FAILURE() << "not merged: " << why;
      ++wrong;
      continue;
    }
    const Figures two = run(*project);
    const bool right = two.succeeded && std::fabs(two.l2d - 2 * one.l2d) <= 1e-3 * 2 * one.l2d &&
                       two.cavities == 2 * one.cavities;
    EXPECT_TRUE(two.succeeded) << two.reason;
    EXPECT_NEAR(two.l2d, 2 * one.l2d, 1e-3 * 2 * one.l2d) << "one copy " << one.l2d;
    EXPECT_EQ(two.cavities, 2 * one.cavities) << "the space between the copies closed into a cavity";
    wrong += !right;
  }
  return wrong;
}

std::uint64_t seeds_to_run(std::uint64_t normal) {
  const char* v = std::getenv("OMBREL_CAVITY_WALL_SEEDS");
  return v && std::atoll(v) > 0 ? static_cast<std::uint64_t>(std::atoll(v)) : normal;
}

// The wall the copies were met on: leaves 62.3 mm of lambda 1.25 and
// 164.9 mm of lambda 2.3, 39.5 mm apart, 1322.4 mm long. Alone, the air
// between the leaves is a cavity closed by the strips; merged with a copy
// past its cut end (338 mm beyond), or face to face 233 mm or 5 m away,
// the copies give twice one.
TEST(CavityWallCopies, WallMetByTheUserGivesTwiceOneCopy) {
  const testing::TempFolder dir;
  const auto project = GeneratedProject::Make();
  {
    hc::testing::DrawnProject p(project->GetSimulationContext(), project->GetValidatorGraph(),
                                project->GetImageLibrary());
    p.Quality("low");
    p.Globals()->SetParameter("flow_direction_hint", 3);
    p.AdiabaticSides();
    p.Rectangle(P(0, 0), P(0.0623, 1.3224));
    p.Rectangle(P(0.1018, 0), P(0.2667, 1.3224));
    p.Fill(P(0.03, 0.6), hc::testing::drawn_material(1.25, L"Inner leaf"));
    p.Fill(P(0.2, 0.6), hc::testing::drawn_material(2.3, L"Outer leaf"));
    p.Boundary(P(0, 0), P(0, 1.3224), gd::kInternal);
    p.Boundary(P(0.2667, 0), P(0.2667, 1.3224), gd::kExternal);
    p.Validate();
  }
  const std::filesystem::path file = dir.path() / "cavity_wall.kdp";
  ASSERT_TRUE(project->Save(file.wstring(), kSaveText | kSaveDropResults));
  // OMBREL_CAVITY_WALL_SAVE=FOLDER keeps a copy, to be opened in the window.
  if (const char* keep = std::getenv("OMBREL_CAVITY_WALL_SAVE"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  const Figures one = run(*opened(file));
  ASSERT_TRUE(one.succeeded) << one.reason;
  EXPECT_EQ(one.cavities, 1) << "the undrawn air layer is the wall's cavity";
  // The leaves in series with a cavity between them: below the leaves alone.
  const double leaves = 1.3224 / (0.13 + 0.0623 / 1.25 + 0.1649 / 2.3 + 0.04);
  EXPECT_GT(one.l2d, 0.5 * leaves);
  EXPECT_LT(one.l2d, leaves);
  struct Case {
    const char* what;
    P by;
  } cases[] = {{"along, past its cut end", P(0, 1.3224 + 0.338)},
               {"face to face, 233 mm", P(0.2667 + 0.233, 0)},
               {"face to face, 5 m", P(0.2667 + 5, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto two = opened(file);
    std::string why;
    ASSERT_TRUE(testing::merge_into(two, file, detail::moved(c.by.x, c.by.y), &why)) << why;
    const Figures f = run(*two);
    ASSERT_TRUE(f.succeeded) << f.reason;
    EXPECT_NEAR(f.l2d, 2 * one.l2d, 1e-3 * 2 * one.l2d);
    EXPECT_EQ(f.cavities, 2);
  }
}

// Two leaves with the room's condition all round one and the outside's all
// round the other, nothing between them: no material joins the sides, and
// the run says so instead of showing L2D 0.
TEST(CavityWallCopies, RunWhereNoMaterialJoinsTheSidesSaysSo) {
  const auto project = GeneratedProject::Make();
  hc::testing::DrawnProject p(project->GetSimulationContext(), project->GetValidatorGraph(),
                              project->GetImageLibrary());
  p.Quality("low");
  p.Globals()->SetParameter("flow_direction_hint", 3);
  p.Rectangle(P(0, 0), P(0.1, 1));
  p.Rectangle(P(0.15, 0), P(0.3, 1));
  p.Fill(P(0.05, 0.5), hc::testing::drawn_material(1.0, L"Inner leaf"));
  p.Fill(P(0.2, 0.5), hc::testing::drawn_material(2.0, L"Outer leaf"));
  for (const auto& [x0, x1, id] : {std::tuple(0.0, 0.1, gd::kInternal), std::tuple(0.15, 0.3, gd::kExternal)}) {
    p.Boundary(P(x0, 0), P(x1, 0), id);
    p.Boundary(P(x1, 0), P(x1, 1), id);
    p.Boundary(P(x1, 1), P(x0, 1), id);
    p.Boundary(P(x0, 1), P(x0, 0), id);
  }
  p.Validate();
  const Figures f = run(*project);
  EXPECT_FALSE(f.succeeded);
  EXPECT_TRUE(std::isnan(f.l2d));
  EXPECT_EQ(f.reason.rfind("No heat flows through the section: no material joins the edges of ", 0), 0u) << f.reason;
}

// Seeded: generated cavity walls and generated sections of every kind, each
// merged with a copy of itself apart in every direction, give twice one
// copy and no cavity between the copies.
TEST(CavityWallCopies, CopiesApartInEveryDirectionGiveTwiceOneCopy) {
  const testing::TempFolder dir;
  const std::uint64_t count = seeds_to_run(3);
  int drawings = 0, wrong = 0;
  for (std::uint64_t seed = 1; seed <= count; ++seed) {
    SeededNumbers r(seed);
    // Two placements a wall in a normal run, each of them in the longer.
    std::vector<Placement> where;
    for (const Placement& p : placements())
      if (count > 3 || r.Chance(0.34)) where.push_back(p);
    if (where.empty()) where.push_back(placements()[seed % placements().size()]);
    drawings += static_cast<int>(where.size());
    wrong += check_copies(save_cavity_wall(cavity_wall(seed), dir.path()), r, where);
  }
  for (std::uint64_t seed = 1, tried = 0; tried < count; ++seed) {
    const GeneratedSection g = testing::generate_section(seed);
    // Frames are copied in their own tests. A cut end drawn without its
    // adiabatic area is closed by the generated strips, in each copy.
    if (g.kind == testing::SectionKind::kFrameWithCavities) continue;
    ++tried;
    SeededNumbers r(seed * 7 + 1);
    std::vector<Placement> where = {placements()[r.Between(0, 3)], placements()[r.Between(4, 5)]};
    // An L corner's copy in its open corner, partly inside its box: the
    // copy's outer faces a gap from the corner's inner faces.
    if (g.kind == testing::SectionKind::kLJunction)
      where.push_back({"partly inside its box, in the open corner", [g](const P&, double gap) {
                         const double t = g.layers[0].mm + g.layers[1].mm + std::min(gap, 0.1) * 1e3;
                         return g.At(t, t) - g.At(0, 0);
                       }});
    drawings += static_cast<int>(where.size());
    wrong += check_copies(save_generated(seed, dir.path()), r, where);
  }
  std::printf("%d drawings of two copies, %d wrong\n", drawings, wrong);
}

}  // namespace cavity_wall_copies
}  // namespace Ombrelquasite

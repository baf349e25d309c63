// A merge keeps separate sections separate and a joint a joint. An L corner
// (one 141 mm layer, one cut end left to the automatic condition) merged
// with a copy that does not touch it had the space between the copies
// closed into a cavity bridging them, and only the first copy got its
// generated strips: +45 % with the copy 101 mm above, +31 % 5 m above,
// +92 % 101 mm to the right; the warning about the automatic condition
// counted one copy's edges. The L corner's faces give no one axis of flow,
// which was taken for a section that cannot stand alone. Two plain walls
// merged face to face along the flow kept the outdoor air on the joint
// between them and gave one wall's L2D instead of the series R-sum's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window/unassigned_boundaries.h"
#include "app/project/testing/generated_sections.h"
#include "app/project/testing/merged_project.h"
#include "app/project/testing/sample_project.h"
#include "app/project/testing/section_properties.h"
#include "app/testing/temp_folder.h"
#include "engine/geometry/drawing_tolerance.h"

namespace Ombrelquasite {
// Named apart: these test files are compiled together.
namespace merged_copies {

using P = ci::math::vec2<double>;
using testing::GeneratedProject;
using testing::GeneratedSection;
using testing::SectionKind;
namespace detail = testing::section_properties_detail;

std::filesystem::path plain_wall() { return std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/plain_wall.kdp"; }
std::filesystem::path l_corner() {
  return std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata/l_corner_automatic_cut_end.kdn";
}

// What a run of the project shows: L2D and the edges the automatic
// condition takes (the warning's count and length).
struct Figures {
  double l2d = NAN;
  int automaticEdges = 0;
  double automaticLength = 0.0;
  bool cavity = false;  // a cavity area the drawing does not have
};

Figures run(const ProjectData& project) {
  Figures r;
  const testing::RunAnswer a = testing::run_section(project);
  EXPECT_TRUE(a.succeeded) << a.reason;
  r.l2d = a.l2d;
  for (const UnassignedTakeover& t : unassigned_boundaries(*project.GetValidatorGraph(), 0, 0, 0).takeovers) {
    r.automaticEdges += t.edges;
    r.automaticLength += t.length;
  }
  const auto boundary = ci::heat_conduction_2d::testing::drawn_graph_of<ci::heat_conduction_2d::boundary_graph_t>(
      project.GetValidatorGraph()->GetBranchOutputHead(0, 0, 0));
  for (const auto* c : boundary->cycles)
    r.cavity = r.cavity || (c && !c->parent && c->type == ci::heat_conduction_2d::kMaterialCavity);
  return r;
}

// A project file of a section, and a project it opens into.
struct Section {
  std::string name;
  std::function<boost::shared_ptr<ProjectData>()> open;
  std::filesystem::path file;
};

boost::shared_ptr<ProjectData> opened(const std::filesystem::path& file) {
  auto p = GeneratedProject::Make();
  EXPECT_TRUE(testing::load_file(file.wstring(), p)) << file;
  return p;
}

// The first generated section of the kind, drawn and saved into `dir`.
Section generated(SectionKind kind, const std::filesystem::path& dir) {
  std::uint64_t seed = 1;
  while (testing::generate_section(seed).kind != kind) ++seed;
  const GeneratedSection s = testing::generate_section(seed);
  Section out{testing::section_kind_name(kind), nullptr, dir / (std::to_string(seed) + ".kdp")};
  {
    GeneratedProject g(s, testing::section_quality(s));
    EXPECT_TRUE(g.project->Save(out.file.wstring(), kSaveText | kSaveDropResults));
  }
  out.name += " (" + s.Describe() + ")";
  out.open = [file = out.file] { return opened(file); };
  return out;
}

// Where the copy goes, from the section's box: its offset.
struct Placement {
  const char* name;
  std::function<P(const P& size)> offset;
};

// Two copies that nothing joins: twice one copy's L2D, no cavity between
// them, and the automatic condition on twice the edges.
TEST(MergedCopies, ApartGiveTwiceOneCopy) {
  const testing::TempFolder dir;
  const std::vector<Section> sections = {
      {"L corner with a cut end left to the automatic condition", [] { return opened(l_corner()); }, l_corner()},
      {"plain wall", [] { return opened(plain_wall()); }, plain_wall()},
      generated(SectionKind::kTJunction, dir.path()),
      generated(SectionKind::kSlabThroughInsulation, dir.path()),
      generated(SectionKind::kLJunction, dir.path()),
  };
  const std::vector<Placement> placements = {
      {"101 mm above", [](const P& size) { return P(0, size.y + 0.101); }},
      {"5 m above", [](const P&) { return P(0, 5); }},
      {"101 mm to the right", [](const P& size) { return P(size.x + 0.101, 0); }},
      {"5 m to the left", [](const P& size) { return P(-size.x - 5, 0); }},
  };
  for (const Section& s : sections) {
    SCOPED_TRACE(s.name);
    const Figures one = run(*s.open());
    ASSERT_GT(one.l2d, 0);
    EXPECT_FALSE(one.cavity);
    for (const Placement& at : placements) {
      SCOPED_TRACE(at.name);
      const auto project = s.open();
      const auto [mn, mx] = detail::drawing_box(*project);
      const P by = at.offset(mx - mn);
      ASSERT_TRUE(testing::merge_into(project, s.file, detail::moved(by.x, by.y)));
      const Figures two = run(*project);
      EXPECT_NEAR(two.l2d, 2 * one.l2d, 1e-3 * 2 * one.l2d) << "one copy " << one.l2d;
      EXPECT_FALSE(two.cavity) << "the space between the copies closed into a cavity";
      EXPECT_EQ(two.automaticEdges, 2 * one.automaticEdges);
      EXPECT_NEAR(two.automaticLength, 2 * one.automaticLength, 1e-6);
    }
  }
}

// Copies merged as far apart as the mesh resolves each as alone give twice
// one copy (an L corner 1e3 m apart gave 0.04 % more, 1e5 m apart 4 %);
// farther, the merge is refused with its reason and the section keeps its
// figure.
TEST(MergedCopies, FarApartGiveTwiceOneCopyOrAreRefused) {
  const auto corner = [] { return opened(l_corner()); };
  const double one = run(*corner()).l2d;
  ASSERT_GT(one, 0);
  const auto [mn, mx] = detail::drawing_box(*corner());
  const P size = mx - mn;
  const double limit = ci::geometry::kWidestSpread * std::hypot(size.x, size.y);
  for (const double apart : {0.95 * limit, 1.05 * limit, 1e5}) {
    SCOPED_TRACE(apart);
    const auto project = corner();
    std::string why;
    // Above: the box grows by the move alone.
    const double dy = std::round(std::sqrt(apart * apart - size.x * size.x) - size.y);
    const bool merged = testing::merge_into(project, l_corner(), detail::moved(0, dy), &why);
    EXPECT_EQ(merged, apart < limit) << why;
    if (!merged)
      EXPECT_EQ(why.rfind("its sections would lie too far apart: the drawing would span ", 0), 0u) << why;
    EXPECT_NEAR(run(*project).l2d, (merged ? 2 : 1) * one, 1e-4 * one);
  }
}

// A file whose sections lie wider apart than that (saved by an earlier
// version) opens as it was, and its run says why it gives no figures.
TEST(MergedCopies, RunOfAFileOfFarCopiesSaysWhy) {
  const auto project = opened(std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata/l_corner_far_copies.kdn");
  const testing::RunAnswer a = testing::run_section(*project);
  EXPECT_FALSE(a.succeeded);
  EXPECT_EQ(a.reason.rfind("The sections of the drawing lie too far apart: it spans 1001.", 0), 0u) << a.reason;
}

// The plain wall's interior face (condition 0) and exterior face
// (condition 2), as x.
std::pair<double, double> face_xs(const ProjectData& project) {
  const auto boundary = ci::heat_conduction_2d::testing::drawn_graph_of<ci::heat_conduction_2d::boundary_graph_t>(
      project.GetValidatorGraph()->GetBranchOutputHead(0, 0, 0));
  double interiorX = 0, exteriorX = 0;
  for (const auto* a : boundary->arches) {
    if (a->boundaryID == 0 && a->v1.x == a->v2.x) interiorX = a->v1.x;
    if (a->boundaryID == 2 && a->v1.x == a->v2.x) exteriorX = a->v1.x;
  }
  return {interiorX, exteriorX};
}

// The plain wall (100 mm EPS and 250 mm fired clay between Rsi 0.13 and
// Rse 0.04, 1 m high) and a copy whose interior face lies on its exterior
// face: one wall twice as thick, the joint between two materials carrying
// no condition. Past the strips' clearance they are two walls side by
// side.
TEST(MergedCopies, FaceToFaceAlongTheFlowAreInSeries) {
  constexpr double kRsi = 0.13, kRse = 0.04, kEps = 0.044000000000000004, kFiredClay = 0.5255290088145661;
  const double layers = 0.10 / kEps + 0.25 / kFiredClay;
  const double series = 1.0 / (kRsi + 2 * layers + kRse);  // 0.17646 W/mK
  const double one = 1.0 / (kRsi + layers + kRse);         // 0.342649 W/mK
  const testing::Sample wall(plain_wall());
  // The wall's depth runs from its interior face to its exterior one.
  const auto [mn, mx] = detail::drawing_box(*wall.project);
  ASSERT_NEAR(mx.x - mn.x, 0.35, 1e-9);
  struct Case {
    const char* name;
    double gap, l2d;
  };
  for (const Case& c : {Case{"face to face", 0.0, series}, Case{"3.5 mm apart", 0.0035, 2 * one}}) {
    SCOPED_TRACE(c.name);
    const testing::Sample s(plain_wall());
    // The exterior face lies on the right or the left: the copy goes on
    // the side the exterior conditions are.
    const auto [interiorX, exteriorX] = face_xs(*s.project);
    ASSERT_NEAR(std::fabs(exteriorX - interiorX), 0.35, 1e-9);
    const double dx = (exteriorX - interiorX) + (exteriorX > interiorX ? c.gap : -c.gap);
    ASSERT_TRUE(testing::merge_into(s.project, plain_wall(), detail::moved(dx, 0)));
    const Figures r = run(*s.project);
    EXPECT_NEAR(r.l2d, c.l2d, 1e-3 * c.l2d);
    EXPECT_EQ(r.automaticEdges, 0);
  }
}

// Two plain walls a gap apart, face to face along the flow or stacked past
// a cut end: every stage must agree on whether they touch. Up to the
// welding length they are one wall (in series face to face, twice one copy
// along the cut end); from the strips' clearance on, two walls side by
// side; between, neither: the merge is refused with the gap and its place
// before anything changes, face to face as past the cut end. Gaps the
// boundary stage joined but the planar graph kept apart gave the series
// figure for two walls, cut ends between the node and the line weld up to
// three times the L2D, and face to face 0.1-3 mm ran as two walls where
// 63-80 um were refused for a cut end "less than 3 mm" away.
TEST(MergedCopies, CopiesAGapApartTouchOnlyWhereTheyWeld) {
  constexpr double kRsi = 0.13, kRse = 0.04, kEps = 0.044000000000000004, kFiredClay = 0.5255290088145661;
  const double layers = 0.10 / kEps + 0.25 / kFiredClay;
  const double series = 1.0 / (kRsi + 2 * layers + kRse);
  const double one = 1.0 / (kRsi + layers + kRse);
  const testing::Sample wall(plain_wall());
  const auto [mn, mx] = detail::drawing_box(*wall.project);
  const auto [interiorX, exteriorX] = face_xs(*wall.project);
  const double outward = exteriorX > interiorX ? 1 : -1;
  for (const double gap : {0.0, 10e-6, 20e-6, 30e-6, 40e-6, 50e-6, 62e-6, 63e-6, 80e-6, 100e-6, 101e-6, 1e-3, 2.9e-3,
                           3e-3, 3.1e-3}) {
    SCOPED_TRACE("gap " + std::to_string(gap * 1e6) + " um");
    const bool welded = gap <= ci::geometry::kWeldingLength;
    const bool neither = !welded && gap < ci::geometry::kStripClearance;
    struct Join {
      const char* name;
      P by;
      double touching;
    };
    for (const Join& j : {Join{"face to face", P(exteriorX - interiorX + outward * gap, 0), series},
                          Join{"past the cut end", P(0, mx.y - mn.y + gap), 2 * one}}) {
      SCOPED_TRACE(j.name);
      const testing::Sample s(plain_wall());
      std::string why;
      const bool merged = testing::merge_into(s.project, plain_wall(), detail::moved(j.by.x, j.by.y), &why);
      const testing::RunAnswer a = testing::run_section(*s.project);
      ASSERT_TRUE(a.succeeded) << a.reason;
      if (neither) {
        EXPECT_FALSE(merged);
        char apart[32];
        std::snprintf(apart, sizeof apart, "%.3f mm apart", gap * 1e3);
        EXPECT_NE(why.find(apart), std::string::npos) << why;
        EXPECT_NEAR(a.l2d, one, 1e-3 * one) << "the refused merge changed the drawing";
        continue;
      }
      ASSERT_TRUE(merged) << why;
      const double expected = welded ? j.touching : 2 * one;
      EXPECT_NEAR(a.l2d, expected, 1e-3 * expected);
    }
  }
}

// A five-layer wall (two 25 mm layers between 300 mm ones, the flow along
// y) and a copy past its cut end: the planar graph's line weld projected
// the copy's 300 mm cut-end line onto a 25 mm one turned by the gap, moving
// the wall's corner 0.2 mm, and the faces there lost their conditions
// (three times twice one copy at 10-34 um).
TEST(MergedCopies, CopyPastACutEndWeldsWhole) {
  const testing::TempFolder dir;
  const GeneratedSection g = testing::generate_section(1172);
  const std::filesystem::path file = dir.path() / "wall.kdp";
  {
    GeneratedProject p(g, testing::section_quality(g));
    ASSERT_TRUE(p.project->Save(file.wstring(), kSaveText | kSaveDropResults));
  }
  const testing::RunAnswer one = testing::run_section(*opened(file));
  ASSERT_TRUE(one.succeeded) << one.reason;
  for (const double gap : {0.0, 10e-6, 17e-6, 26e-6, 34e-6, 40e-6, 62e-6}) {
    for (const double side : {1.0, -1.0}) {
      SCOPED_TRACE("gap " + std::to_string(gap * 1e6) + " um, side " + std::to_string(side));
      const auto project = opened(file);
      const auto [mn, mx] = detail::drawing_box(*project);
      ASSERT_NEAR(mx.x - mn.x, 0.4, 1e-9) << "the wall's cut ends are no longer across x";
      ASSERT_TRUE(testing::merge_into(project, file, detail::moved(side * (mx.x - mn.x + gap), 0)));
      const Figures two = run(*project);
      EXPECT_NEAR(two.l2d, 2 * one.l2d, 1e-3 * 2 * one.l2d);
      EXPECT_EQ(two.automaticEdges, 0);
    }
  }
}

}  // namespace merged_copies
}  // namespace Ombrelquasite

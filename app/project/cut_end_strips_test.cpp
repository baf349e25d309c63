// Sections whose cut ends the generated adiabatic strips close, every
// interior and exterior face carrying the user's condition: L corners (legs
// equal and short, a concrete column over the corner or none), T junctions
// and slabs reaching into the room, each at a quarter turn and perhaps
// mirrored, with a copy partly inside its box or alone, the shared
// generator's sections with a cut end drawn open, and walls laid face to
// face, aligned or moved along their joint, two or three in a staircase.
// Held to:
// - every cut end closed and none of the user's faces covered: no outline
//   edge takes the automatic condition, and the exterior condition covers
//   the drawn exterior faces, no more and no less;
// - L2D within 0.1 % of the same drawing with every cut end closed by an
//   adiabatic area drawn in the test (an L corner's second wall, a
//   partition's or a slab's end took the room's condition: up to 7.7 times
//   the figure);
// - the figure of the drawing made fresh and run once (within 0.01 %)
//   after a seeded history of moves, quarter turns, mirrors, scales and
//   back, heat-flow buttons, runs between, invalidations, and a save and
//   reopen (walls moved along their joint gave 66 % more once the first
//   run had taken the conditions off the faces in the plane of the cut);
// - with the copy, the sum of each alone within 0.1 %.
// OMBREL_CUT_END_SEEDS=N runs N seeds of each family (the longer run),
// OMBREL_CUT_END_SEED=K the seed K alone;
// OMBREL_CUT_END_SAVE=FOLDER keeps the junctions drawn and their copies
// partly inside the box there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/project/testing/merged_project.h"
#include "app/project/testing/section_properties.h"
#include "app/testing/temp_folder.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
namespace hc = ci::heat_conduction_2d;
using section_properties_detail::moved;
using section_properties_detail::scaled;
using section_properties_detail::turned;
using section_properties_detail::variant;

// The seeds a test runs: 1 to `ci`, else as the environment asks.
struct Seeds {
  std::uint64_t first = 1, last = 1;
  unsigned long long Count() const { return last - first + 1; }
};
Seeds seeds_to_run(std::uint64_t ci) {
  if (const char* v = std::getenv("OMBREL_CUT_END_SEED")) {
    const std::uint64_t one = std::max<std::uint64_t>(1, std::strtoull(v, nullptr, 10));
    return {one, one};
  }
  if (const char* v = std::getenv("OMBREL_CUT_END_SEEDS"))
    return {1, std::max<std::uint64_t>(1, std::strtoull(v, nullptr, 10))};
  return {1, ci};
}

// A junction whose cut ends the generated strips are to close (`open`), or
// the same with every cut end closed by a drawn adiabatic area.
GeneratedSection junction(std::uint64_t seed, bool open) {
  SeededNumbers r(seed * 0x9E37ull + 0xC07E);
  GeneratedSection s;
  s.seed = seed;
  const int family = static_cast<int>(seed % 4);
  s.kind = family < 2 ? SectionKind::kLJunction : family == 2 ? SectionKind::kTJunction : SectionKind::kSlabThroughInsulation;
  const auto& materials = generated_wall_materials();
  auto layer = [&](int lo, int hi) { return GeneratedLayer{r.Between(lo, hi), r.Pick(materials)}; };
  switch (s.kind) {
    case SectionKind::kLJunction:
      s.layers = {layer(30, 250), layer(30, 250)};
      s.reachMm = r.Between(300, 1500);
      s.otherReachMm = r.Chance(0.5) ? r.Between(300, 2000) : 0;
      if (family == 1) s.otherReachMm = r.Between(200, 600);
      break;
    case SectionKind::kTJunction:
      s.layers = {layer(50, 250), layer(30, 200)};
      s.heightMm = r.Between(1000, 2500);
      s.partMm = r.Between(80, 300);
      s.reachMm = r.Between(300, 1200);
      break;
    default:
      s.layers = {layer(100, 300), {r.Between(50, 200), {L"Expanded polystyrene", 0.035}}, layer(10, 30)};
      s.heightMm = r.Between(1500, 3000);
      s.partMm = r.Between(150, 300);
      s.lowMm = r.Between(300, s.heightMm - s.partMm - 300);
      s.reachMm = r.Between(300, 1500);
      break;
  }
  s.quarterTurns = r.Between(0, 3);
  s.mirrored = r.Chance(0.3);
  s.offsetXMm = r.Between(-2000, 2000);
  s.offsetYMm = r.Between(-2000, 2000);
  s.openCutEnd = open;
  s.endsDrawn = !open;
  // Every other pair of L corners has a concrete column drawn over its
  // corner.
  s.column = s.kind == SectionKind::kLJunction && (seed / 4) % 2 == 1;
  return s;
}

// Whether a generated strip of the run lies along a face that carries a
// condition in the run's boundary graph; the first such face.
std::string strip_over_assigned_face(const ProjectData& project) {
  const auto& g = *project.GetValidatorGraph();
  const auto stage = boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(g.GetAutoAdiabaticValidator(0));
  const auto boundary = hc::testing::drawn_graph_of<hc::boundary_graph_t>(g.GetBranchOutputHead(0, 0, 0));
  if (!stage || !boundary) return "no stage";
  const auto seeds = stage->GetSeeds();
  for (auto* cycle : boundary->cycles) {
    if (!cycle || cycle->parent || !ci::geometry::is_generated_strip(*cycle, seeds)) continue;
    for (const auto* arch : cycle->path) {
      auto it = boundary->archAdjacencyMap.find(arch->index);
      if (it == boundary->archAdjacencyMap.end() || !it->second) continue;
      for (const auto& [other, otherArch] : it->second->pairs)
        if (other != cycle && otherArch && otherArch->boundaryID != -1) {
          std::ostringstream o;
          o << "(" << arch->v1.x << ", " << arch->v1.y << ")-(" << arch->v2.x << ", " << arch->v2.y << ") carries "
            << otherArch->boundaryID;
          return o.str();
        }
    }
  }
  return {};
}

// The exterior condition's length in a run.
double exterior_length(const RunAnswer& a) {
  const auto it = a.conditions.find(generated_detail::kExternal);
  return it == a.conditions.end() ? 0.0 : it->second;
}

// A project being changed step by step: a save and reopen replaces it.
struct Drawing {
  boost::shared_ptr<ProjectData> project;
  void Transform(const ci::ParameterMap& t) const { ci::transformation_descriptor(project, 0, t, {}); }
};

// A seeded history: transformations that leave the drawing where the same
// transformations alone leave it (applied to `fresh` as well), with runs,
// heat-flow buttons, invalidations and a save and reopen between them.
void random_history(std::uint64_t seed, Drawing& d, Drawing& fresh, std::string& said) {
  SeededNumbers r(seed * 977 + 5);
  std::ostringstream o;
  const TempFolder dir;
  const int steps = r.Between(4, 8);
  for (int i = 0; i < steps; ++i) {
    const int kind = r.Between(0, 7);
    auto both = [&](const ci::ParameterMap& t) {
      d.Transform(t);
      fresh.Transform(t);
    };
    switch (kind) {
      case 0: {
        const double dx = r.Between(-1000, 1000) / 1000.0, dy = r.Between(-1000, 1000) / 1000.0;
        both(moved(dx, dy));
        o << " moved (" << dx << ", " << dy << ");";
        break;
      }
      case 1: {
        const int q = r.Between(1, 3);
        both(turned(90.0 * q));
        o << " turned " << 90 * q << ";";
        break;
      }
      case 2: {
        const bool h = r.Chance(0.5);
        both(variant(h ? "__h_mirror__" : "__v_mirror__"));
        o << (h ? " mirrored h;" : " mirrored v;");
        break;
      }
      case 3:
        d.Transform(scaled(2.0, P(0, 0)));
        d.Transform(scaled(0.5, P(0, 0)));
        o << " scaled 2 and back;";
        break;
      case 4: {
        const int hint = r.Between(0, 3);
        const auto globals = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
            d.project->GetValidatorGraph()->GetGlobalParametersValidator(0));
        globals->SetParameter("flow_direction_hint", hint);
        globals->Invalidate();
        o << " heat-flow button " << hint << ";";
        break;
      }
      case 5:
        run_section(*d.project);
        o << " run;";
        break;
      case 6:
        d.project->GetValidatorGraph()->GetConstructionLinesValidator(0)->Invalidate();
        o << " invalidated;";
        break;
      default: {
        const auto file = dir.path() / ("step" + std::to_string(i) + ".kdp");
        const auto reopened = GeneratedProject::Make();
        if (d.project->Save(file.wstring(), kSaveText) && load_file(file.wstring(), reopened)) {
          d.project = reopened;
          o << " saved and reopened;";
        } else {
          ADD_FAILURE() << "the save and reopen failed";
        }
        break;
      }
    }
  }
  said = o.str();
}

TEST(CutEndStrips, JunctionsGetTheFigureOfTheirCutEndsAdiabaticWhateverTheHistory) {
  const Seeds seeds = seeds_to_run(8);
  int wrong = 0;
  for (std::uint64_t seed = seeds.first; seed <= seeds.last; ++seed) {
    const GeneratedSection s = junction(seed, true), ref = junction(seed, false);
    SCOPED_TRACE(s.Describe());
    const std::size_t before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    GeneratedProject g(s, "medium"), closed(ref, "medium");
    if (const char* keep = std::getenv("OMBREL_CUT_END_SAVE"))
      EXPECT_TRUE(
          g.project->Save((std::filesystem::path(keep) / ("junction_" + std::to_string(seed) + ".kdp")).wstring(),
                          kSaveText | kSaveDropResults));
    const RunAnswer a = run_section(*g.project), want = run_section(*closed.project);
    ASSERT_TRUE(a.succeeded) << a.reason;
    ASSERT_TRUE(want.succeeded) << want.reason;
    EXPECT_FALSE(a.unassigned) << "a cut end took the automatic condition:" << section_properties_detail::text_of(a.conditions);
    EXPECT_NEAR(exterior_length(a), exterior_length(want), 1e-6 * exterior_length(want))
        << section_properties_detail::text_of(a.conditions);
    EXPECT_EQ(strip_over_assigned_face(*g.project), "");
    // Every cut end lies between faces the user assigned: none is the
    // button's to decide, and the run has nothing to say of them.
    const auto stage = boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(
        g.project->GetValidatorGraph()->GetAutoAdiabaticValidator(0));
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->GetButtonCutEnds().size(), 0u);
    EXPECT_NEAR(a.l2d, want.l2d, 1e-3 * want.l2d) << (a.l2d / want.l2d - 1) * 100 << " %";
    // The same drawing after a history, against it made fresh and run once.
    Drawing d{g.project};
    GeneratedProject f(s, "medium");
    Drawing fresh{f.project};
    std::string history;
    random_history(seed, d, fresh, history);
    const RunAnswer after = run_section(*d.project), once = run_section(*fresh.project);
    ASSERT_TRUE(after.succeeded) << history << ": " << after.reason;
    ASSERT_TRUE(once.succeeded) << once.reason;
    EXPECT_NEAR(after.l2d, once.l2d, 1e-4 * once.l2d) << history;
    EXPECT_FALSE(after.unassigned) << history;
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != before) ++wrong;
  }
  std::printf("[ cut ends ] %llu junctions, %d with a fault\n", seeds.Count(), wrong);
}

// The sections of the shared generator whose cut end is drawn open (L
// corners, among them legs of unequal reach, and T junctions; a metal layer
// beside an insulating one now and then): the figure of the same section
// with every cut end drawn adiabatic.
TEST(CutEndStrips, GeneratedSectionsWithAnOpenCutEndGetTheFigureOfTheirEndsDrawn) {
  const Seeds seeds = seeds_to_run(4);
  int wrong = 0;
  unsigned long long tried = 0;
  for (std::uint64_t seed = 1; tried < seeds.last; ++seed) {
    GeneratedSection s = generate_section(seed);
    if (!s.openCutEnd) continue;
    if (++tried < seeds.first) continue;
    GeneratedSection ref = s;
    ref.openCutEnd = false;
    ref.endsDrawn = true;
    SCOPED_TRACE(s.Describe());
    const std::size_t before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    GeneratedProject g(s, "medium"), closed(ref, "medium");
    const RunAnswer a = run_section(*g.project), want = run_section(*closed.project);
    ASSERT_TRUE(a.succeeded) << a.reason;
    ASSERT_TRUE(want.succeeded) << want.reason;
    EXPECT_FALSE(a.unassigned) << section_properties_detail::text_of(a.conditions);
    EXPECT_FALSE(want.unassigned) << section_properties_detail::text_of(want.conditions);
    EXPECT_NEAR(exterior_length(a), exterior_length(want), 1e-6 * exterior_length(want))
        << section_properties_detail::text_of(a.conditions);
    EXPECT_EQ(strip_over_assigned_face(*g.project), "");
    EXPECT_NEAR(a.l2d, want.l2d, 1e-3 * want.l2d) << (a.l2d / want.l2d - 1) * 100 << " %";
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != before) ++wrong;
  }
  std::printf("[ cut ends ] %llu generated sections with an open cut end, %d with a fault\n", tried, wrong);
}

// Where a copy of the junction goes so that its box overlaps the
// junction's, clear of it by whole millimetres (in the section's axes, mm),
// perhaps turned half round about its origin first:
// - an L corner's copy in its open corner, its outer faces 5 to 150 mm off
//   the inner faces; turned, its legs there instead, the inner faces of the
//   two turned to each other;
// - a T junction's or a slab's copy in the room beside the partition or
//   the slab, above or below it, its exterior face 5 to 150 mm off the
//   interior face and its cut end 10 to 150 mm past the nose; turned, the
//   two noses side by side between the walls, each 10 to 150 mm off the
//   other's wall.
// The strips facing the other copy are a third of the gap thick.
struct CopyInTheBox {
  bool turned = false;
  P by;  // the copy's move (m), after the turn
  std::string where;
};
CopyInTheBox copy_in_the_box(const GeneratedSection& s, SeededNumbers& r) {
  CopyInTheBox c;
  c.turned = r.Chance(0.5);
  std::ostringstream o;
  int dx = 0, dy = 0;
  if (s.kind == SectionKind::kLJunction) {
    const int t = s.layers[0].mm + s.layers[1].mm, g1 = r.Between(5, 150), g2 = r.Between(5, 150);
    dx = t + g1 + (c.turned ? t + s.reachMm : 0);
    dy = t + g2 + (c.turned ? t + s.OtherReachMm() : 0);
    o << (c.turned ? "turned half round, its legs" : "") << " in the open corner, " << g1 << " and " << g2
      << " mm off its inner faces";
  } else {
    const int y0 = s.kind == SectionKind::kTJunction ? (s.heightMm - s.partMm) / 2 : s.lowMm, y1 = y0 + s.partMm;
    const int off = r.Between(c.turned ? 10 : 5, std::min(150, s.reachMm - 5)), past = r.Between(10, 150);
    const bool above = r.Chance(0.5);
    if (c.turned) {
      dx = -s.reachMm - off;
      dy = above ? 2 * y1 + past : 2 * y0 - past;
      o << "turned half round, its nose " << (above ? "above" : "below") << " the nose, " << past << " mm apart, each "
        << off << " mm off the other's wall";
    } else {
      dx = -s.DepthMm() - off;
      dy = above ? y1 + past : y0 - past - s.heightMm;
      o << "in the room " << (above ? "above" : "below") << " the nose, " << off << " mm off the interior face, "
        << past << " mm past the nose";
    }
  }
  c.where = o.str();
  c.by = s.At(dx, dy) - s.At(0, 0);
  return c;
}

// A copy placed partly inside the junction's box, neither overlapping nor
// touching it, merged as File > Merge merges it: each keeps its own cut ends
// and strips, and the drawing gives the sum of each alone (3 of 149 such
// drawings were 1.5 % under to 4.75 % over).
TEST(CutEndStrips, ACopyPartlyInsideTheBoxGivesTheSumOfEachAlone) {
  const Seeds seeds = seeds_to_run(8);
  int wrong = 0;
  for (std::uint64_t seed = seeds.first; seed <= seeds.last; ++seed) {
    const GeneratedSection s = junction(seed, true);
    SeededNumbers r(seed * 131 + 17);
    const CopyInTheBox copy = copy_in_the_box(s, r);
    SCOPED_TRACE(s.Describe() + ", a copy " + copy.where);
    const std::size_t before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    const TempFolder dir;
    const auto file = dir.path() / "junction.kdp";
    GeneratedProject one(s, "medium");
    const RunAnswer alone = run_section(*one.project);
    ASSERT_TRUE(alone.succeeded) << alone.reason;
    // Turned about the origin of the section's axes, which stays put.
    const P o = s.At(0, 0);
    if (copy.turned)
      Drawing{one.project}.Transform(variant(
          "__rotation__",
          {{"rotation", 180.0f}, {"center", ci::math::vec2<float>(static_cast<float>(o.x), static_cast<float>(o.y))}}));
    ASSERT_TRUE(one.project->Save(file.wstring(), kSaveText | kSaveDropResults));
    GeneratedProject g(s, "medium");
    std::string why;
    ASSERT_TRUE(merge_into(g.project, file, moved(copy.by.x, copy.by.y), &why)) << why;
    // OMBREL_CUT_END_SAVE=FOLDER keeps each merged drawing, to be opened in
    // the window.
    if (const char* keep = std::getenv("OMBREL_CUT_END_SAVE"))
      EXPECT_TRUE(g.project->Save(
          (std::filesystem::path(keep) / ("copy_in_the_box_" + std::to_string(seed) + ".kdp")).wstring(),
          kSaveText | kSaveDropResults));
    const RunAnswer both = run_section(*g.project);
    ASSERT_TRUE(both.succeeded) << both.reason;
    EXPECT_FALSE(both.unassigned) << section_properties_detail::text_of(both.conditions);
    EXPECT_NEAR(exterior_length(both), 2 * exterior_length(alone), 2e-6 * exterior_length(alone))
        << section_properties_detail::text_of(both.conditions);
    EXPECT_EQ(strip_over_assigned_face(*g.project), "");
    EXPECT_NEAR(both.l2d, 2 * alone.l2d, 2e-3 * alone.l2d) << (both.l2d / (2 * alone.l2d) - 1) * 100 << " %";
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != before) ++wrong;
  }
  std::printf("[ cut ends ] %llu copies partly inside the box, %d with a fault\n", seeds.Count(), wrong);
}

// A layered wall with copies laid against its exterior face, each moved
// along the joint by `stagger` more than the last (0: aligned), merged as
// File > Merge merges them in the order given.
boost::shared_ptr<ProjectData> walls_face_to_face(const GeneratedSection& s, const std::vector<int>& order,
                                                  double stagger, const std::filesystem::path& file) {
  GeneratedProject g(s, "low");
  const P across = s.At(s.DepthMm(), 0) - s.At(0, 0), along = s.At(0, 1) - s.At(0, 0);
  for (int k : order) {
    const P by = across * k + along * (stagger * 1e3 * k);
    std::string why;
    EXPECT_TRUE(merge_into(g.project, file, moved(by.x, by.y), &why)) << why;
  }
  return g.project;
}

TEST(CutEndStrips, WallsFaceToFaceGiveTheFreshFigureWhateverTheHistory) {
  const Seeds seeds = seeds_to_run(4);
  int wrong = 0;
  for (std::uint64_t seed = seeds.first; seed <= seeds.last; ++seed) {
    SeededNumbers r(seed * 31 + 7);
    GeneratedSection s;
    s.seed = seed;
    s.kind = SectionKind::kLayeredWall;
    const auto& materials = generated_wall_materials();
    s.layers = {{r.Between(50, 250), r.Pick(materials)}, {r.Between(50, 250), r.Pick(materials)}};
    s.heightMm = r.Between(600, 2000);
    s.quarterTurns = r.Between(0, 3);
    s.mirrored = r.Chance(0.3);
    // Aligned, or moved along the joint by 0.1 to 30 mm either way.
    const double stagger = seed % 4 == 0 ? 0.0 : (r.Chance(0.5) ? 1 : -1) * r.Between(1, 300) * 1e-4;
    const bool three = seed % 2 == 1;
    std::ostringstream what;
    what << s.Describe() << ", " << (three ? "three" : "two") << " walls moved by " << stagger * 1e3 << " mm";
    SCOPED_TRACE(what.str());
    const std::size_t before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    const TempFolder dir;
    const auto file = dir.path() / "wall.kdp";
    {
      GeneratedProject copy(s, "low");
      ASSERT_TRUE(copy.project->Save(file.wstring(), kSaveText | kSaveDropResults));
    }
    const std::vector<int> order = three ? std::vector<int>{2, 1} : std::vector<int>{1};
    Drawing d{walls_face_to_face(s, order, stagger, file)};
    const RunAnswer first = run_section(*d.project);
    ASSERT_TRUE(first.succeeded) << first.reason;
    EXPECT_FALSE(first.unassigned) << section_properties_detail::text_of(first.conditions);
    // The walls in series: the hand R-sum of all their layers; moved along
    // the joint, within the share of the height the steps stand out.
    const int n = three ? 3 : 2;
    double rsum = 0.13 + 0.04;
    for (const auto& l : s.layers) rsum += n * l.mm * 1e-3 / l.material.conductivity;
    const double aligned = s.heightMm * 1e-3 / rsum, share = (n - 1) * std::fabs(stagger) / (s.heightMm * 1e-3);
    EXPECT_NEAR(first.l2d, aligned, (1e-3 + share) * aligned);
    if (three) {
      Drawing other{walls_face_to_face(s, {1, 2}, stagger, file)};
      const RunAnswer inOrder = run_section(*other.project);
      EXPECT_NEAR(inOrder.l2d, first.l2d, 1e-4 * first.l2d) << "merged in the other order";
    }
    Drawing fresh{walls_face_to_face(s, order, stagger, file)};
    std::string history;
    random_history(seed, d, fresh, history);
    const RunAnswer after = run_section(*d.project), once = run_section(*fresh.project);
    ASSERT_TRUE(after.succeeded) << history << ": " << after.reason;
    EXPECT_NEAR(after.l2d, once.l2d, 1e-4 * once.l2d) << history;
    EXPECT_NEAR(once.l2d, first.l2d, 1e-4 * first.l2d) << history;
    EXPECT_FALSE(after.unassigned) << history << section_properties_detail::text_of(after.conditions);
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != before) ++wrong;
  }
  std::printf("[ cut ends ] %llu walls face to face, %d with a fault\n", seeds.Count(), wrong);
}

}  // namespace
}  // namespace Ombrelquasite

// Generated sections (L and T junctions, slabs reaching into the room,
// frames with a panel; test support of generated_sections.h) and copies of
// them merged as File > Merge merges them, held to the one grouping of a
// drawing into sections and to strips that close cut ends only:
// - a copy scaled down and set inside the section's box but outside its
//   outlines (in the open corner of an L, beside a T's partition or a
//   slab's nose, beside a frame's panel) is a section of its own, closed at
//   its own cut ends: the drawing gives the section's L2D and the copy's
//   alone together within 0.05 % (an L corner with such a copy gave 18.9 %
//   more: the copy's cut ends took the room's condition);
// - a copy touching the section at a corner gives twice the section's L2D
//   within 0.05 %; one touching at a nose (a partition's or a slab's end,
//   closed by its adiabatic area, against the copy's exterior face) or
//   along a face leaves the space between them open and takes surface from
//   the air: no more than twice one, where two sills touching at a nose
//   gave four times one (the strips closed the air between them into two
//   cavities that kept the room's and the outside air).
// In every drawing no undrawn space is closed into a cavity and no face of
// a cavity carries a condition.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/project/testing/section_properties.h"

namespace Ombrelquasite {
// Named apart: these test files are compiled together.
namespace section_copies {

using namespace Ombrelquasite::testing;
namespace hc = ci::heat_conduction_2d;
using section_properties_detail::moved;
using section_properties_detail::variant;
using F = ci::math::vec2<float>;

constexpr std::uint64_t kFirstCopySeed = 1, kSeeds = 120;

ci::ParameterMap scaled_about(double factor, P centre) {
  return variant("__scale__", {{"scale", F(static_cast<float>(factor), static_cast<float>(factor))},
                               {"center", F(static_cast<float>(centre.x), static_cast<float>(centre.y))}});
}
ci::ParameterMap turned_about(double degrees, P centre) {
  return variant("__rotation__", {{"rotation", static_cast<float>(degrees)},
                                  {"center", F(static_cast<float>(centre.x), static_cast<float>(centre.y))}});
}

// A box of the drawing (m) from two points of the section's axes (mm).
std::pair<P, P> world_box(const GeneratedSection& s, double x0, double y0, double x1, double y1) {
  const P a = s.At(x0, y0), b = s.At(x1, y1);
  return {P(std::min(a.x, b.x), std::min(a.y, b.y)), P(std::max(a.x, b.x), std::max(a.y, b.y))};
}

// Space inside the section's box that none of its outlines holds, in the
// section's axes (mm): the interior quadrant of an L corner, the room
// below a T's partition or a slab's nose, the exterior side of a frame's
// panel; none for the other sections.
std::optional<std::pair<P, P>> open_space(const GeneratedSection& s) {
  switch (s.kind) {
    case SectionKind::kLJunction: {
      const int t = s.layers[0].mm + s.layers[1].mm;
      return std::make_pair(P(t, t), P(t + s.reachMm, t + s.OtherReachMm()));
    }
    case SectionKind::kTJunction:
      return std::make_pair(P(-s.reachMm, 0), P(0, (s.heightMm - s.partMm) / 2));
    case SectionKind::kSlabThroughInsulation:
      if (s.reachMm == 0) return std::nullopt;
      return std::make_pair(P(-s.reachMm, 0), P(0, s.lowMm));
    case SectionKind::kFrameWithCavities:
      return std::make_pair(P(s.panelStepMm + s.panelMm, s.heightMm), P(s.DepthMm(), s.heightMm + 190));
    default:
      return std::nullopt;
  }
}

// The section with a panel 2 mm in from its interior face, where a frame,
// so that its box holds space beside the panel.
GeneratedSection with_panel(GeneratedSection s) {
  if (s.kind == SectionKind::kFrameWithCavities) {
    s.panelMm = std::max(4, std::min(24, s.DepthMm() / 3));
    s.panelStepMm = 2;
  }
  return s;
}

// What must hold of every drawing: no cavity face carries a condition, and
// no undrawn space is taken for a cavity.
void expect_no_air_in_cavities(const ProjectData& project, const std::string& what) {
  const auto& g = *project.GetValidatorGraph();
  const auto boundary = hc::testing::drawn_graph_of<hc::boundary_graph_t>(g.GetBranchOutputHead(0, 0, 0));
  ASSERT_TRUE(boundary);
  for (const auto* c : boundary->cycles) {
    if (!c || c->parent || c->type != hc::kMaterialCavity) continue;
    for (const auto* a : c->path)
      EXPECT_EQ(a->boundaryID, -1) << what << ": a cavity face at (" << a->v1.x << ", " << a->v1.y << ")-("
                                   << a->v2.x << ", " << a->v2.y << ") carries condition " << a->boundaryID;
  }
  EXPECT_TRUE(g.UndrawnCavities(0, 0, 0).empty()) << what << ": undrawn space taken for a cavity";
}

// The copy of the section (transformed by `steps`) saved as the user saves
// it, merged into the section as drawn: the run of the merged drawing, and
// of the copy alone.
struct Merged {
  RunAnswer both, copy;
  RunAnswer again;  // where asked: the merged drawing run once more
  bool merged = false;
  std::string why;
};
// `after`: transformations of the merged drawing before its run.
Merged merge_copy(const GeneratedSection& s, const std::vector<ci::ParameterMap>& steps, const std::string& quality,
                  const std::vector<ci::ParameterMap>& after = {}, bool runAgain = false) {
  Merged m;
  const TempFolder dir;
  const auto file = dir.path() / "copy.kdp";
  {
    GeneratedProject copy(s, quality);
    for (const auto& t : steps) ci::transformation_descriptor(copy.project, 0, t, {});
    m.copy = run_section(*copy.project);
    if (!copy.project->Save(file.wstring(), kSaveText | kSaveDropResults)) return m;
  }
  GeneratedProject g(s, quality);
  m.merged = merge_into(g.project, file, moved(0, 0), &m.why);
  if (!m.merged) return m;
  for (const auto& t : after) ci::transformation_descriptor(g.project, 0, t, {});
  m.both = run_section(*g.project);
  if (runAgain) m.again = run_section(*g.project);
  expect_no_air_in_cavities(*g.project, "merged");
  return m;
}

std::string describe(const GeneratedSection& s, const std::string& change) { return s.Describe() + ", " + change; }

// A copy scaled down into the space the section's box holds outside its
// outlines, at least 4 mm and a fifth of that space clear of it.
TEST(SectionCopies, AScaledCopyInsideTheBoxIsASectionOfItsOwn) {
  int tried = 0;
  for (std::uint64_t seed = kFirstCopySeed; seed < kFirstCopySeed + kSeeds; ++seed) {
    const GeneratedSection s = with_panel(generate_section(seed));
    const auto space = open_space(s);
    if (!space) continue;
    const std::string quality = section_quality(s);
    const GeneratedProject probe(s, quality);
    const auto [mn, mx] = section_properties_detail::drawing_box(*probe.project);
    const auto [lo, hi] = world_box(s, space->first.x, space->first.y, space->second.x, space->second.y);
    const double clear = std::max(0.004, 0.2 * std::min(hi.x - lo.x, hi.y - lo.y));
    const double factor =
        std::min({0.5, (hi.x - lo.x - 2 * clear) / (mx.x - mn.x), (hi.y - lo.y - 2 * clear) / (mx.y - mn.y)});
    if (!(factor >= 0.05)) continue;
    const double f = std::floor(factor * 100) / 100;
    // Scaled about the box's low corner, then that corner taken to the
    // space's, whole tenths of a millimetre in.
    const P to(std::round((lo.x + clear) * 1e4) * 1e-4, std::round((lo.y + clear) * 1e4) * 1e-4);
    std::ostringstream what;
    what << "a copy scaled by " << f << " at (" << to.x << ", " << to.y << ") m";
    SCOPED_TRACE(describe(s, what.str()));
    ++tried;
    const RunAnswer alone = run_section(*GeneratedProject(s, quality).project);
    const Merged m = merge_copy(s, {scaled_about(f, mn), moved(to.x - mn.x, to.y - mn.y)}, quality);
    ASSERT_TRUE(m.merged) << m.why;
    ASSERT_TRUE(alone.succeeded && m.copy.succeeded && m.both.succeeded) << m.both.reason;
    const double want = alone.l2d + m.copy.l2d;
    EXPECT_NEAR(m.both.l2d, want, 5e-4 * want) << (m.both.l2d / want - 1) * 100 << " %";
  }
  EXPECT_GT(tried, 5);
}

// Copies touching the section: at its outer corner (an L turned half round
// about it), at a nose (a partition's or a slab's end against the copy's
// exterior face) and along a face (an L mirrored about its exterior face).
TEST(SectionCopies, TouchingCopiesLeaveTheSpaceBetweenThemOpen) {
  int tried[3] = {0, 0, 0};
  for (std::uint64_t seed = kFirstCopySeed; seed < kFirstCopySeed + kSeeds; ++seed) {
    const GeneratedSection s = generate_section(seed);
    const std::string quality = section_quality(s);
    struct Touch {
      int kind;  // 0 corner, 1 nose, 2 face
      std::vector<ci::ParameterMap> steps;
      const char* what;
    };
    std::vector<Touch> touches;
    // An L corner whose cut ends are drawn closed: the generated strips of
    // one with a cut end left open follow the flow of the whole drawing,
    // which copies touching at the corner or back to back turn.
    if (s.kind == SectionKind::kLJunction && !s.openCutEnd) {
      touches.push_back({0, {turned_about(180, s.At(0, 0))}, "a copy touching at the outer corner"});
      const P a = s.At(0, 0), b = s.At(1, 0);
      // Mirrored about the exterior face y = 0 of the section's axes.
      touches.push_back({2,
                         {variant(std::fabs(a.y - b.y) < 1e-12 ? "__v_mirror__" : "__h_mirror__"),
                          moved(0, 0)},
                         "a copy mirrored about the exterior face"});
    }
    // A nose with its drawn adiabatic area at its end.
    const bool nose = (s.kind == SectionKind::kTJunction && !s.openCutEnd) ||
                      (s.kind == SectionKind::kSlabThroughInsulation && s.reachMm > 0);
    if (nose) {
      // The copy's exterior face x = depth against the nose's end, past its
      // adiabatic area.
      const int end = -s.reachMm - 20;
      const P from = s.At(s.DepthMm(), 0), to = s.At(end, 0);
      touches.push_back({1, {moved(to.x - from.x, to.y - from.y)}, "a copy's exterior face against the nose"});
    }
    for (Touch& t : touches) {
      SCOPED_TRACE(describe(s, t.what));
      // The mirror leaves the copy where the mirror's axis lies: taken back
      // onto the section's exterior face.
      if (t.kind == 2) {
        GeneratedProject probe(s, quality);
        ci::transformation_descriptor(probe.project, 0, t.steps[0], {});
        const auto [pm, px] = section_properties_detail::drawing_box(*probe.project);
        const auto [sm, sx] = section_properties_detail::drawing_box(*GeneratedProject(s, quality).project);
        const P a = s.At(0, 0), b = s.At(1, 0);
        // The exterior face: the box side the section's y = 0 lies on.
        const bool alongX = std::fabs(a.y - b.y) < 1e-12;
        const P d = s.At(0, 1) - a;
        double dx = 0, dy = 0;
        if (alongX)
          dy = d.y > 0 ? sm.y - px.y : sx.y - pm.y;
        else
          dx = d.x > 0 ? sm.x - px.x : sx.x - pm.x;
        t.steps[1] = moved(std::round(dx * 1e4) * 1e-4, std::round(dy * 1e4) * 1e-4);
      }
      ++tried[t.kind];
      const RunAnswer alone = run_section(*GeneratedProject(s, quality).project);
      const Merged m = merge_copy(s, t.steps, quality);
      ASSERT_TRUE(m.merged) << m.why;
      ASSERT_TRUE(alone.succeeded && m.both.succeeded) << m.both.reason;
      const double want = 2 * alone.l2d;
      // A point conducts next to nothing; a face or an adiabatic nose laid
      // against a face takes surface from the air, never adds any.
      if (t.kind == 0)
        EXPECT_NEAR(m.both.l2d, want, 5e-4 * want) << (m.both.l2d / want - 1) * 100 << " %";
      else
        EXPECT_LE(m.both.l2d, want * (1 + 5e-4)) << (m.both.l2d / want - 1) * 100 << " %";
      EXPECT_GT(m.both.l2d, 0.0);
    }
  }
  EXPECT_GT(tried[0], 0) << "corners";
  EXPECT_GT(tried[1], 0) << "noses";
  EXPECT_GT(tried[2], 0) << "faces";
}

}  // namespace section_copies
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace section_copies {

// Guards the cut ends of copies staggered against each other: the joined
// box's sides lay on the outer copy only, and a cut end set back from them
// took the room's condition (an L corner with a copy on its exterior face
// moved 0.1 mm along it gave 3.984 where the aligned copies give 2.306).
// L corners whose cut ends the automatic condition and the generated
// strips share, with a copy whose second wall's cut end rests on the first
// wall's exterior face, moved along that face by 0.1 to 1 mm either way (a
// drag into contact): each copy's cut ends are closed where they lie, and
// the figure is the aligned copies' within 0.1 %. Not closer: where the
// aligned copies put an exterior face on a side of the joined box, the
// strips there cover it, which the moved copy's face, set back, escapes
// (up to 0.09 % of L2D).
TEST(SectionCopies, StaggeredCopiesAreClosedAtTheirOwnCutEnds) {
  int tried = 0;
  for (std::uint64_t seed = kFirstCopySeed; seed < kFirstCopySeed + 2 * kSeeds; ++seed) {
    const GeneratedSection s = generate_section(seed);
    if (s.kind != SectionKind::kLJunction || !s.openCutEnd) continue;
    const std::string quality = section_quality(s);
    const int height = s.layers[0].mm + s.layers[1].mm + s.OtherReachMm();
    SeededNumbers r(seed ^ 0x57A66E2EDull);
    const double along = (r.Chance(0.5) ? 1 : -1) * r.Between(1, 10) / 10.0;
    auto copy_at = [&](double x) {
      const P o = s.At(0, 0), to = s.At(x, -height);
      return moved(std::round((to.x - o.x) * 1e5) * 1e-5, std::round((to.y - o.y) * 1e5) * 1e-5);
    };
    std::ostringstream what;
    what << "a copy on the exterior face, moved along it by " << along << " mm";
    SCOPED_TRACE(describe(s, what.str()));
    ++tried;
    const Merged aligned = merge_copy(s, {copy_at(0)}, quality);
    const Merged staggered = merge_copy(s, {copy_at(along)}, quality);
    ASSERT_TRUE(aligned.merged && staggered.merged) << aligned.why << staggered.why;
    ASSERT_TRUE(aligned.both.succeeded && staggered.both.succeeded) << aligned.both.reason << staggered.both.reason;
    const double want = aligned.both.l2d;
    EXPECT_NEAR(staggered.both.l2d, want, 1e-3 * want) << (staggered.both.l2d / want - 1) * 100 << " %";
  }
  EXPECT_GT(tried, 5);
}

}  // namespace section_copies
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace section_copies {

// Guards the cut ends of walls touching face to face (a copy laid against
// the exterior face) and staggered along the joint by a drag's 0.1 to
// 1 mm: each wall's cut end at the staggered joint lies inside the joined
// box, the other wall's face running on from its end, and took the room's
// condition (seed 7, 0.1 mm: 0.1986 where aligned 0.1423), and the
// sliver of the copy's face between the two cut ends kept the room's or
// the outside's (seed 8, 0.3 mm: +2.7 %). Each cut end is closed where it
// lies, the sliver is part of the cut, and the figure is the aligned
// walls', and within the share of the height a drawn 5 to 30 mm stands
// out. Walls meeting near their corners (the copy moved on by its
// height less the stagger) touch along that stagger only: their cut ends
// there are closed too, and their faces beside the rectangles keep their
// conditions: the figure is at least twice one wall's, plus the heat the
// short contact carries from the warm side to the cold.
TEST(SectionCopies, WallsTouchingStaggeredAreClosedAtTheirOwnCutEnds) {
  int tried = 0;
  for (std::uint64_t seed = kFirstCopySeed; seed < kFirstCopySeed + kSeeds; ++seed) {
    const GeneratedSection s = generate_section(seed);
    if (s.kind != SectionKind::kLayeredWall || s.cutEndAreasTenths > 0) continue;
    if (++tried > 8) break;
    const std::string quality = section_quality(s);
    SeededNumbers r(seed ^ 0xFACE2FACEull);
    const double stagger = (r.Chance(0.5) ? 1 : -1) * r.Between(1, 10) / 10.0;
    auto copy_at = [&](double along, double across) {
      const P o = s.At(0, 0), to = s.At(along, across);
      return moved(std::round((to.x - o.x) * 1e5) * 1e-5, std::round((to.y - o.y) * 1e5) * 1e-5);
    };
    std::ostringstream what;
    what << "a copy against the exterior face, staggered by " << stagger << " mm";
    SCOPED_TRACE(describe(s, what.str()));
    const Merged aligned = merge_copy(s, {copy_at(s.DepthMm(), 0)}, quality);
    const Merged staggered = merge_copy(s, {copy_at(s.DepthMm(), stagger)}, quality, {}, true);
    const Merged turned = merge_copy(s, {copy_at(s.DepthMm(), stagger)}, quality, {turned_about(30, s.At(0, 0))});
    const double step = (r.Chance(0.5) ? 1 : -1) * r.Between(5, 30);
    const Merged stepped = merge_copy(s, {copy_at(s.DepthMm(), step)}, quality);
    const Merged corners = merge_copy(s, {copy_at(s.DepthMm(), s.heightMm - std::fabs(stagger))}, quality);
    ASSERT_TRUE(aligned.merged && staggered.merged && turned.merged && stepped.merged && corners.merged)
        << aligned.why << staggered.why << turned.why << stepped.why << corners.why;
    ASSERT_TRUE(stepped.both.succeeded) << stepped.both.reason;
    ASSERT_TRUE(aligned.both.succeeded && staggered.both.succeeded && staggered.again.succeeded &&
                turned.both.succeeded && corners.both.succeeded)
        << aligned.both.reason << staggered.both.reason << staggered.again.reason << turned.both.reason
        << corners.both.reason;
    const double want = aligned.both.l2d;
    EXPECT_NEAR(staggered.both.l2d, want, 1e-3 * want) << (staggered.both.l2d / want - 1) * 100 << " %";
    // The next run reads the conditions this one left (the slivers' given
    // up): it closes the same cut ends.
    EXPECT_NEAR(staggered.again.l2d, staggered.both.l2d, 1e-9 * want);
    EXPECT_NEAR(turned.both.l2d, want, 1e-3 * want) << "turned by 30 degrees: " << (turned.both.l2d / want - 1) * 100
                                                    << " %";
    // Moved by a drawn 5 to 30 mm, each wall's ends stand out by that much:
    // within that share of the height (the two-layer wall moved by 5 or
    // 20 mm gave 55 or 66 % more).
    EXPECT_NEAR(stepped.both.l2d, want, (1e-3 + std::fabs(step) / s.heightMm) * want)
        << "moved along the joint by " << step << " mm: " << (stepped.both.l2d / want - 1) * 100 << " %";
    // The contact only adds a path for the heat; a face of the copy taken
    // for the cut's (beside a rectangle's end) would take surface away.
    const double apart = 2 * aligned.copy.l2d;
    EXPECT_GE(corners.both.l2d, apart * (1 - 1e-3)) << (corners.both.l2d / apart - 1) * 100 << " %";
  }
  EXPECT_GT(tried, 3);
}

}  // namespace section_copies
}  // namespace Ombrelquasite

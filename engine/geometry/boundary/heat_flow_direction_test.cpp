// Guards the one place the heat-flow direction is decided: the axes a
// section is drawn along (exactly the drawing's own for an upright
// drawing, the turned ones for a turned drawing, whatever short edges
// drawn at other angles), the direction the conditions' faces give in
// those axes by one rule (the nearest axis direction, 5 degrees clear of a
// diagonal) and the setting where they give none. A frame turned by 30
// degrees was measured along the drawing's axes (its Uf 4.02 instead of
// 1.28), one turned by 45 degrees found no direction at all.
#include "engine/geometry/boundary/heat_flow_direction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace ci::geometry {
namespace {

using P = ci::math::vec2<double>;
using Edges = std::vector<std::pair<P, double>>;

P turned(double degrees, P p = P(1, 0)) {
  const double a = degrees * M_PI / 180.0;
  return P(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a));
}

// The edges of a 0.35 x 1 wall outline turned by `degrees`, each way round.
Edges wall(double degrees) {
  return {{turned(degrees, P(1, 0)), 0.35},
          {turned(degrees, P(0, 1)), 1.0},
          {turned(degrees, P(-1, 0)), 0.35},
          {turned(degrees, P(0, -1)), 1.0}};
}

// Whether the axes are those turned by `degrees`, up to a quarter turn.
bool axes_turned_by(const SectionAxes& axes, double degrees) {
  const P u = turned(degrees);
  const double along = axes.First().x * u.x + axes.First().y * u.y;
  const double across = axes.First().x * u.y - axes.First().y * u.x;
  return std::abs(along * across) < 1e-12;
}

TEST(SectionAxes, FoundFromTheDirectionsOfMostLength) {
  EXPECT_TRUE(find_section_axes(Edges{}).Upright()) << "nothing drawn: the drawing's axes";
  EXPECT_TRUE(find_section_axes(wall(0)).Upright());
  EXPECT_TRUE(find_section_axes(wall(90)).Upright());
  EXPECT_TRUE(find_section_axes(wall(180)).Upright());
  for (double degrees : {15.0, 30.0, 45.0, 60.0, -75.0, 89.9, 0.01}) {
    SCOPED_TRACE(degrees);
    const SectionAxes axes = find_section_axes(wall(degrees));
    EXPECT_FALSE(axes.Upright());
    EXPECT_TRUE(axes_turned_by(axes, degrees));
    EXPECT_GT(axes.Degrees(), -45.0 - 1e-9);
    EXPECT_LE(axes.Degrees(), 45.0 + 1e-9);
  }
  // Turned by 90 degrees in single precision: within a rounding of upright.
  const float quarter = 90.0f / 180.0f * 3.1415927f;
  EXPECT_TRUE(find_section_axes(wall(double(quarter) * 180.0 / M_PI)).Upright());

  // An upright frame with a drafted lip and a 45-degree chamfer keeps the
  // drawing's axes: they carry most of the length.
  Edges frame = wall(0);
  frame.push_back({turned(0.3), 0.2});
  frame.push_back({turned(45), 0.3});
  EXPECT_TRUE(find_section_axes(frame).Upright());
  // Edges of no length or no direction count for nothing.
  frame.push_back({P(0, 0), 5.0});
  frame.push_back({turned(20), 0.0});
  EXPECT_TRUE(find_section_axes(frame).Upright());
  // Where turned edges carry more length, they decide.
  Edges more = wall(30);
  more.push_back({P(1, 0), 1.0});
  EXPECT_TRUE(axes_turned_by(find_section_axes(more), 30));
}

// The faces' direction and the solved heat's follow one rule in the axes:
// the nearest of the four directions, 40 degrees at most off it.
TEST(SectionAxes, AxisHintAndNearestHint) {
  const SectionAxes upright;
  EXPECT_EQ(upright.AxisHint(P(0, -1)), 0);
  EXPECT_EQ(upright.AxisHint(P(0, 1)), 1);
  EXPECT_EQ(upright.AxisHint(P(-1, 0)), 2);
  EXPECT_EQ(upright.AxisHint(P(1, 0)), 3);
  EXPECT_EQ(upright.AxisHint(P(0, 0)), -1);
  EXPECT_EQ(upright.AxisHint(turned(39.0)), 3);
  EXPECT_EQ(upright.AxisHint(turned(41.0)), -1) << "near a diagonal: no clear direction";
  EXPECT_EQ(upright.NearestHint(turned(41.0)), 3);
  const SectionAxes axes(turned(30));
  for (int hint = 0; hint < 4; ++hint) {
    SCOPED_TRACE(hint);
    const P d = axes.Direction(hint);
    EXPECT_NEAR(std::hypot(d.x, d.y), 1.0, 1e-15);
    EXPECT_EQ(axes.AxisHint(d), hint);
    const P back = axes.ToWorld(axes.ToLocal(P(0.3, -0.7)));
    EXPECT_NEAR(back.x, 0.3, 1e-15);
    EXPECT_NEAR(back.y, -0.7, 1e-15);
  }
  EXPECT_EQ(axes.Direction(3), turned(30));
  EXPECT_EQ(axes.AxisHint(P(1, 0)), 3) << "30 degrees off: still that direction";
  EXPECT_EQ(axes.AxisHint(turned(75)), -1) << "45 degrees off the turned axes";
  // A setting (a button in the drawing's axes) goes to the nearest
  // direction of the section's axes.
  EXPECT_EQ(axes.NearestHint(flow_direction_from_hint(2)), 2);
  EXPECT_EQ(SectionAxes(turned(-40)).NearestHint(flow_direction_from_hint(0)), 0);
  // The drawing's own axes map exactly.
  EXPECT_EQ(upright.ToLocal(P(0.1, 0.7)), P(0.1, 0.7));
  EXPECT_EQ(upright.ToWorld(P(0.1, 0.7)), P(0.1, 0.7));
  EXPECT_EQ(flow_direction_from_hint(7), P(1, 0)) << "a value outside the buttons: left to right";
}

// A wall 0.35 thick turned by any angle: the interior face on the right in
// the wall's own axes, the exterior on its left; the flow right to left in
// those axes, found from the faces whatever the setting; only the faces
// within a box count (the box in the axes); without faces, the setting.
TEST(HeatFlowDirection, FromTheFacesInTheSectionsAxes) {
  for (double degrees : {0.0, 15.0, 30.0, 45.0, -60.0}) {
    SCOPED_TRACE(degrees);
    const SectionAxes axes(turned(degrees));
    boundary_graph_t g;
    auto face = [&](P a, P b, int id) {
      auto* arch = g.AddArch(g.AddNode(axes.ToWorld(a), true, 1e-12), g.AddNode(axes.ToWorld(b), true, 1e-12));
      ASSERT_NE(arch, nullptr);
      arch->boundaryID = id;
    };
    face(P(0.35, 0), P(0.35, 1), 0);
    face(P(0, 1), P(0, 0), 2);
    for (int setting : {0, 1, 2, 3}) {
      const HeatFlowDirection d = decide_heat_flow_direction(&g, axes, 0, 2, setting);
      EXPECT_TRUE(d.found);
      EXPECT_EQ(d.hint, 2);
      EXPECT_NEAR(d.Vector().x, -axes.First().x, 1e-15);
      EXPECT_NEAR(d.Vector().y, -axes.First().y, 1e-15);
    }
    const FaceBox wallOnly{axes, P(-1e-9, -1e-9), P(0.35 + 1e-9, 1 + 1e-9)};
    const FaceBox leftHalf{axes, P(-1e-9, -1e-9), P(0.2, 1 + 1e-9)};
    EXPECT_EQ(find_flow_direction_hint(g, 0, 2, axes, &wallOnly), 2);
    EXPECT_EQ(find_flow_direction_hint(g, 0, 2, axes, &leftHalf), -1) << "no interior face within";
    const HeatFlowDirection set = decide_heat_flow_direction(&g, axes, 0, 2, 1, &leftHalf);
    EXPECT_FALSE(set.found);
    EXPECT_EQ(set.hint, axes.NearestHint(P(0, 1)));
    EXPECT_FALSE(decide_heat_flow_direction(nullptr, axes, 0, 2, 3).found);
  }
}

// A face with an area against it is carried by an arch each way and
// counts once, as on the outline. An outside corner's generated strips
// cover one exterior face or the other, by the run: counted twice, the
// covered face turned the flow towards it, and the strips of the next run
// went to the other pair of sides (L2D -0.38 % every other run).
TEST(HeatFlowDirection, AFaceCoveredByAnAreaCountsOnce) {
  // Legs 1.8 and 0.948 m, walls 0.514 m: interior on the inner corner's
  // faces, exterior on the right and top faces.
  auto corner = [](bool coverTop) {
    boundary_graph_t g;
    auto face = [&](P a, P b, int id, bool bothWays) {
      auto* arch = g.AddArch(g.AddNode(a, true, 1e-12), g.AddNode(b, true, 1e-12));
      arch->boundaryID = id;
      if (bothWays) g.AddArch(g.AddNode(b, true, 1e-12), g.AddNode(a, true, 1e-12))->boundaryID = id;
    };
    face(P(1.286, 0.434), P(1.286, 0), 0, false);
    face(P(0, 0.434), P(1.286, 0.434), 0, false);
    face(P(1.8, 0), P(1.8, 0.948), 2, !coverTop);
    face(P(1.8, 0.948), P(0, 0.948), 2, coverTop);
    return g;
  };
  const SectionAxes upright;
  for (int setting : {1, 3}) {
    SCOPED_TRACE(setting);
    const boundary_graph_t top = corner(true), right = corner(false);
    const HeatFlowDirection a = decide_heat_flow_direction(&top, upright, 0, 2, setting);
    const HeatFlowDirection b = decide_heat_flow_direction(&right, upright, 0, 2, setting);
    EXPECT_EQ(a.found, b.found);
    EXPECT_EQ(a.hint, b.hint);
    EXPECT_FALSE(a.found) << "the faces' middles lie on a diagonal";
    EXPECT_EQ(a.hint, 1) << "across the longer leg, towards the exterior";
  }
}

// An outside corner's faces give no axis (their middles lie on a diagonal
// whatever the legs), and the setting decided its strips: a setting stored
// to the nearest drawing axis at each turn came to the other pair of sides
// after two turns (L2D up to 1 % off), and a copy turned by a quarter
// beside the corner read the one setting along its other leg. Now an L
// corner of unequal legs is crossed across its longer leg, turned by any
// angle, mirrored or not, whatever the setting; equal legs (alike either
// way) leave the axis to the setting.
TEST(HeatFlowDirection, AnOutsideCornerIsCrossedAcrossItsLongerLeg) {
  const double t = 0.206;
  for (const P legs : {P(0.754, 1.406), P(1.406, 0.754), P(0.6, 0.6)}) {
    for (double degrees : {0.0, 30.0, 90.0, 135.5, 244.5, 274.5, 605.7, -60.0}) {
      for (bool mirrored : {false, true}) {
        SCOPED_TRACE(::testing::Message() << legs.x << " x " << legs.y << ", " << degrees << (mirrored ? " mirrored" : ""));
        auto place = [&](P p) { return turned(degrees, mirrored ? P(-p.x, p.y) : p); };
        boundary_graph_t g;
        auto face = [&](P a, P b, int id) {
          auto* arch = g.AddArch(g.AddNode(place(a), true, 1e-12), g.AddNode(place(b), true, 1e-12));
          ASSERT_NE(arch, nullptr);
          arch->boundaryID = id;
        };
        face(P(0, 0), P(legs.x, 0), 2);
        face(P(0, legs.y), P(0, 0), 2);
        face(P(legs.x, t), P(t, t), 0);
        face(P(t, t), P(t, legs.y), 0);
        const SectionAxes axes = find_section_axes(g);
        for (int setting : {0, 1, 2, 3}) {
          const HeatFlowDirection d = decide_heat_flow_direction(&g, axes, 0, 2, setting);
          EXPECT_FALSE(d.found);
          EXPECT_TRUE(d.StandsAlone());
          if (legs.x == legs.y) {
            // The setting's axis, out of the corner along it: the room's
            // faces say which way the heat goes (the button pointing the
            // other way gave the corner no zone, 1.2 % off).
            EXPECT_EQ(d.hint / 2, axes.NearestHint(flow_direction_from_hint(setting)) / 2);
            const P out = place(P(-1, -1));
            EXPECT_GT(d.Vector().x * out.x + d.Vector().y * out.y, 0);
            continue;
          }
          // Out of the corner across the longer leg, as it lies now.
          const P want = place(legs.x > legs.y ? P(0, -1) : P(-1, 0));
          EXPECT_NEAR(d.Vector().x, want.x, 1e-9);
          EXPECT_NEAR(d.Vector().y, want.y, 1e-9);
        }
      }
    }
  }
}

// Each separate section has its own axes and direction: a wall upright, a
// copy turned by 30 degrees 2 m to its right and a loose square inside the
// first wall's box (an island: the first wall's). Both walls carry the
// interior on their right face and the exterior on their left in their own
// axes: right to left in each, along other axes, so no one direction tells
// the drawing's heat. Two upright walls agree, and so do a wall and a
// copy turned by 0.001 degrees.
TEST(SectionFlows, EachSectionInItsOwnAxes) {
  for (double second : {30.0, 0.0, 0.001}) {
    SCOPED_TRACE(second);
    boundary_graph_t g;
    auto outline = [&](const SectionAxes& axes, P at, P size, int right, int left) {
      const P c[4] = {P(0, 0), P(size.x, 0), size, P(0, size.y)};
      const int ids[4] = {-1, right, -1, left};
      for (int k = 0; k < 4; ++k) {
        auto* arch = g.AddArch(g.AddNode(at + axes.ToWorld(c[k]), true, 1e-12),
                               g.AddNode(at + axes.ToWorld(c[(k + 1) % 4]), true, 1e-12));
        ASSERT_NE(arch, nullptr);
        arch->boundaryID = ids[k];
      }
    };
    const SectionAxes upright, turned30(turned(second));
    outline(upright, P(0, 0), P(0.35, 1), 0, 2);
    outline(turned30, P(2, 0), P(0.35, 1), 0, 2);
    outline(upright, P(0.1, 0.4), P(0.1, 0.1), -1, -1);
    const SectionFlows flows = find_section_flows(g, &g, ConditionSides{{0}, {2}}, 1);
    ASSERT_EQ(flows.sections.size(), 2u);
    EXPECT_TRUE(flows.sections[0].direction.axes.Upright());
    EXPECT_TRUE(axes_turned_by(flows.sections[1].direction.axes, second));
    for (const SectionFlow& s : flows.sections) {
      EXPECT_TRUE(s.direction.found);
      EXPECT_EQ(s.direction.hint, 2);
    }
    EXPECT_EQ(flows.SectionAt(P(0.15, 0.45)), 0) << "the island";
    EXPECT_EQ(flows.SectionAt(P(2, 0) + turned30.ToWorld(P(0.2, 0.5))), 1);
    EXPECT_EQ(flows.SectionAt(P(1.2, 0.5)), -1);
    // A copy turned by a thousandth of a degree reads as the section: its
    // direction is the same one (the row said "mixed" with two alike).
    EXPECT_EQ(flows.Mixed(), second == 30.0);
  }
}

// Drawings of many separate outlines, upright and turned, nested islands,
// outlines just within and just beyond the joining distance of each other,
// faces carrying the interior, the exterior or neither, and the faces
// handed over as the graph itself or a copy: each section's
// direction is the one read from every face of the drawing within its box
// (the sections are read through an index of the faces), and the section
// a point lies in is the one found among all the boxes.
TEST(SectionFlows, EachSectionReadsTheFacesWithinItsBoxAsAmongAll) {
  int found = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    boundary_graph_t g;
    const int count = 1 + static_cast<int>(rng() % 40);
    const double pitch = 0.2 + unit(rng);
    for (int i = 0; i < count; ++i) {
      const SectionAxes axes = rng() % 3 == 0 ? SectionAxes(turned(360.0 * unit(rng))) : SectionAxes();
      const P size(0.05 + 0.3 * unit(rng), 0.05 + 0.3 * unit(rng));
      // Outlines side by side in rows, some within the joining distance of
      // the last, some inside it.
      P at((i % 6) * pitch, (i / 6) * pitch);
      if (rng() % 5 == 0 && i > 0) at = at - P(pitch - 0.4 - kSectionJoinDistance * (unit(rng) - 0.5), 0);
      if (rng() % 7 == 0 && i > 0) at = at - P(pitch * 0.9, 0);
      const P c[4] = {P(0, 0), P(size.x, 0), size, P(0, size.y)};
      for (int k = 0; k < 4; ++k) {
        auto* arch = g.AddArch(g.AddNode(at + axes.ToWorld(c[k]), true, 1e-12),
                               g.AddNode(at + axes.ToWorld(c[(k + 1) % 4]), true, 1e-12));
        if (!arch) continue;
        arch->boundaryID = static_cast<int>(rng() % 4) - 1;  // none, interior, 1 (neither), exterior
        if (arch->boundaryID == 1) arch->boundaryID = 2;
      }
    }
    const ConditionSides sides{{0}, {2}};
    const int hint = static_cast<int>(rng() % 4);
    for (const bool sameGraph : {true, false}) {
      boundary_graph_t copy;
      if (!sameGraph) copy = g;
      const boundary_graph_t& faces = sameGraph ? g : copy;
      const SectionFlows flows = find_section_flows(g, &faces, sides, hint);
      for (const SectionFlow& s : flows.sections) {
        FaceBox within = s.box;
        within.mn = within.mn - P(kSectionJoinDistance, kSectionJoinDistance);
        within.mx = within.mx + P(kSectionJoinDistance, kSectionJoinDistance);
        const HeatFlowDirection all = decide_heat_flow_direction(&faces, within.axes, sides, hint, &within);
        EXPECT_EQ(s.direction.hint, all.hint);
        EXPECT_EQ(s.direction.found, all.found);
        EXPECT_EQ(s.direction.bothSides, all.bothSides);
        EXPECT_EQ(s.direction.axes.First(), all.axes.First());
        found += s.direction.found;
      }
      // The section of a point, for points all over and just round the
      // outlines, found among the nearby boxes as among all.
      const SectionLocator locate(flows, kSectionJoinDistance);
      for (int i = 0; i < 400; ++i) {
        const P q(unit(rng) * 6.5 * pitch - 0.2, unit(rng) * 8 * pitch - 0.2);
        ASSERT_EQ(locate.At(q), flows.SectionAt(q, kSectionJoinDistance));
      }
      for (const auto* node : g.nodes) ASSERT_EQ(locate.At(node->position), flows.SectionAt(node->position, kSectionJoinDistance));
    }
  }
  EXPECT_GT(found, 100) << "the drawings give directions to read";
}

}  // namespace
}  // namespace ci::geometry

// Guards the automatic adiabatic areas: where the two rectangles go for
// each flow direction hint, and for the direction a finder of the
// conditions' flow gives over the hint, the seeds and material handed to
// the region fill, what happens with generation off or an empty drawing,
// node reuse at the corners, drawing afresh when the finder's answer
// changed, each separate section closed on its own (or none, with the
// reason, where one's cut end runs into another), and add_line's clean-up
// when a line cannot be added.
#include "engine/geometry/algorithms/auto_adiabatic.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace auto_adiabatic_test {

using ci::ParameterMap;
using ci::geometry::add_line;
using ci::geometry::StripSides;
using ci::geometry::Graph2DAlgorithmValidator;
using ci::heat_conduction_2d::lines_graph_t;
using ci::heat_conduction_2d::Material;
using P = ci::math::vec2<double>;
using PMV = ci::ParameterMapAlgorithmValidator;

// Points and the lines between them (point indices), drawn as closed
// polygons.
struct PolygonDrawing {
  std::vector<P> points;
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  void Polygon(std::initializer_list<P> corners) {
    const std::size_t first = points.size();
    points.insert(points.end(), corners);
    for (std::size_t i = first; i < points.size(); ++i) lines.emplace_back(i, i + 1 < points.size() ? i + 1 : first);
  }
  void Box(P low, P high) { Polygon({low, P(high.x, low.y), high, P(low.x, high.y)}); }
  // Lines through the corners given, each corner one point wherever it
  // comes again (lines split where they meet, as the planar graph has them).
  void Path(std::initializer_list<P> corners) {
    std::size_t last = points.size();
    for (const P& c : corners) {
      std::size_t i = 0;
      while (i < points.size() && !(points[i].x == c.x && points[i].y == c.y)) ++i;
      if (i == points.size()) points.push_back(c);
      if (last < points.size() && last != i) lines.emplace_back(last, i);
      last = i;
    }
  }
};

// The stage wired as the project wires it: one graph shared by its input
// and its first output; or, with ownOutput, an output graph of its own.
struct Stage {
  boost::shared_ptr<lines_graph_t> lines = boost::make_shared<lines_graph_t>(P(2, 2), true, true);
  boost::shared_ptr<lines_graph_t> outLines;
  ci::AlgorithmValidatorPtr in = boost::make_shared<Graph2DAlgorithmValidator>("merged_construction_lines", lines);
  ci::AlgorithmValidatorPtr out;
  boost::shared_ptr<PMV> parameters = boost::make_shared<PMV>("global_parameters", std::vector<ParameterMap>{});
  boost::shared_ptr<PMV> results = boost::make_shared<PMV>("results", std::vector<ParameterMap>{});
  boost::shared_ptr<ci::geometry::graph2d_auto_adiabatic_validator_t> stage =
      boost::make_shared<ci::geometry::graph2d_auto_adiabatic_validator_t>("auto_adiabatic");

  Stage(bool generate, int hint, bool ownOutput = false)
      : outLines(ownOutput ? boost::make_shared<lines_graph_t>(P(2, 2), true, true) : lines),
        out(boost::make_shared<Graph2DAlgorithmValidator>("auto_adiabatic_construction_lines", outLines)) {
    parameters->GetParameterMap() = ParameterMap{{"adiabatic_areas_autogeneration", generate},
                                                 {"flow_direction_hint", hint}};
    ci::connect_validators(in, stage, "graph", "auto_adiabatic");
    ci::connect_validators(parameters, stage, "parameters", "auto_adiabatic");
    ci::connect_validators(stage, out);
    ci::connect_validators(stage, results, "auto_adiabatic", "results");
  }
  std::vector<P> seeds() const {
    return boost::any_cast<std::vector<P>>(results->GetParameterMap().at("fill_positions"));
  }
  bool has_line(P a, P b) const {
    auto* na = lines->AddNode(a, true, 1e-12);
    auto* nb = lines->AddNode(b, true, 1e-12);
    return lines_graph_t::FindArch(na, nb, false) != nullptr;
  }
};

// A rectangle from `low` to `high` along the drawing's own axes.
void draw_box(lines_graph_t& lines, P low, P high) {
  const P corner[] = {low, P(high.x, low.y), high, P(low.x, high.y)};
  for (int i = 0; i < 4; ++i) add_line(lines, corner[i], corner[(i + 1) % 4]);
}

// A finder of the conditions the user's faces give the paths a plan asks
// about: a path carries one where `lies(on, a, b, path)` holds for one of the
// faces from a to b, `on` telling whether a point lies on the path.
template <typename Lies>
auto faces_along(std::vector<std::pair<P, P>> faces, Lies lies) {
  return [faces = std::move(faces), lies](const std::vector<std::vector<P>>& paths) {
    std::vector<bool> carried;
    for (const auto& path : paths) {
      const auto on = [&path](const P& q) {
        for (std::size_t k = 0; k + 1 < path.size(); ++k)
          if (ci::geometry::point_segment_distance(q, path[k], path[k + 1]) < 1e-9) return true;
        return false;
      };
      bool any = false;
      for (const auto& [a, b] : faces) any = any || lies(on, a, b, path);
      carried.push_back(any);
    }
    return carried;
  };
}

// A section spanning (0, 0)-(2, 1) along the drawing's own axes.
void draw_span(lines_graph_t& lines) { draw_box(lines, P(0, 0), P(2, 1)); }

// The answer of a finder of the conditions' flow in the drawing's axes;
// -1: none found.
ci::geometry::HeatFlowDirection flow(int hint) {
  ci::geometry::HeatFlowDirection d;
  d.hint = hint;
  d.found = hint >= 0;
  return d;
}

// The box a finder is asked about: the drawing's, widened by the planar
// graph's joining distance (a corner joined with a nearby node moves by as
// much).
constexpr double kMargin = ci::geometry::kSectionJoinDistance;

void expect_near(P a, P b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-12) << what;
  EXPECT_NEAR(a.y, b.y, 1e-12) << what;
}

// A drawing spanning (0, 0)-(2, 1): t = 0.2; hints 0 and 1 frame it left
// and right, every other hint below and above.
TEST(AutoAdiabatic, StripsAndSeedsPerHint) {
  struct Case {
    int hint;
    P seed1, seed2;
    P edge1a, edge1b, edge2a, edge2b;  // the outer side of each rectangle
  };
  const Case left_right{0, P(-0.1, 0.5), P(2.1, 0.5), P(-0.2, 0), P(-0.2, 1), P(2.2, 0), P(2.2, 1)};
  const Case below_above{2, P(1, -0.1), P(1, 1.1), P(0, -0.2), P(2, -0.2), P(0, 1.2), P(2, 1.2)};
  for (int hint : {0, 1, 2, 3, 4, -1}) {
    Case c = hint == 0 || hint == 1 ? left_right : below_above;
    Stage s(true, hint);
    draw_span(*s.lines);
    ASSERT_TRUE(s.stage->Validate());
    const auto seeds = s.seeds();
    ASSERT_EQ(seeds.size(), 2u) << hint;
    expect_near(seeds[0], c.seed1, "seed 1");
    expect_near(seeds[1], c.seed2, "seed 2");
    // 4 drawn nodes, 2 new corners per rectangle (two box corners are nodes).
    EXPECT_EQ(s.lines->nodes.size(), 8u) << hint;
    EXPECT_EQ(s.lines->arches.size(), 12u) << hint;
    EXPECT_TRUE(s.has_line(c.edge1a, c.edge1b)) << hint;
    EXPECT_TRUE(s.has_line(c.edge2a, c.edge2b)) << hint;

    const auto materials =
        boost::any_cast<std::vector<Material>>(s.results->GetParameterMap().at("fill_base_cycles"));
    ASSERT_EQ(materials.size(), 2u);
    for (const Material& m : materials) {
      EXPECT_EQ(m.type, ci::heat_conduction_2d::kMaterialAdiabatic);
      EXPECT_EQ(m.color, ci::math::vec4<float>(0, 0.7f, 0, 1));
      EXPECT_EQ(m.thickness, 0.2);
      EXPECT_EQ(m.name, L"Material");
    }
  }
}

// A finder's direction decides over the hint; where it finds none (-1) the
// hint does. The finder looks at the drawing's box, before the rectangles
// (within the joining distance).
TEST(AutoAdiabatic, FoundDirectionDecidesOverTheHint) {
  using ci::geometry::StripSides;
  const struct {
    int hint, found;
    StripSides sides;
  } cases[] = {
      {0, -1, StripSides::kLeftRight}, {0, 2, StripSides::kBelowAbove}, {0, 3, StripSides::kBelowAbove},
      {2, -1, StripSides::kBelowAbove}, {2, 0, StripSides::kLeftRight}, {3, 1, StripSides::kLeftRight},
      {1, 1, StripSides::kLeftRight},   {9, 0, StripSides::kLeftRight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hint " << c.hint << ", found " << c.found);
    Stage s(true, c.hint);
    P seenMin(0, 0), seenMax(0, 0);
    s.stage->SetFlowDirectionFinder([&](const ci::geometry::FaceBox& box) {
      seenMin = box.mn;
      seenMax = box.mx;
      return flow(c.found);
    });
    draw_span(*s.lines);
    ASSERT_TRUE(s.stage->Validate());
    EXPECT_EQ(s.stage->GetStripSides(), c.sides);
    EXPECT_NEAR(seenMin.x, 0 - kMargin, 1e-8);
    EXPECT_NEAR(seenMin.y, 0 - kMargin, 1e-8);
    EXPECT_NEAR(seenMax.x, 2 + kMargin, 1e-8);
    EXPECT_NEAR(seenMax.y, 1 + kMargin, 1e-8);
  }
}

// A valid stage whose finder now wants the other sides draws its
// rectangles afresh at the next validation, once (over a graph of its own,
// copied anew from the input); one that agrees, or whose rectangles'
// sides the finder's answer keeps, stays valid. The box the finder is
// asked about is the drawing's, recovered inside the rectangles.
TEST(AutoAdiabatic, FollowConditionsDrawsAfreshWhereTheFinderWantsOtherSides) {
  using ci::geometry::StripSides;
  Stage s(true, 0, true);
  int found = -1;
  P seenMin(0, 0), seenMax(0, 0);
  s.stage->SetFlowDirectionFinder([&](const ci::geometry::FaceBox& box) {
    seenMin = box.mn;
    seenMax = box.mx;
    return flow(found);
  });
  draw_span(*s.lines);
  ASSERT_TRUE(s.stage->Validate());
  EXPECT_EQ(s.stage->GetStripSides(), StripSides::kLeftRight);
  int redraws = 0;
  s.stage->AddCallback([&] { ++redraws; });

  EXPECT_FALSE(s.stage->FollowConditions()) << "no direction: the hint's sides stay";
  EXPECT_NEAR(seenMin.x, 0 - kMargin, 1e-8);
  EXPECT_NEAR(seenMax.x, 2 + kMargin, 1e-8);
  EXPECT_NEAR(seenMax.y, 1 + kMargin, 1e-8);
  found = 1;
  EXPECT_FALSE(s.stage->FollowConditions()) << "a vertical flow wants the same sides";
  found = 3;
  EXPECT_TRUE(s.stage->FollowConditions());
  ASSERT_TRUE(s.stage->Validate());
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(s.stage->GetStripSides(), StripSides::kBelowAbove);
  EXPECT_EQ(s.outLines->nodes.size(), 8u) << "the input copied anew: no rectangle of the earlier sides";
  EXPECT_FALSE(s.stage->FollowConditions());
  EXPECT_NEAR(seenMin.y, 0 - kMargin, 1e-8);
  EXPECT_NEAR(seenMax.x, 2 + kMargin, 1e-8);
  EXPECT_NEAR(seenMax.y, 1 + kMargin, 1e-8);
  ASSERT_TRUE(s.stage->Validate());
  EXPECT_EQ(redraws, 1);

  // Over the shared graph, only the stage that fills it can take the
  // rectangles away: without one, nothing is drawn over them.
  Stage shared(true, 0);
  draw_span(*shared.lines);
  ASSERT_TRUE(shared.stage->Validate());
  shared.stage->SetFlowDirectionFinder([](const ci::geometry::FaceBox&) { return flow(2); });
  EXPECT_FALSE(shared.stage->FollowConditions());
  ASSERT_TRUE(shared.stage->Validate());
  EXPECT_EQ(shared.lines->nodes.size(), 8u);
  EXPECT_EQ(shared.stage->GetStripSides(), StripSides::kLeftRight);
}

// Generation off, or nothing drawn: no seeds, no rectangles, the materials
// of an earlier run untouched; a second validation without changes adds no
// second pair of rectangles.
TEST(AutoAdiabatic, NothingGeneratedWhenOffOrEmpty) {
  for (bool generate : {false, true}) {
    Stage s(generate, 0);
    if (!generate) draw_span(*s.lines);
    const std::vector<Material> earlier(1);
    s.results->SetParameter("fill_base_cycles", earlier);
    s.results->SetParameter("fill_positions", std::vector<P>{P(5, 5)});
    const std::size_t nodes = s.lines->nodes.size();
    ASSERT_TRUE(s.stage->Validate());
    EXPECT_TRUE(s.seeds().empty()) << generate;
    EXPECT_EQ(s.lines->nodes.size(), nodes) << generate;
    EXPECT_EQ(boost::any_cast<std::vector<Material>>(s.results->GetParameterMap().at("fill_base_cycles")).size(),
              1u);
  }
  Stage s(true, 0);
  draw_span(*s.lines);
  ASSERT_TRUE(s.stage->Validate());
  ASSERT_TRUE(s.stage->Validate());
  EXPECT_EQ(s.lines->nodes.size(), 8u);
}

// A section turned off the drawing's axes gets its rectangles turned with
// it, at its own cut ends: a wall 1 m high and 0.35 m thick, its cut ends
// at the bottom and the top, turned by 30 degrees, is framed below and
// above as it lies (the rectangles' inner sides on its cut ends, their
// seeds on its middle line), not at the drawing's box, whose sides touched
// the wall at two corners (the cut ends took a neighbour's condition).
TEST(AutoAdiabatic, TurnedSectionIsFramedAtItsOwnCutEnds) {
  for (double degrees : {0.0, 15.0, 30.0, 45.0, 60.0, -75.0}) {
    SCOPED_TRACE(degrees);
    const ci::geometry::SectionAxes axes(P(std::cos(degrees * M_PI / 180), std::sin(degrees * M_PI / 180)));
    // The button nearest the wall's flow (across its thickness).
    Stage s(true, ci::geometry::SectionAxes().NearestHint(axes.Direction(2)));
    const P corner[] = {P(0, 0), P(0.35, 0), P(0.35, 1), P(0, 1)};
    for (int i = 0; i < 4; ++i) add_line(*s.lines, axes.ToWorld(corner[i]), axes.ToWorld(corner[(i + 1) % 4]));
    ASSERT_TRUE(s.stage->Validate());
    const auto seeds = s.seeds();
    ASSERT_EQ(seeds.size(), 2u);
    P a = axes.ToLocal(seeds[0]), b = axes.ToLocal(seeds[1]);
    if (a.y > b.y) std::swap(a, b);
    expect_near(a, P(0.175, -0.05), "below the bottom cut end");
    expect_near(b, P(0.175, 1.05), "above the top cut end");
    // Each cut end's corners are the rectangle's inner corners.
    EXPECT_EQ(s.lines->nodes.size(), 8u);
  }
}

// A drawn rectangle's corners are the strips' inner corners: reused, not
// doubled.
TEST(AutoAdiabatic, CornersReuseExistingNodes) {
  Stage s(true, 1);
  const P box[] = {P(0, 0), P(2, 0), P(2, 1), P(0, 1)};
  for (int i = 0; i < 4; ++i) add_line(*s.lines, box[i], box[(i + 1) % 4]);
  ASSERT_TRUE(s.stage->Validate());
  EXPECT_EQ(s.lines->nodes.size(), 8u);
}

void draw_polygon(lines_graph_t& lines, std::initializer_list<P> corners) {
  const std::vector<P> c(corners);
  for (std::size_t i = 0; i < c.size(); ++i) add_line(lines, c[i], c[(i + 1) % c.size()]);
}

// Rectangles spanning the whole drawing closed the space between two
// separate sections into a region, taken for a cavity that carried heat
// from one to the other: each section gets its own pair, across its own
// span, thinned to a third of the gap where another section lies beyond
// its cut end; lines within a section's box, lines that cross it, and
// loose lines are no section of their own.
TEST(AutoAdiabatic, EachSeparateSectionIsClosedOnItsOwn) {
  struct Case {
    const char* what;
    int hint;
    std::function<void(lines_graph_t&)> draw;
    std::vector<P> seeds;  // two a section, the lower side's first
  };
  const Case cases[] = {
      {"two side by side along the flow", 2,
       [](lines_graph_t& g) {
         draw_box(g, P(0, 0), P(1, 1));
         draw_box(g, P(1.5, 0), P(2.5, 1));
       },
       {P(0.5, -0.125), P(0.5, 1.125), P(2, -0.125), P(2, 1.125)}},
      {"two one above the other, 0.6 apart", 2,
       [](lines_graph_t& g) {
         draw_box(g, P(0, 0), P(1, 1));
         draw_box(g, P(0, 1.6), P(1, 2.6));
       },
       {P(0.5, -0.1), P(0.5, 1.1), P(0.5, 1.5), P(0.5, 2.7)}},
      {"three along a vertical flow", 0,
       [](lines_graph_t& g) {
         draw_box(g, P(0, 0), P(1, 1));
         draw_box(g, P(0, 1.5), P(1, 2.5));
         draw_box(g, P(0, 3), P(1, 4));
       },
       {P(-0.2, 0.5), P(1.2, 0.5), P(-0.2, 2), P(1.2, 2), P(-0.2, 3.5), P(1.2, 3.5)}},
      // Each rectangle spans its own cut end only: the hook's lower one
      // from 1.2 to 2, clear of the square, which its box's side crosses.
      {"a hook round another's corner, its cut ends clear of it", 2,
       [](lines_graph_t& g) {
         draw_box(g, P(0, 0), P(1, 1));
         draw_polygon(g, {P(1.2, -0.5), P(2, -0.5), P(2, 1.5), P(0.5, 1.5), P(0.5, 1.2), P(1.2, 1.2)});
       },
       {P(0.5, -0.1 / 3), P(0.5, 1 + 0.1 / 3), P(1.6, -0.5 - 0.1 / 3), P(1.25, 1.5 + 0.1 / 3)}},
      {"a hook whose box's lower side crosses the other, its cut end clear of it", 2,
       [](lines_graph_t& g) {
         draw_box(g, P(0, 0), P(1, 1));
         draw_polygon(g, {P(1.2, 0.5), P(2, 0.5), P(2, 1.5), P(0.5, 1.5), P(0.5, 1.2), P(1.2, 1.2)});
       },
       {P(0.5, -0.1 / 3), P(0.5, 1 + 0.1 / 3), P(1.6, 0.5 - 0.1 / 3), P(1.25, 1.5 + 0.1 / 3)}},
      // The crossing box's top is the section's upper cut end: the area's
      // own top, below it, stays open (no rectangle spans the box to close
      // the space between them).
      {"a piece within another's outline, a crossing box and a loose line", 2,
       [](lines_graph_t& g) {
         draw_box(g, P(0, 0), P(2, 1));
         draw_box(g, P(0.5, 0.4), P(0.7, 0.6));
         draw_box(g, P(1.8, 0.8), P(2.2, 1.2));
         add_line(g, P(3, 0), P(3.5, 0.5));
       },
       {P(1, -0.175), P(2, 1.375)}},
      {"a box in the open corner of an L: a section of its own", 2,
       [](lines_graph_t& g) {
         draw_polygon(g, {P(0, 0), P(1, 0), P(1, 0.2), P(0.2, 0.2), P(0.2, 1), P(0, 1)});
         draw_box(g, P(0.5, 0.5), P(0.8, 0.8));
       },
       {P(0.5, -0.05), P(0.1, 1.05), P(0.65, 0.5 - 0.05), P(0.65, 0.8 + 0.05)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage s(true, c.hint);
    // Every section carries both sides' conditions.
    s.stage->SetFlowDirectionFinder([&](const ci::geometry::FaceBox&) { return flow(c.hint); });
    c.draw(*s.lines);
    ASSERT_TRUE(s.stage->Validate());
    const auto seeds = s.seeds();
    ASSERT_EQ(seeds.size(), c.seeds.size());
    for (std::size_t i = 0; i < seeds.size(); ++i) expect_near(seeds[i], c.seeds[i], "seed");
    EXPECT_EQ(boost::any_cast<std::vector<Material>>(s.results->GetParameterMap().at("fill_base_cycles")).size(),
              seeds.size());
    EXPECT_EQ(s.stage->GetStripSides(), c.hint < 2 ? StripSides::kLeftRight : StripSides::kBelowAbove);
    EXPECT_EQ(s.stage->GetRefusal(), "");
  }
}

// A rectangle spanned its section's whole box side, and closed whatever
// space the section left along it: the air between two copies touching at
// a nose became two cavities whose faces kept the room's and the outside
// air (four times one copy's L2D). A rectangle spans the cut ends only;
// across a pocket of undrawn space (its outline leaving the side and
// coming back further on) only where no face round it carries a condition
// the user assigned, and then the pocket is named, for the run to say it
// takes it for a cavity.
TEST(AutoAdiabatic, PocketsAtTheCutEndsAreClosedUnlessTheUserLeftThemOpen) {
  using Lines = std::vector<std::pair<std::size_t, std::size_t>>;
  using Drawing = PolygonDrawing;
  // A wall 0.3 x 1 with a nose 0.08 long on its right face, and its copy
  // 0.38 on, the first's nose touching the copy's left face.
  Drawing noses;
  for (double x : {0.0, 0.38}) {
    noses.Polygon({P(x, 0), P(x + 0.3, 0), P(x + 0.3, 1), P(x, 1)});
    noses.Polygon({P(x + 0.3, 0.9), P(x + 0.38, 0.9), P(x + 0.38, 0.95), P(x + 0.3, 0.95)});
  }
  // A block 0.3 x 0.5 with a cell cut open at its lower cut end.
  Drawing block;
  block.Polygon({P(0, 0), P(0.1, 0), P(0.1, 0.2), P(0.2, 0.2), P(0.2, 0), P(0.3, 0), P(0.3, 0.5), P(0, 0.5)});
  // An L corner: its open corner is no pocket.
  Drawing corner;
  corner.Polygon({P(0, 0), P(1, 0), P(1, 0.2), P(0.2, 0.2), P(0.2, 1), P(0, 1)});
  auto spans = [](const ci::geometry::SectionStrips& plan) {
    std::vector<std::pair<double, double>> out;
    for (const auto& strip : plan.strips)
      out.emplace_back(std::min(strip.from.x, strip.to.x), std::max(strip.from.x, strip.to.x));
    return out;
  };
  using Spans = std::vector<std::pair<double, double>>;
  // Every face carries a condition but the cut ends (along y = 0, 0.5 or 1).
  const auto carried = [](const std::vector<std::vector<P>>& paths) {
    std::vector<bool> out;
    for (const auto& path : paths) {
      bool cutEnd = true;
      for (const P& q : path) cutEnd = cutEnd && (q.y == 0 || q.y == 0.5 || q.y == 1) && q.y == path.front().y;
      out.push_back(!cutEnd);
    }
    return out;
  };
  const struct {
    const char* what;
    const Drawing& drawing;
    bool conditions;
    Spans spans;  // below first, then above
    std::size_t pockets;
  } cases[] = {
      {"copies touching at a nose, their faces without conditions", noses, false, {{0, 0.68}, {0, 0.68}}, 2},
      {"copies touching at a nose, their faces with the user's conditions", noses, true,
       {{0, 0.3}, {0.38, 0.68}, {0, 0.3}, {0.38, 0.68}}, 0},
      {"a block with a cell cut open", block, false, {{0, 0.3}, {0, 0.3}}, 1},
      {"a block with a cell cut open, its faces with the user's conditions", block, true,
       {{0, 0.1}, {0.2, 0.3}, {0, 0.3}}, 0},
      {"an L corner", corner, false, {{0, 1}, {0, 0.2}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto plan = ci::geometry::plan_section_strips(c.drawing.points, c.drawing.lines, StripSides::kBelowAbove, 0.05,
                                                        {}, {}, c.conditions ? carried : ci::geometry::ConditionsAlong());
    EXPECT_EQ(plan.refusal, "");
    const Spans got = spans(plan);
    ASSERT_EQ(got.size(), c.spans.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.spans[i].first, 1e-12) << i;
      EXPECT_NEAR(got[i].second, c.spans[i].second, 1e-12) << i;
    }
    EXPECT_EQ(plan.pockets.size(), c.pockets);
    for (const auto& strip : plan.strips) EXPECT_EQ(strip.side, strip.from.y <= 0 ? ci::geometry::kStripBelow
                                                                                   : ci::geometry::kStripAbove);
  }
  // The stage asks its finder of the conditions along the pockets' outlines,
  // in the drawing's coordinates.
  Stage s(true, 2);
  std::vector<std::vector<P>> asked;
  // Its first question is the pockets'; the cut ends set back from the
  // box's sides are asked about after.
  s.stage->SetConditionsFinder([&](const std::vector<std::vector<P>>& paths) {
    if (asked.empty()) asked = paths;
    return carried(paths);
  });
  for (double x : {0.0, 0.38}) {
    draw_box(*s.lines, P(x, 0), P(x + 0.3, 1));
    draw_box(*s.lines, P(x + 0.3, 0.9), P(x + 0.38, 0.95));
  }
  ASSERT_TRUE(s.stage->Validate());
  EXPECT_EQ(s.seeds().size(), 4u);
  ASSERT_EQ(asked.size(), 2u);
  for (const auto& path : asked)
    for (const P& q : path) EXPECT_TRUE(q.x >= 0.3 - 1e-12 && q.x <= 0.38 + 1e-12) << q.x << ", " << q.y;
}

// Guards the cut ends of copies touching staggered: the box's side of the
// joined copies lies on the outer one, and a cut end set back from it got
// no rectangle (the room's condition took it). A stretch of the outline
// across the flow inside the box, the outline turning inwards at both its
// ends, is closed where it runs from a face the user gave a condition to
// another and carries none itself; never a face that carries one, the
// floor of a recess or of the space between two parts touching at a nose,
// the sliver of a cut end a staggered copy leaves (its rectangle would run
// along the copy's face), nor anything before the user's faces are known.
TEST(AutoAdiabatic, CutEndsSetBackFromTheBoxAreClosedWhereTheyLie) {
  using Lines = std::vector<std::pair<std::size_t, std::size_t>>;
  using Segment = std::pair<P, P>;
  using Drawing = PolygonDrawing;
  // An L corner, its legs 0.3 thick, the heat crossing it from the inner
  // faces to the outer (x = 0 and y = 1); a copy set on its outer face y = 1
  // and moved along it by 0.05, so that the first's cut end at x = 1 lies
  // 0.05 in from the joined box's side. The faces split where the drawing's
  // nodes split them.
  Drawing corners;
  for (const P o : {P(0, 0), P(0.05, 1)})
    corners.Polygon({o + P(0, 0), o + P(0.3, 0), o + P(0.3, 0.7), o + P(1, 0.7), o + P(1, 1), o + P(0, 1)});
  std::vector<Segment> cornersFaces = {{P(0, 0), P(0, 1)},         {P(0.3, 0), P(0.3, 0.7)},  {P(0.3, 0.7), P(1, 0.7)},
                                       {P(0, 1), P(0.05, 1)},      {P(0.35, 1), P(1, 1)},     {P(0.05, 1), P(0.05, 2)},
                                       {P(0.35, 1), P(0.35, 1.7)}, {P(0.35, 1.7), P(1.05, 1.7)}, {P(0.05, 2), P(1.05, 2)}};
  std::vector<Segment> cornersAll = cornersFaces;
  cornersAll.emplace_back(P(1, 0.7), P(1, 1));
  cornersAll.emplace_back(P(1.05, 1.7), P(1.05, 2));
  // Walls 0.3 deep and 1 high, the heat crossing along x; the upper one
  // moved along the joint by 0.05. Their faces at x carry conditions.
  Drawing stacked;
  stacked.Polygon({P(0, 0), P(0.3, 0), P(0.3, 1), P(0, 1)});
  stacked.Polygon({P(0.05, 1), P(0.35, 1), P(0.35, 2), P(0.05, 2)});
  const std::vector<Segment> stackedFaces = {{P(0, 0), P(0, 1)}, {P(0.3, 0), P(0.3, 1)}, {P(0.05, 1), P(0.05, 2)},
                                             {P(0.35, 1), P(0.35, 2)}};
  // Walls 0.3 deep side by side, touching face to face, the second moved
  // along the joint by a drag's 0.5 mm: each one's cut end at the
  // joint lies inside the joined box, the other's face running on from its
  // end to the box's side. Moved on by 0.9, they meet near their corners:
  // the face running on from each one's cut end lies on one line with the
  // other wall's face beyond their joint.
  Drawing sideBySide, cornerToCorner;
  sideBySide.Polygon({P(0, 0), P(0.3, 0), P(0.3, 1), P(0, 1)});
  sideBySide.Polygon({P(0.3, 0.0005), P(0.6, 0.0005), P(0.6, 1.0005), P(0.3, 1.0005)});
  cornerToCorner.Polygon({P(0, 0), P(0.3, 0), P(0.3, 1), P(0, 1)});
  cornerToCorner.Polygon({P(0.3, 0.95), P(0.6, 0.95), P(0.6, 1.95), P(0.3, 1.95)});
  const std::vector<Segment> sideBySideFaces = {{P(0, 0), P(0, 1)},
                                                {P(0.3, 0), P(0.3, 0.0005)},
                                                {P(0.3, 1), P(0.3, 1.0005)},
                                                {P(0.6, 0.0005), P(0.6, 1.0005)}};
  const std::vector<Segment> cornerToCornerFaces = {{P(0, 0), P(0, 1)}, {P(0.3, 0), P(0.3, 0.95)},
                                                    {P(0.3, 1), P(0.3, 1.95)}, {P(0.6, 0.95), P(0.6, 1.95)}};
  // A wall with a recess 0.05 deep in its interior face, every face but the
  // recess's and the cut ends' carrying a condition.
  Drawing recess;
  recess.Polygon({P(0, 0), P(0.3, 0), P(0.3, 1), P(0, 1), P(0, 0.6), P(0.05, 0.6), P(0.05, 0.4), P(0, 0.4)});
  const std::vector<Segment> recessFaces = {{P(0, 0), P(0, 0.4)}, {P(0, 0.6), P(0, 1)}, {P(0.3, 0), P(0.3, 1)}};
  // Two walls touching at a nose, the nose's faces left without conditions.
  Drawing noses;
  for (double x : {0.0, 0.38}) noses.Polygon({P(x, 0), P(x + 0.3, 0), P(x + 0.3, 1), P(x, 1)});
  noses.Polygon({P(0.3, 0.9), P(0.38, 0.9), P(0.38, 0.95), P(0.3, 0.95)});
  const std::vector<Segment> nosesFaces = {{P(0, 0), P(0, 1)},         {P(0.3, 0), P(0.3, 0.9)},
                                           {P(0.3, 0.95), P(0.3, 1)},   {P(0.38, 0), P(0.38, 0.9)},
                                           {P(0.38, 0.95), P(0.38, 1)}, {P(0.68, 0), P(0.68, 1)}};
  // The faces the user assigned: a path carries a condition where one of
  // them lies along it.
  auto along = [](const std::vector<Segment>& faces) {
    return faces_along(faces, [](const auto& on, P a, P b, const std::vector<P>&) {
      return on(a) && on(b) && on((a + b) * 0.5);
    });
  };
  struct Strip {
    P from, to;  // either way round
    int side;
  };
  using ci::geometry::kStripAbove;
  using ci::geometry::kStripBelow;
  using ci::geometry::kStripLeft;
  using ci::geometry::kStripRight;
  const std::vector<Strip> cornersBox = {{P(0, 0), P(0, 1), kStripLeft}, {P(1.05, 1.7), P(1.05, 2), kStripRight}};
  const std::vector<Strip> stackedBox = {{P(0, 0), P(0.3, 0), kStripBelow}, {P(0.05, 2), P(0.35, 2), kStripAbove}};
  const struct {
    const char* what;
    const Drawing& drawing;
    StripSides sides;
    ci::geometry::ConditionsAlong conditions;
    std::vector<Strip> strips;
  } cases[] = {
      // The first corner's outer face at x = 0 carries a condition: no
      // strip; its cut end below, between two faces, is closed.
      {"an L corner with a copy on its outer face, moved along it", corners, StripSides::kLeftRight,
       along(cornersFaces), {{P(0, 0), P(0.3, 0), kStripBelow}, cornersBox[1], {P(1, 0.7), P(1, 1), kStripRight}}},
      {"the same before the user's faces are known", corners, StripSides::kLeftRight, {}, cornersBox},
      {"the same, the cut ends at x carrying conditions", corners, StripSides::kLeftRight, along(cornersAll),
       {{P(0, 0), P(0.3, 0), kStripBelow}}},
      {"staggered walls: the slivers of their cut ends", stacked, StripSides::kBelowAbove, along(stackedFaces),
       stackedBox},
      {"walls face to face, staggered", sideBySide, StripSides::kBelowAbove, along(sideBySideFaces),
       {{P(0, 0), P(0.3, 0), kStripBelow},
        {P(0.3, 0.0005), P(0.6, 0.0005), kStripBelow},
        {P(0.3, 1.0005), P(0.6, 1.0005), kStripAbove},
        {P(0, 1), P(0.3, 1), kStripAbove}}},
      {"walls meeting near their corners", cornerToCorner, StripSides::kBelowAbove, along(cornerToCornerFaces),
       {{P(0, 0), P(0.3, 0), kStripBelow},
        {P(0.3, 0.95), P(0.6, 0.95), kStripBelow},
        {P(0.3, 1.95), P(0.6, 1.95), kStripAbove},
        {P(0, 1), P(0.3, 1), kStripAbove}}},
      {"the same before the user's faces are known", cornerToCorner, StripSides::kBelowAbove, {},
       {{P(0, 0), P(0.3, 0), kStripBelow}, {P(0.3, 1.95), P(0.6, 1.95), kStripAbove}}},
      {"a recess in a face", recess, StripSides::kBelowAbove, along(recessFaces),
       {{P(0, 0), P(0.3, 0), kStripBelow}, {P(0, 1), P(0.3, 1), kStripAbove}}},
      {"walls touching at a nose", noses, StripSides::kBelowAbove, along(nosesFaces),
       {{P(0, 0), P(0.3, 0), kStripBelow},
        {P(0.38, 0), P(0.68, 0), kStripBelow},
        {P(0, 1), P(0.3, 1), kStripAbove},
        {P(0.38, 1), P(0.68, 1), kStripAbove}}},
  };
  auto same = [](const P& a, const P& b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-12; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto plan =
        ci::geometry::plan_section_strips(c.drawing.points, c.drawing.lines, c.sides, 0.05, {}, {}, c.conditions);
    EXPECT_EQ(plan.refusal, "");
    ASSERT_EQ(plan.strips.size(), c.strips.size());
    for (std::size_t i = 0; i < plan.strips.size(); ++i) {
      const auto& got = plan.strips[i];
      const Strip& want = c.strips[i];
      EXPECT_TRUE((same(got.from, want.from) && same(got.to, want.to)) ||
                  (same(got.from, want.to) && same(got.to, want.from)))
          << i << ": (" << got.from.x << ", " << got.from.y << ") - (" << got.to.x << ", " << got.to.y << ")";
      EXPECT_EQ(got.side, want.side) << i;
    }
    EXPECT_NEAR(plan.thickness, 0.05, 1e-12);
  }
}

// The refusal names the cut end it could not close, a-b (either way
// round), and the text the user reads gives its two ends, its length and
// the reason.
void expect_refused_at(Stage& s, P a, P b, const char* length) {
  EXPECT_EQ(s.stage->GetRefusal(), ci::geometry::kStripsRefusal);
  const std::vector<P> end = s.stage->GetRefusedCutEnd();
  ASSERT_EQ(end.size(), 2u);
  auto at = [](P p, P q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-9; };
  EXPECT_TRUE((at(end[0], a) && at(end[1], b)) || (at(end[0], b) && at(end[1], a)))
      << "(" << end[0].x << ", " << end[0].y << ") - (" << end[1].x << ", " << end[1].y << ")";
  const std::string text = ci::geometry::strips_refusal_text(s.stage->GetRefusal(), end);
  for (const P& p : {a, b}) {
    char place[96];
    std::snprintf(place, sizeof place, "(%.4f m, %.4f m)", p.x, p.y);
    EXPECT_NE(text.find(place), std::string::npos) << text;
  }
  EXPECT_NE(text.find(std::string("(") + length + " long)"), std::string::npos) << text;
  EXPECT_NE(text.find("runs into another section, or lies less than 3 mm from it"), std::string::npos) << text;
}

// A wall beside a floor (or beside a copy of itself turned by a quarter):
// each closed at its own cut ends, across its own flow, whatever the
// button says; strips on different sides are thinned where they would
// meet at the corner between the two (a third of the gap stays there), and
// refused where that leaves them thinner than a millimetre. A run redraws
// one pair when the conditions on its own section want the other sides.
TEST(AutoAdiabatic, SectionsOfDifferentFlowsAreClosedAtTheirOwnCutEnds) {
  struct Case {
    const char* what;
    P floorLow, floorHigh;
    double t;  // the strips' thickness; 0: refused
  };
  // The wall: 0..1 across a horizontal flow, 1 high.
  const Case cases[] = {
      // The floor's left cut end 0.2 from the wall's face, within its span:
      // t = 0.2 / 3 (not 0.1 x the drawing's extent 2.2).
      {"the floor's cut end facing the wall's face", P(1.2, 0), P(2.2, 0.2), 0.2 / 3},
      // Off both spans: the wall's top strip and the floor's left strip
      // would meet above the wall's corner (0.2 and 0.1 apart).
      {"the floor above the wall's corner", P(1.2, 1.1), P(2.2, 1.3), 0.2 / 3},
      {"the floor's cut end over the wall's top", P(0.8, 1.05), P(1.8, 1.25), 0.05 / 3},
      {"corners 0.5 mm apart", P(1.0005, 1.0005), P(2, 1.2), 0},
  };
  for (const Case& c : cases)
    for (int hint : {0, 2}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", button " << hint);
      Stage s(true, hint, true);
      bool floorHorizontal = false;
      // Each section's own conditions give its flow; the whole drawing's
      // give none.
      s.stage->SetFlowDirectionFinder([&](const ci::geometry::FaceBox& box) {
        if (box.mn.x < 0.5 && box.mx.x > 1.1) return flow(-1);
        return flow(box.mn.x < 0.5 || floorHorizontal ? 3 : 1);
      });
      draw_box(*s.lines, P(0, 0), P(1, 1));
      draw_box(*s.lines, c.floorLow, c.floorHigh);
      ASSERT_TRUE(s.stage->Validate());
      const auto seeds = s.seeds();
      if (c.t == 0) {
        EXPECT_TRUE(seeds.empty());
        // The wall's top, whose rectangle would meet the floor's left one.
        expect_refused_at(s, P(0, 1), P(1, 1), "1000.00 mm");
        continue;
      }
      ASSERT_EQ(seeds.size(), 4u);
      const double t = c.t, middle = (c.floorLow.y + c.floorHigh.y) / 2;
      expect_near(seeds[0], P(0.5, -t / 2), "below the wall");
      expect_near(seeds[1], P(0.5, 1 + t / 2), "above the wall");
      expect_near(seeds[2], P(c.floorLow.x - t / 2, middle), "left of the floor");
      expect_near(seeds[3], P(c.floorHigh.x + t / 2, middle), "right of the floor");
      EXPECT_EQ(s.stage->GetStripSides(), StripSides::kNone) << "no one pair of sides";
      EXPECT_FALSE(s.stage->FollowConditions());
      floorHorizontal = true;
      EXPECT_TRUE(s.stage->FollowConditions());
      ASSERT_TRUE(s.stage->Validate());
      EXPECT_EQ(s.stage->GetStripSides(), StripSides::kBelowAbove);
    }
}

// A section whose cut end runs into another section, or lies nearer to it
// than rectangles can be drawn apart, would get a rectangle cutting the
// other or joining it: none is drawn, the lines stay as drawn, and the
// stage says why, and at which cut end, until the sections are moved apart.
TEST(AutoAdiabatic, RefusedWhereACutEndRunsIntoAnotherSection) {
  const struct {
    const char* what;
    std::function<void(lines_graph_t&)> draw;
    P endFrom, endTo;  // the cut end named
    const char* length;
  } cases[] = {
      // Apart for the planar graph (past the welding length), across the
      // cut end for the rectangles (within the join distance).
      {"one 80 um above the other's cut end",
       [](lines_graph_t& g) {
         draw_box(g, P(0, 0), P(1, 1));
         draw_box(g, P(0.5, 1.00008), P(1.5, 2));
       },
       P(0, 1), P(1, 1), "1000.00 mm"},
      // Both facing cut ends lie 2 mm apart: the first section's is named.
      {"one 2 mm above the other",
       [](lines_graph_t& g) {
         draw_box(g, P(0, 0), P(1, 1));
         draw_box(g, P(0.5, 1.002), P(1.5, 2));
       },
       P(0, 1), P(1, 1), "1000.00 mm"},
  };
  auto stands_alone = [](Stage& s) {
    s.stage->SetFlowDirectionFinder([](const ci::geometry::FaceBox&) { return flow(2); });
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stage s(true, 2);
    stands_alone(s);
    c.draw(*s.lines);
    const std::size_t nodes = s.lines->nodes.size(), arches = s.lines->arches.size();
    ASSERT_TRUE(s.stage->Validate());
    EXPECT_TRUE(s.seeds().empty());
    EXPECT_EQ(s.lines->nodes.size(), nodes);
    EXPECT_EQ(s.lines->arches.size(), arches);
    expect_refused_at(s, c.endFrom, c.endTo, c.length);
    EXPECT_EQ(s.stage->GetStripSides(), StripSides::kNone);
  }
  {
    SCOPED_TRACE("the pair 2 mm apart in a drawing turned by 30 degrees: the cut end in the drawing's coordinates");
    const ci::geometry::SectionAxes turned(P(std::cos(M_PI / 6), std::sin(M_PI / 6)));
    Stage s(true, 2);
    stands_alone(s);
    auto polygon = [&](std::initializer_list<P> corners) {
      std::vector<P> c;
      for (const P& p : corners) c.push_back(turned.ToWorld(p));
      for (std::size_t i = 0; i < c.size(); ++i) add_line(*s.lines, c[i], c[(i + 1) % c.size()]);
    };
    polygon({P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
    polygon({P(0.5, 1.002), P(1.5, 1.002), P(1.5, 2), P(0.5, 2)});
    ASSERT_TRUE(s.stage->Validate());
    EXPECT_TRUE(s.seeds().empty());
    expect_refused_at(s, turned.ToWorld(P(0, 1)), turned.ToWorld(P(1, 1)), "1000.00 mm");
  }
  // A refusal stored without its cut end (an older file) reads as before.
  EXPECT_EQ(ci::geometry::strips_refusal_text(ci::geometry::kStripsRefusal, {}),
            ci::wide_to_utf8(ci::translate(ci::geometry::kStripsRefusal)));
  Stage s(true, 2);
  stands_alone(s);
  draw_box(*s.lines, P(0, 0), P(1, 1));
  draw_box(*s.lines, P(0.5, 1.004), P(1.5, 2));
  ASSERT_TRUE(s.stage->Validate());
  EXPECT_EQ(s.seeds().size(), 4u) << "4 mm apart: rectangles 1.33 mm thick";
  EXPECT_NEAR(s.seeds()[1].y, 1 + 0.004 / 6, 1e-12);
  EXPECT_EQ(s.stage->GetRefusal(), "");
  EXPECT_EQ(s.results->GetParameterMap().count("adiabatic_areas_refusal"), 0u);
}

// Two leaves of a cavity wall drawn apart, each carrying one side's
// condition, get heat only across the air between them: closed apart, that
// air stayed open and no heat crossed the wall. Where any section does not
// carry both sides (or no conditions are assigned yet), one pair spans the
// whole drawing as for a single section, and nothing is refused; a run
// redraws them when the conditions assigned since want the other form.
TEST(AutoAdiabatic, SectionsNotCarryingBothSidesAreClosedTogether) {
  // Leaves 0..1 and 1.5..2.5 along a horizontal flow; the outer one's box
  // carries the exterior condition only.
  auto leaves = [](lines_graph_t& g) {
    draw_box(g, P(0, 0), P(1, 3));
    draw_box(g, P(1.5, 0), P(2.5, 3));
  };
  const std::vector<P> together{P(1.25, -0.15), P(1.25, 3.15)};
  const std::vector<P> apart{P(0.5, -0.15), P(0.5, 3.15), P(2, -0.15), P(2, 3.15)};
  bool bothSidesEach = false;
  auto finder = [&](const ci::geometry::FaceBox& box) {
    const bool whole = box.mn.x < 0.5 && box.mx.x > 2;
    return flow(bothSidesEach || whole ? 3 : -1);
  };
  {
    SCOPED_TRACE("no conditions yet");
    Stage s(true, 3);
    leaves(*s.lines);
    ASSERT_TRUE(s.stage->Validate());
    ASSERT_EQ(s.seeds().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) expect_near(s.seeds()[i], together[i], "seed");
  }
  {
    SCOPED_TRACE("a leaf with one side only; then each with both, at the run");
    Stage s(true, 3, true);
    s.stage->SetFlowDirectionFinder(finder);
    leaves(*s.lines);
    ASSERT_TRUE(s.stage->Validate());
    ASSERT_EQ(s.seeds().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) expect_near(s.seeds()[i], together[i], "seed");
    EXPECT_EQ(s.stage->GetRefusal(), "");
    EXPECT_FALSE(s.stage->FollowConditions()) << "the conditions still want them together";
    bothSidesEach = true;
    EXPECT_TRUE(s.stage->FollowConditions());
    ASSERT_TRUE(s.stage->Validate());
    ASSERT_EQ(s.seeds().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) expect_near(s.seeds()[i], apart[i], "seed");
    EXPECT_FALSE(s.stage->FollowConditions());
    bothSidesEach = false;
    EXPECT_TRUE(s.stage->FollowConditions()) << "back to one pair";
  }
}

// Cavity walls drawn as two leaves with the air layer left undrawn (the
// room's condition on the inner leaf's face, the outside's on the outer
// leaf's), merged with a copy: one pair spanning the whole drawing closed
// the space between the copies (face to face) or lay on the wrong sides
// (along, the copy past the cut end). Each wall is closed on its own now,
// its rectangles spanning both leaves and the air layer between them; a
// wall alone, or a leaf of no wall, still takes one pair over the drawing.
TEST(AutoAdiabatic, LeavesOfACavityWallAreClosedAsOneWallApartFromItsCopy) {
  // Vertical faces (x, from y to y), each with its side: 0 room, 1 outside.
  struct Face {
    double x, y0, y1;
    int side;
  };
  struct Drawing {
    std::vector<P> points;
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::vector<Face> faces;
    void Box(P low, P high) {
      const std::size_t first = points.size();
      points.insert(points.end(), {low, P(high.x, low.y), high, P(low.x, high.y)});
      for (std::size_t k = 0; k < 4; ++k) lines.emplace_back(first + k, first + (k + 1) % 4);
    }
    // Leaves 0..0.1 and 0.15..0.3 by 1 high, moved by `at`.
    void Wall(P at) {
      Box(at, at + P(0.1, 1));
      Box(at + P(0.15, 0), at + P(0.3, 1));
      faces.push_back({at.x, at.y, at.y + 1, 0});
      faces.push_back({at.x + 0.3, at.y, at.y + 1, 1});
    }
  };
  auto plan = [](const Drawing& d) {
    auto within = [&](const P& low, const P& high, int side) {
      for (const Face& f : d.faces)
        if (f.side == side && f.x >= low.x - 1e-9 && f.x <= high.x + 1e-9 && f.y0 >= low.y - 1e-9 &&
            f.y1 <= high.y + 1e-9)
          return true;
      return false;
    };
    auto alone = [=](const P& low, const P& high) { return within(low, high, 0) && within(low, high, 1); };
    return ci::geometry::plan_section_strips(
        d.points, d.lines, StripSides::kBelowAbove, 0.2, alone,
        [=](const P& low, const P& high) { return alone(low, high) ? StripSides::kBelowAbove : StripSides::kNone; },
        [&](const std::vector<std::vector<P>>& paths) {
          std::vector<bool> carried;
          for (const auto& path : paths) {
            bool on = false;
            for (const Face& f : d.faces)
              on = on || (path.size() == 2 && std::abs(path[0].x - f.x) < 1e-9 && std::abs(path[1].x - f.x) < 1e-9 &&
                          std::max(path[0].y, path[1].y) > f.y0 && std::min(path[0].y, path[1].y) < f.y1);
            carried.push_back(on);
          }
          return carried;
        });
  };
  const struct Case {
    const char* what;
    std::vector<P> walls;  // where each copy lies
    bool looseLeaf;        // a leaf with the room's condition alone beside them
    std::size_t strips;
  } cases[] = {
      {"one wall", {P(0, 0)}, false, 2},
      {"a copy past its cut end", {P(0, 0), P(0, 1.338)}, false, 4},
      {"a copy face to face, 233 mm", {P(0, 0), P(0.533, 0)}, false, 4},
      {"a copy face to face, 5 m", {P(0, 0), P(5.3, 0)}, false, 4},
      {"a copy beside, off both axes", {P(0, 0), P(0.8, 1.5)}, false, 4},
      {"a copy 5 mm past its cut end, staggered", {P(0, 0), P(0.07, 1.005)}, false, 4},
      {"a loose leaf too", {P(0, 0), P(0, 1.338)}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing d;
    for (const P& at : c.walls) d.Wall(at);
    if (c.looseLeaf) {
      d.Box(P(2, 0), P(2.1, 1));
      d.faces.push_back({2, 0, 1, 0});
    }
    const ci::geometry::SectionStrips p = plan(d);
    EXPECT_EQ(p.refusal, "");
    ASSERT_EQ(p.strips.size(), c.strips);
    if (c.strips == 2) {
      EXPECT_TRUE(p.together);
      continue;
    }
    EXPECT_FALSE(p.together);
    ASSERT_EQ(p.sections.size(), c.walls.size()) << "the walls' boxes";
    for (std::size_t w = 0; w < c.walls.size(); ++w) {
      const P& at = c.walls[w];
      expect_near(p.sections[w].first, at, "wall's low corner");
      expect_near(p.sections[w].second, at + P(0.3, 1), "wall's high corner");
      // Below and above the wall, across both leaves and the air layer.
      for (std::size_t k = 2 * w; k < 2 * w + 2; ++k) {
        const auto& strip = p.strips[k];
        EXPECT_EQ(strip.section, static_cast<int>(w));
        EXPECT_EQ(strip.side, k % 2 ? ci::geometry::kStripAbove : ci::geometry::kStripBelow);
        EXPECT_NEAR(std::min(strip.from.x, strip.to.x), at.x, 1e-12);
        EXPECT_NEAR(std::max(strip.from.x, strip.to.x), at.x + 0.3, 1e-12);
        EXPECT_NEAR(strip.from.y, at.y + (k % 2 ? 1 : 0), 1e-12);
      }
    }
    // Copies past the cut end keep a third of the gap between facing strips.
    if (c.walls[1].x < 0.3 && c.walls[1].y > 1) EXPECT_NEAR(p.thickness, std::min(0.2, (c.walls[1].y - 1) / 3), 1e-12);
  }
}

// A unit square turned by 30 degrees beside an upright one: each section
// is closed in its own axes, across its own flow (left to right in each),
// the turned one by rectangles turned with it (before, both were framed
// along the drawing's axes: the turned copy's box in them, its cut ends
// open). A copy whose corner comes 0.4 mm from the upright square leaves no
// room for rectangles: refused.
TEST(AutoAdiabatic, ACopyTurnedBy30DegreesIsClosedInItsOwnAxes) {
  const ci::geometry::SectionAxes turned(P(std::cos(M_PI / 6), std::sin(M_PI / 6)));
  for (double x0 : {3.0, 1.5004}) {
    SCOPED_TRACE(x0);
    Stage s(true, 0, true);
    s.stage->SetFlowDirectionFinder([](const ci::geometry::FaceBox&) { return flow(3); });
    draw_box(*s.lines, P(0, 0), P(1, 1));
    const P corner[] = {P(0, 0), P(1, 0), P(1, 1), P(0, 1)};
    for (int i = 0; i < 4; ++i)
      add_line(*s.lines, P(x0, 0) + turned.ToWorld(corner[i]), P(x0, 0) + turned.ToWorld(corner[(i + 1) % 4]));
    ASSERT_TRUE(s.stage->Validate());
    const auto seeds = s.seeds();
    if (x0 < 2) {
      EXPECT_TRUE(seeds.empty());
      // The copy's upper cut end, whose corner lies 0.4 mm right of the
      // square's side.
      expect_refused_at(s, P(x0, 0) + turned.ToWorld(P(0, 1)), P(x0, 0) + turned.ToWorld(P(1, 1)), "1000.00 mm");
      continue;
    }
    ASSERT_EQ(seeds.size(), 4u);
    EXPECT_EQ(s.stage->GetRefusal(), "");
    const double t = 0.1 * (x0 + std::cos(M_PI / 6));  // a tenth of the drawing's width
    expect_near(seeds[0], P(0.5, -t / 2), "below the square");
    expect_near(seeds[1], P(0.5, 1 + t / 2), "above the square");
    const P low = turned.ToLocal(P(x0, 0));
    expect_near(seeds[2], turned.ToWorld(P(low.x + 0.5, low.y - t / 2)), "below the turned copy, in its axes");
    expect_near(seeds[3], turned.ToWorld(P(low.x + 0.5, low.y + 1 + t / 2)), "above the turned copy, in its axes");
    EXPECT_FALSE(s.stage->FollowConditions()) << "as the conditions want them";
  }
}

// A line whose second end cannot be placed leaves no node behind, except
// one that existed before; the lists are only appended on success.
TEST(AutoAdiabatic, AddLineRemovesWhatItCreatedWhenItFails) {
  lines_graph_t g(P(1, 1), true, false);
  std::vector<lines_graph_t::Node*> nodes;
  std::vector<lines_graph_t::Arch*> arches;
  const P far(INFINITY, 1e6);  // beyond the reach of the node quadtree
  add_line(g, P(0, 0), far, &nodes, &arches);
  EXPECT_TRUE(g.nodes.empty());
  add_line(g, P(0, 0), P(1, 0), &nodes, &arches);
  ASSERT_EQ(g.nodes.size(), 2u);
  add_line(g, P(0, 0), far, &nodes, &arches);
  EXPECT_EQ(g.nodes.size(), 2u) << "the reused node stays";
  EXPECT_EQ(nodes.size(), 2u);
  EXPECT_EQ(arches.size(), 1u);

  lines_graph_t uninitialised;
  add_line(uninitialised, P(0, 0), P(1, 0), &nodes, &arches);
  EXPECT_TRUE(uninitialised.nodes.empty());
  EXPECT_EQ(nodes.size(), 2u);
}

// Two sections apart by more than the welding length and less than the
// strips' clearance were refused past a cut end and run as two walls face
// to face (where 63-99 um were refused for a cut end "less than 3 mm"
// away): the gap is one rule whichever way the sections face, with its
// place; pieces within a section's box are no second section.
TEST(SectionGaps, BetweenTheWeldAndTheClearanceWhicheverWayTheyFace) {
  using Drawing = PolygonDrawing;
  // The plain wall: 350 mm deep along x, 1 m high, its cut ends across y.
  const double deep = 0.35, high = 1.0;
  for (const double gap : {0.0, 30e-6, 60e-6, 62e-6, 63e-6, 70e-6, 80e-6, 100e-6, 0.5e-3, 1e-3, 2e-3, 2.9e-3, 3e-3,
                           3.1e-3, 3.5e-3}) {
    const bool refused = gap > ci::geometry::kWeldingLength && gap < ci::geometry::kStripClearance;
    for (const bool faceToFace : {true, false}) {
      SCOPED_TRACE(std::to_string(gap * 1e6) + " um " + (faceToFace ? "face to face" : "past the cut end"));
      Drawing d;
      d.Box(P(0, 0), P(deep, high));
      if (faceToFace)
        d.Box(P(-deep - gap, 0), P(-gap, high));
      else
        d.Box(P(0, high + gap), P(deep, 2 * high + gap));
      const auto found = ci::geometry::nearest_section_gap(d.points, d.lines);
      ASSERT_EQ(found.has_value(), refused);
      if (!found) continue;
      EXPECT_NEAR(found->gap, gap, 1e-12);
      const P across = found->other - found->at;
      EXPECT_NEAR(std::fabs(faceToFace ? across.x : across.y), gap, 1e-12);
      EXPECT_NEAR(faceToFace ? across.y : across.x, 0.0, 1e-12);
      const std::string text = ci::geometry::section_gap_text(*found, true);
      char apart[32];
      std::snprintf(apart, sizeof apart, "%.3f mm apart", gap * 1e3);
      EXPECT_NE(text.find(apart), std::string::npos) << text;
    }
  }
  struct Inside {
    const char* what;
    std::function<void(Drawing&)> draw;
  } inside[] = {
      {"a cavity drawn 1 mm inside the wall", [](Drawing& d) { d.Box(P(0.001, 0.001), P(0.349, 0.999)); }},
      {"glazing within its frame, 1 mm from it", [](Drawing& d) { d.Box(P(0.1, 0.2), P(0.124, 0.999)); }},
      {"a line across a filled area", [](Drawing& d) { d.Polygon({P(0.1, 0.5), P(0.2, 0.5)}); }},
      {"the wall inside a section that closes round it 1 mm away",
       [](Drawing& d) { d.Box(P(-0.001, -0.001), P(0.351, 1.001)), d.Box(P(-0.1, -0.1), P(0.45, 1.1)); }},
  };
  for (const Inside& c : inside) {
    SCOPED_TRACE(c.what);
    Drawing d;
    d.Box(P(0, 0), P(0.35, 1));
    c.draw(d);
    EXPECT_FALSE(ci::geometry::nearest_section_gap(d.points, d.lines).has_value());
  }
  // Inside another's box but outside its outlines, a section is one of its
  // own, and 1 mm is as short of the clearance there as anywhere.
  struct Beside {
    const char* what;
    std::function<void(Drawing&)> draw;
  } beside[] = {
      {"the wall in the mouth of a section wrapped round it 1 mm away",
       [](Drawing& d) { d.Polygon({P(-0.01, -0.101), P(0.451, -0.101), P(0.451, 1.101), P(-0.01, 1.101),
                                   P(-0.01, 1.001), P(0.351, 1.001), P(0.351, -0.001), P(-0.01, -0.001)}); }},
      {"the wall in the open corner of an L, 1 mm from its inner face",
       [](Drawing& d) { d.Polygon({P(-0.2, -0.2), P(1, -0.2), P(1, -0.001), P(-0.001, -0.001), P(-0.001, 2),
                                   P(-0.2, 2)}); }},
  };
  for (const Beside& c : beside) {
    SCOPED_TRACE(c.what);
    Drawing d;
    d.Box(P(0, 0), P(0.35, 1));
    c.draw(d);
    const auto found = ci::geometry::nearest_section_gap(d.points, d.lines);
    ASSERT_TRUE(found.has_value());
    EXPECT_NEAR(found->gap, 0.001, 1e-12);
  }
}


// A merge asks the gap rule of the drawing the two make, and of the open
// drawing alone where that one has a gap: two drawings apart by more than
// the clearance leave none between them, and the gaps of each drawing
// within the joined one's grouping answer the same. Seeded rows of walls
// some a fraction of the clearance apart (the gaps of each drawing), the
// other drawing laid beside at various distances, its lines in their
// order, turned round or shuffled: the gap found, and the refusal (the
// joined drawing's gap where the open one has none), to the bit.
TEST(SectionGaps, OfTwoDrawingsApartEachOnesOwn) {
  using Drawing = PolygonDrawing;
  auto walls = [](std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> deep(0.05, 0.3), gap(0.0005, 0.006);
    Drawing d;
    double x = 0;
    for (int k = 0; k < 12; ++k) {
      const double w = deep(random);
      d.Box(P(x, (random() % 3) * 0.1), P(x + w, 1.0));
      x += w + gap(random);
    }
    return d;
  };
  auto bits = [](const std::optional<ci::geometry::SectionGap>& g) {
    if (!g) return std::string("none");
    return ci::geometry::section_gap_text(*g, true) + " " + std::to_string(std::bit_cast<std::uint64_t>(g->gap));
  };
  const double apart = ci::geometry::kStripClearance + ci::geometry::kWeldingReach;
  std::size_t refusals = 0, kept = 0;
  for (std::uint32_t seed = 1; seed <= 8; ++seed)
    for (const double beside : {apart * 1.01, 0.01, 1.0})
      for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", " << beside << " m beside, order " << order);
        // Every other seed, an open drawing without a gap of its own.
        Drawing first = seed % 2 ? walls(seed) : Drawing(), second = walls(seed + 50);
        if (!(seed % 2)) first.Box(P(0, 0), P(0.3, 1.0));
        double right = -1e300;
        for (const P& p : first.points) right = std::max(right, p.x);
        for (P& p : second.points) p.x += right + beside;
        if (order == 1) std::reverse(second.lines.begin(), second.lines.end());
        if (order == 2) std::shuffle(second.lines.begin(), second.lines.end(), std::mt19937(seed));
        Drawing joined = first;
        for (const P& p : second.points) joined.points.push_back(p);
        for (const auto& [a, b] : second.lines)
          joined.lines.emplace_back(a + first.points.size(), b + first.points.size());
        ASSERT_TRUE(ci::geometry::detail::drawings_apart(first.points, first.lines, second.points, second.lines, apart));
        const auto found = ci::geometry::find_drawing_sections(joined.points, joined.lines);
        const auto whole = ci::geometry::nearest_section_gap(joined.points, joined.lines, found);
        const auto own = ci::geometry::nearest_section_gap(joined.points, joined.lines, found, 0, first.lines.size());
        const auto other = ci::geometry::nearest_section_gap(joined.points, joined.lines, found, first.lines.size(),
                                                             joined.lines.size());
        EXPECT_EQ(bits(own), bits(ci::geometry::nearest_section_gap(first.points, first.lines)));
        EXPECT_EQ(bits(whole), bits(own && !(other && other->gap < own->gap) ? own : other));
        // The refusal as judged on the joined drawing, and on each alone.
        const bool refused = whole && !ci::geometry::nearest_section_gap(first.points, first.lines);
        EXPECT_EQ(refused, !own && other.has_value());
        if (refused) EXPECT_EQ(bits(whole), bits(other));
        refusals += refused;
        kept += !refused && whole.has_value();
      }
  EXPECT_GT(refusals, 0u);
  EXPECT_GT(kept, 0u);
}

// A strip lay over the exterior face an L corner puts on a side of its box
// across the flow, and the second wall's cut end, on a side along it, took
// the room's condition (L2D 7.7 times that of the corner with both cut
// ends adiabatic). Where the section's faces carry the user's conditions,
// no strip lies on a face that carries one, and a whole stretch of the
// outline on any side of the box that carries none, between two faces that
// do, is closed: the same strips whichever pair of sides the heat-flow
// button names. Before any condition is assigned, the button decides.
TEST(AutoAdiabatic, CutEndsOnEverySideAreClosedAndTheUsersFacesNever) {
  using Lines = std::vector<std::pair<std::size_t, std::size_t>>;
  using Segment = std::pair<P, P>;
  using Drawing = PolygonDrawing;
  // An L corner, legs 0.3 thick, the exterior below and left.
  Drawing corner;
  corner.Polygon({P(0, 0), P(1, 0), P(1, 0.3), P(0.3, 0.3), P(0.3, 1), P(0, 1)});
  const std::vector<Segment> cornerFaces = {{P(0, 0), P(1, 0)}, {P(0, 0), P(0, 1)}, {P(1, 0.3), P(0.3, 0.3)},
                                            {P(0.3, 0.3), P(0.3, 1)}};
  // The same corner in two layers (0.1 outside), a column drawn over the
  // corner: its sides split the exterior faces, and with the layers' line
  // they part the corner into areas of their own.
  Drawing column;
  column.Path({P(0, 0), P(0.3, 0), P(1, 0), P(1, 0.1), P(1, 0.3), P(0.3, 0.3), P(0.3, 1), P(0.1, 1), P(0, 1), P(0, 0.3),
               P(0, 0)});
  column.Path({P(1, 0.1), P(0.3, 0.1), P(0.1, 0.1), P(0.1, 0.3), P(0.1, 1)});
  column.Path({P(0.3, 0), P(0.3, 0.1), P(0.3, 0.3)});
  column.Path({P(0, 0.3), P(0.1, 0.3), P(0.3, 0.3)});
  // A wall 0.3 deep and 2 high with a partition reaching 1 into the room
  // from its interior face; the partition's end carries no condition.
  Drawing tee;
  tee.Polygon({P(0, 0), P(0.3, 0), P(0.3, 2), P(0, 2), P(0, 1.1), P(-1, 1.1), P(-1, 0.9), P(0, 0.9)});
  const std::vector<Segment> teeFaces = {{P(0, 0), P(0, 0.9)},    {P(0, 1.1), P(0, 2)},   {P(0.3, 0), P(0.3, 2)},
                                         {P(-1, 0.9), P(0, 0.9)}, {P(-1, 1.1), P(0, 1.1)}};
  // A face left without a condition between two that carry one stays a
  // face where it is no whole stretch of a side (a 2 mm end of a frame's
  // interior face).
  Drawing wall;
  wall.Polygon({P(0, 0), P(0.3, 0), P(0.3, 1), P(0, 1), P(0, 0.002)});
  const std::vector<Segment> wallFaces = {{P(0, 0.002), P(0, 1)}, {P(0.3, 0), P(0.3, 1)}};
  auto along = [](const std::vector<Segment>& faces) {
    return faces_along(faces, [](const auto& on, P a, P b, const std::vector<P>& path) {
      // The face's part along the path: a path lying on the face counts.
      auto onFace = [&](const P& q) { return ci::geometry::point_segment_distance(q, a, b) < 1e-9; };
      return (on(a) && on(b)) || (path.size() == 2 && onFace(path[0]) && onFace(path[1]));
    });
  };
  struct Strip {
    P from, to;
    int side;
  };
  using ci::geometry::kStripAbove;
  using ci::geometry::kStripBelow;
  using ci::geometry::kStripLeft;
  using ci::geometry::kStripRight;
  const std::vector<Strip> cornerEnds = {{P(1, 0), P(1, 0.3), kStripRight}, {P(0, 1), P(0.3, 1), kStripAbove}};
  const std::vector<Strip> teeEnds = {
      {P(0, 0), P(0.3, 0), kStripBelow}, {P(0, 2), P(0.3, 2), kStripAbove}, {P(-1, 0.9), P(-1, 1.1), kStripLeft}};
  const std::vector<Strip> wallEnds = {{P(0, 0), P(0.3, 0), kStripBelow}, {P(0, 1), P(0.3, 1), kStripAbove}};
  const struct {
    const char* what;
    const Drawing& drawing;
    StripSides sides;
    ci::geometry::ConditionsAlong conditions;
    std::vector<Strip> strips;
    // How many of them the button alone made cut ends (the run names them).
    std::size_t byTheButton;
  } cases[] = {
      {"an L corner, left and right", corner, StripSides::kLeftRight, along(cornerFaces), cornerEnds, 0},
      {"an L corner, below and above", corner, StripSides::kBelowAbove, along(cornerFaces), cornerEnds, 0},
      {"a column corner, left and right", column, StripSides::kLeftRight, along(cornerFaces), cornerEnds, 0},
      {"a column corner, below and above", column, StripSides::kBelowAbove, along(cornerFaces), cornerEnds, 0},
      {"an L corner before its faces are known", corner, StripSides::kLeftRight, {},
       {{P(0, 0), P(0, 1), kStripLeft}, {P(1, 0), P(1, 0.3), kStripRight}}, 2},
      // Its outer face at x = 0 left without a condition: the button makes
      // it a cut end, and the run says so.
      {"an L corner, its outer face on the left unassigned", corner, StripSides::kLeftRight,
       along({cornerFaces[0], cornerFaces[2], cornerFaces[3]}),
       {{P(0, 0), P(0, 1), kStripLeft}, {P(1, 0), P(1, 0.3), kStripRight}}, 1},
      {"a T junction, below and above", tee, StripSides::kBelowAbove, along(teeFaces), teeEnds, 0},
      {"a T junction, left and right", tee, StripSides::kLeftRight, along(teeFaces), teeEnds, 0},
      // The cut end below meets the 2 mm edge without a condition: the
      // faces do not tell it, the button does.
      {"a wall, an end of its interior face left", wall, StripSides::kBelowAbove, along(wallFaces), wallEnds, 1},
  };
  auto same = [](const P& a, const P& b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-12; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto plan =
        ci::geometry::plan_section_strips(c.drawing.points, c.drawing.lines, c.sides, 0.05, {}, {}, c.conditions);
    EXPECT_EQ(plan.refusal, "");
    ASSERT_EQ(plan.strips.size(), c.strips.size());
    for (const Strip& want : c.strips) {
      bool found = false;
      for (const auto& got : plan.strips)
        found = found || (got.side == want.side && ((same(got.from, want.from) && same(got.to, want.to)) ||
                                                    (same(got.from, want.to) && same(got.to, want.from))));
      EXPECT_TRUE(found) << "(" << want.from.x << ", " << want.from.y << ") - (" << want.to.x << ", " << want.to.y
                         << ") side " << want.side;
    }
    EXPECT_EQ(plan.buttonEnds.size(), c.byTheButton);
  }
}

}  // namespace auto_adiabatic_test

// Guards the overlap check that keeps a merge from laying one drawing's
// areas over another's: a copy laid over a wall by a hundredth of a
// millimetre or more is found with its area, place and width, while copies
// that touch, whatever the rounding of the move that placed them, a copy in
// an opening that it fills, and copies apart are not.
#include "engine/geometry/material_overlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/geometry/drawn_overlap.h"

namespace ci::geometry {
namespace {

using P = ci::math::vec2<double>;

FilledArea rectangle(P lo, P hi) { return {{lo, P(hi.x, lo.y), hi, P(lo.x, hi.y)}, {}}; }

// A wall 0.35 m thick and 1 m high, and a copy placed `dx` to the right
// (0.35: touching).
std::vector<FilledArea> wall(double dx = 0) { return {rectangle(P(dx, 0), P(dx + 0.35, 1))}; }

// Overlaps of known area and width are found with them (a strip's width,
// the narrower side of the copy laid on itself); touching, rounding
// slivers and gaps are not. The wall's copies are tried far from the origin
// too, where the coordinates carry fewer of the overlap's digits.
TEST(MaterialOverlap, FoundWithItsAreaPlaceAndWidth) {
  struct Case {
    const char* what;
    double dx;
    double area;  // 0: none
    double width;
  } cases[] = {
      {"touching exactly", 0.35, 0, 0},
      {"touching, placed by a single-precision move", static_cast<float>(0.35), 0, 0},
      {"touching within a few micrometres of rounding", 0.35 - 3e-6, 0, 0},
      {"10 um apart", 0.35 + 1e-5, 0, 0},
      {"10 um over", 0.35 - 1e-5, 1e-5, 1e-5},
      {"1 mm over", 0.349, 1e-3, 1e-3},
      {"50 mm over", 0.3, 0.05, 0.05},
      {"laid on itself", 0, 0.35, 0.35},
  };
  for (const P far : {P(0, 0), P(1234.5, -678.9)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (far.x != 0 ? ", far from the origin" : ""));
      auto one = wall(), other = wall(c.dx);
      for (auto* set : {&one, &other})
        for (FilledArea& a : *set)
          for (P& p : a.outline) p = p + far;
      const auto found = material_overlap(one, other);
      if (c.area == 0) {
        EXPECT_FALSE(found.has_value()) << found->area << " m2, " << found->width << " m wide";
        continue;
      }
      ASSERT_TRUE(found.has_value());
      EXPECT_NEAR(found->area, c.area, c.area * 1e-6);
      EXPECT_NEAR(found->width, c.width, c.width * 1e-6);
      EXPECT_GT(found->at.x - far.x, c.dx);
      EXPECT_LT(found->at.x - far.x, 0.35);
      EXPECT_GT(found->at.y - far.y, 0);
      EXPECT_LT(found->at.y - far.y, 1);
    }
  }
}

// Areas with holes: a frame that fills a wall's opening, a few nanometres
// larger all round, touches the wall (the sliver around it is a ring no
// thicker than the rounding, however large the ring); a block inside the
// opening is apart; a block over the wall's side and the opening counts
// only what lies on the wall. Several areas on each side are paired by
// their boxes.
TEST(MaterialOverlap, HolesAndManyAreas) {
  FilledArea opened = rectangle(P(0, 0), P(2, 2));
  opened.holes.push_back({P(0.5, 0.5), P(0.5, 1.5), P(1.5, 1.5), P(1.5, 0.5)});
  const std::vector<FilledArea> wall = {opened, rectangle(P(2, 0), P(3, 2))};
  const double e = 4e-9;
  EXPECT_FALSE(material_overlap(wall, {rectangle(P(0.5 - e, 0.5 - e), P(1.5 + e, 1.5 + e))}).has_value());
  EXPECT_FALSE(material_overlap(wall, {rectangle(P(0.6, 0.6), P(1.4, 1.4))}).has_value());
  const auto over = material_overlap(wall, {rectangle(P(0.4, 0.6), P(0.7, 0.8))});
  ASSERT_TRUE(over.has_value());
  EXPECT_NEAR(over->area, 0.1 * 0.2, 1e-12);
  EXPECT_NEAR(over->at.x, 0.45, 0.05);
  // Laid over both areas of the wall: both pieces count, the largest is named.
  const auto both = material_overlap(wall, {rectangle(P(1.9, 1.0), P(2.5, 1.2)), rectangle(P(5, 5), P(6, 6))});
  ASSERT_TRUE(both.has_value());
  EXPECT_NEAR(both->area, 0.6 * 0.2, 1e-12);
  EXPECT_GT(both->at.x, 2.0);
}

// The refusal's numbers read as a user types them: no float noise, no
// exponent, no trailing zeros.
TEST(MaterialOverlap, RoundFiguresAndText) {
  const struct {
    double value;
    const char* text;
  } figures[] = {{0.00999999978, "0.01"}, {999.9999, "1000"}, {0.349, "0.349"}, {12345.6, "12350"},
                 {-0.5, "-0.5"},          {0, "0"},             {1e-7, "0.0000001"}};
  for (const auto& f : figures) EXPECT_EQ(round_figure(f.value), f.text) << f.value;
  EXPECT_EQ(round_figure(9.995, 4, 1), "10");
  EXPECT_EQ(round_figure(0.34999499, 15, 1e-5), "0.34999");
  // A copy 10 um over a 1 m face, moved in single precision: 9.995 um.
  const std::string text =
      material_overlap_text(MaterialOverlap{P(0.34999500000000003, 0.5), 9.995e-6, 9.995e-6, 2.00002});
  EXPECT_NE(text.find("10 mm\u00B2 of overlap"), std::string::npos) << text;
  EXPECT_NE(text.find("(0.35 m, 0.5 m)"), std::string::npos) << text;
  EXPECT_NE(text.find("about 0.01 mm wide"), std::string::npos) << text;
  EXPECT_NE(material_overlap_text(MaterialOverlap{P(0, 0), 0.35, 0.35, 2.7}).find("0.35 m\u00B2 of overlap"),
            std::string::npos);
}


// The same check on one drawing as a file holds it (drawn_overlap): two
// plain walls laid over each other by 1 mm or 50 mm (a merge or a move of an
// earlier build, a file edited outside the program), the overlap left
// unfilled, ran to one wall's figure; they are found with the overlap's
// area, place and width. Walls that touch or stand apart, an overlap the
// drawing fills, and a drawing held wholly inside another's outline are
// the user's drawing and are not.
using Lines = std::vector<std::pair<std::size_t, std::size_t>>;

// A closed outline of lines joined at their points, from its corners.
void drawn_outline(std::vector<P>& points, Lines& lines, const std::vector<P>& corners) {
  const std::size_t first = points.size();
  for (std::size_t i = 0; i < corners.size(); ++i) {
    points.push_back(corners[i]);
    lines.emplace_back(first + i, first + (i + 1) % corners.size());
  }
}

// The plain wall (100 mm and 250 mm layers, 1 m high) from x = `at`: its
// outline and the line between its layers, joined at their points.
void drawn_wall(std::vector<P>& points, Lines& lines, double at) {
  const std::size_t first = points.size();
  drawn_outline(points, lines, {P(at, 0), P(at + 0.1, 0), P(at + 0.35, 0), P(at + 0.35, 1), P(at + 0.1, 1), P(at, 1)});
  lines.emplace_back(first + 1, first + 4);
}

bool inside_wall(const P& p, double from, double to) { return p.x > from && p.x < to && p.y > 0 && p.y < 1; }

TEST(DrawnOverlap, FoundWhereDrawingsLieOverOneAnotherAndTheOverlapIsEmpty) {
  struct Case {
    const char* what;
    double at;         // the second wall's left face
    bool overlapFilled;
    double area;       // 0: none
  } cases[] = {
      {"1 mm over, the overlap empty", 0.349, false, 1e-3},
      {"50 mm over, the overlap empty", 0.3, false, 0.05},
      {"10 um over, the overlap empty", 0.35 - 1e-5, false, 1e-5},
      {"1 mm over, the overlap filled", 0.349, true, 0},
      {"touching", 0.35, false, 0},
      {"1 mm apart", 0.351, false, 0},
      {"within the welding of points", 0.35 - 1e-9, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<P> points;
    Lines lines;
    drawn_wall(points, lines, 0);
    drawn_wall(points, lines, c.at);
    // The region fill as it left the drawing: each wall's own material,
    // the overlap as the case has it.
    const auto filled = [&](const P& p) {
      const bool first = inside_wall(p, 0, 0.35), second = inside_wall(p, c.at, c.at + 0.35);
      return first != second || (first && c.overlapFilled);
    };
    const auto found = drawn_overlap(points, lines, filled);
    if (c.area == 0) {
      EXPECT_FALSE(found.has_value()) << found->area << " m2 at " << found->at.x;
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_NEAR(found->area, c.area, c.area * 1e-6);
    EXPECT_NEAR(found->width, 0.35 - c.at, (0.35 - c.at) * 1e-6);
    EXPECT_TRUE(inside_wall(found->at, c.at, 0.35)) << found->at.x << ", " << found->at.y;
  }
}

// A drawing held wholly inside another's outline (a block drawn apart in a
// wall, left as a hole or filled) is part of the user's drawing; lines of
// one set that cross are the planar graph's to split.
TEST(DrawnOverlap, DrawingsHeldInsideAnotherAndCrossingLinesOfOneSetDoNotCount) {
  std::vector<P> points;
  Lines lines;
  drawn_wall(points, lines, 0);
  drawn_outline(points, lines, {P(0.15, 0.4), P(0.25, 0.4), P(0.25, 0.6), P(0.15, 0.6)});
  const auto hole = [](const P& p) { return !(p.x > 0.15 && p.x < 0.25 && p.y > 0.4 && p.y < 0.6); };
  EXPECT_FALSE(drawn_overlap(points, lines, hole).has_value());
  // A cross of two lines over the wall, joined to it at their ends.
  const std::size_t first = points.size();
  points.insert(points.end(), {P(0.2, 0), P(0.2, 1)});
  lines.emplace_back(first, first + 1);
  lines.emplace_back(0, 3);
  EXPECT_FALSE(drawn_overlap(points, lines, [](const P&) { return false; }).has_value());
}

TEST(DrawnOverlap, TextNamesTheAreaPlaceAndWidth) {
  MaterialOverlap o;
  o.area = 1e-3;
  o.perimeter = 2.002;
  o.width = 1e-3;
  o.at = P(0.3495, 0.5);
  EXPECT_EQ(drawn_overlap_text(o),
            "Areas of the drawing lie over one another, and the drawing leaves the overlap empty: 1000 mm\u00B2 of "
            "overlap, the largest piece at (0.3495 m, 0.5 m) and about 1 mm wide. A merge or a move laid one drawing "
            "over another there, and the figures would not be the section's: move the areas apart until they touch, "
            "or fill the overlap with the material meant there.");
}

}  // namespace
}  // namespace ci::geometry

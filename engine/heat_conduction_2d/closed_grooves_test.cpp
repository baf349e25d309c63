// Guards what the run tells of a groove of the section's surface that the
// cavity detection closes across its opening: a sill whose grooves are
// open to the room as drawn, scaled down, had its grooves closed as
// cavities and the edge across each opening given the condition of the
// faces beside it, with nothing to say why; the room's faces seemed lost.
// The grooves closed are named, with their opening, where the drawing's
// size makes them narrow, and only there; a cavity the user drew in a
// groove is the user's own, and a cavity inside the section is no groove.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace ci::heat_conduction_2d {
namespace closed_grooves_test {

using testing::DrawnProject;
using testing::drawn_material;
using P = ci::math::vec2<double>;

// A board 300 mm by 200 mm (times `scale`) with a groove 80 mm wide and
// 100 mm deep in its top face and a 40 mm square hole, the room on the top
// and in the groove, the outside air below, generated adiabatic areas at
// the sides.
void draw_grooved_board(DrawnProject& p, double scale, bool cavityDrawn) {
  auto at = [scale](double x, double y) { return P(x * 1e-3 * scale, y * 1e-3 * scale); };
  const std::vector<P> outline = {at(0, 0),     at(300, 0),   at(300, 200), at(190, 200),
                                  at(190, 100), at(110, 100), at(110, 200), at(0, 200)};
  p.AdiabaticSides();
  for (std::size_t i = 0; i < outline.size(); ++i) p.Line(outline[i], outline[(i + 1) % outline.size()]);
  // An air space left undrawn inside the board: a cavity, but no groove.
  p.Rectangle(at(30, 30), at(70, 70));
  p.Fill(at(20, 20), drawn_material(0.13, L"Hardwood"));
  if (cavityDrawn) {
    p.Line(at(110, 200), at(190, 200));
    Material air = drawn_material(0.025, L"Air cavity", kMaterialCavity);
    air.cavity_type = kCavity10077Unventilated;
    p.Fill(at(150, 150), air);
  }
  p.Air(L"Room", 20.0, 0.13);
  p.Air(L"Outside air", -5.0, 0.04);
  for (const auto& [a, b] : std::vector<std::pair<P, P>>{{at(0, 200), at(110, 200)},
                                                         {at(110, 200), at(110, 100)},
                                                         {at(110, 100), at(190, 100)},
                                                         {at(190, 100), at(190, 200)},
                                                         {at(190, 200), at(300, 200)}})
    p.Boundary(a, b, 0);
  p.Boundary(at(0, 0), at(300, 0), 1);
  p.Validate();
}

TEST(ClosedGrooves, NamedWhereTheDrawingsSizeMakesThemNarrow) {
  const struct {
    double scale;
    bool cavityDrawn;
    bool closed;
  } cases[] = {
      {1.0, false, false},  // 80 mm: open to the room
      {0.5, false, false},  // 40 mm
      {0.1, false, true},   // 8 mm: closed as a cavity
      {0.05, false, true},  // 4 mm
      {0.1, true, false},   // the user's own cavity
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.cavityDrawn ? ", cavity drawn" : ""));
    DrawnProject p;
    draw_grooved_board(p, c.scale, c.cavityDrawn);
    const auto grooves = p.graph->ClosedGrooves(0, 0, 0);
    EXPECT_TRUE(p.graph->UndrawnCavities(0, 0, 0).empty());
    if (!c.closed) {
      EXPECT_TRUE(grooves.empty());
      continue;
    }
    ASSERT_EQ(grooves.size(), 1u);
    const double mm = 1e-3 * c.scale, eps = 1e-9;
    const auto& g = grooves[0];
    // The opening runs across the groove's mouth, the groove's box from its
    // floor up to it.
    EXPECT_NEAR(std::min(g.from.x, g.to.x), 110 * mm, eps);
    EXPECT_NEAR(std::max(g.from.x, g.to.x), 190 * mm, eps);
    EXPECT_NEAR(g.from.y, 200 * mm, eps);
    EXPECT_NEAR(g.to.y, 200 * mm, eps);
    EXPECT_NEAR(g.low.x, 110 * mm, eps);
    EXPECT_NEAR(g.low.y, 100 * mm, eps);
    EXPECT_NEAR(g.high.x, 190 * mm, eps);
    EXPECT_NEAR(g.high.y, 200 * mm, eps);
  }
}

}  // namespace closed_grooves_test
}  // namespace ci::heat_conduction_2d

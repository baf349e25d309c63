// Guards the air spaces a section holds whose faces carry airs of different
// temperatures: copies merged so that they touch left a pocket with the
// room's faces of one copy and the old exterior face of the other, and a
// slot open only to the cut planes with "Room" on one wall and "Outside
// air" on the other, and the run solved them so without a word. A board
// with the room above and the outside below, a pocket inside it or a slot
// from its cut end, its walls given one air or two; a groove open to the
// room is the room's and never such a space, nor a pocket closed inside
// one area, which the run meshes as a cavity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/heat_conduction_2d/air_spaces.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace ci::heat_conduction_2d {
namespace air_spaces_test {

using testing::DrawnProject;
using testing::drawn_material;
using P = ci::math::vec2<double>;

constexpr double mm = 1e-3;

// What the board holds besides itself, 300 by 200 mm, the room (0, 20 °C)
// on its top face, the outside (1, -5 °C) on its bottom face.
enum class Space { kPocket, kSlotFromTheCutEnd, kGrooveOpenToTheRoom };

// Draws the board with the space 100 mm long and 40 mm high (its long
// walls at y 80 and 120 mm, or the groove 40 mm wide from the top face);
// the lower wall of the pocket and the slot takes `lower`, the other walls
// the room.
void draw_board(DrawnProject& p, Space space, int lower) {
  auto at = [](double x, double y) { return P(x * mm, y * mm); };
  std::vector<P> outline, hole;
  switch (space) {
    case Space::kPocket:
      outline = {at(0, 0), at(300, 0), at(300, 200), at(0, 200)};
      hole = {at(100, 80), at(200, 80), at(200, 120), at(100, 120)};
      break;
    case Space::kSlotFromTheCutEnd:
      outline = {at(0, 0), at(300, 0), at(300, 200), at(0, 200), at(0, 120), at(100, 120), at(100, 80), at(0, 80)};
      break;
    case Space::kGrooveOpenToTheRoom:
      outline = {at(0, 0), at(300, 0), at(300, 200), at(170, 200), at(170, 100), at(130, 100), at(130, 200), at(0, 200)};
      break;
  }
  for (std::size_t i = 0; i < outline.size(); ++i) p.Line(outline[i], outline[(i + 1) % outline.size()]);
  for (std::size_t i = 0; i < hole.size(); ++i) p.Line(hole[i], hole[(i + 1) % hole.size()]);
  p.Fill(at(20, 20), drawn_material(0.13, L"Hardwood"));
  p.Air(L"Room", 20.0, 0.13);
  p.Air(L"Outside air", -5.0, 0.04);
  p.Adiabatic(L"Cut");
  // Every edge the room's, the bottom face the outside's, the cut ends
  // (x 0 and 300 mm) adiabatic; then the space's lower wall.
  for (const std::vector<P>* loop : {&outline, &hole})
    for (std::size_t i = 0; i < loop->size(); ++i) {
      const P a = (*loop)[i], b = (*loop)[(i + 1) % loop->size()];
      const bool cutEnd = a.x == b.x && (a.x == 0.0 || a.x == 300 * mm);
      p.Boundary(a, b, a.y == 0.0 && b.y == 0.0 ? 1 : cutEnd ? 2 : 0);
    }
  if (space == Space::kPocket) p.Boundary(at(100, 80), at(200, 80), lower);
  if (space == Space::kSlotFromTheCutEnd) p.Boundary(at(100, 80), at(0, 80), lower);
  if (space == Space::kGrooveOpenToTheRoom) p.Boundary(at(170, 100), at(130, 100), lower);
  p.Validate();
}

TEST(AirSpaces, TwoAirsInOneSpaceAreFoundWithThePlaceAndSize) {
  const struct {
    const char* what;
    Space space;
    int lower;
    bool mixed;
  } cases[] = {
      // A pocket closed all round inside one area is meshed as a cavity:
      // no air of any condition there.
      {"a pocket, the room all round", Space::kPocket, 0, false},
      {"a pocket, the outside on its lower wall: a cavity", Space::kPocket, 1, false},
      {"a slot from the cut end, the room all round", Space::kSlotFromTheCutEnd, 0, false},
      {"a slot from the cut end, the outside on its lower wall", Space::kSlotFromTheCutEnd, 1, true},
      {"a groove open to the room, the outside at its bottom", Space::kGrooveOpenToTheRoom, 1, false},
  };
  const AirTemperatureOf air = [](int id) -> std::optional<double> {
    if (id == 0) return 20.0;
    if (id == 1) return -5.0;
    return std::nullopt;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnProject p;
    draw_board(p, c.space, c.lower);
    const auto graph = testing::drawn_graph_of<boundary_graph_t>(p.graph->GetCaseGraphValidator(0, 0, 0));
    ASSERT_TRUE(graph);
    const ci::geometry::HeatFlowDirection direction = p.graph->FindHeatFlowDirection(0, 0, 0);
    ASSERT_TRUE(direction.hint == 0 || direction.hint == 1) << "the heat flows from the top face to the bottom";
    const std::vector<MixedAirSpace> found = mixed_air_spaces(*graph, direction, air);
    if (!c.mixed) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    const MixedAirSpace& s = found.front();
    EXPECT_EQ(s.ids, (std::vector<int>{0, 1}));
    EXPECT_EQ(s.temperatures, (std::vector<double>{20.0, -5.0}));
    // Its box to a cell of the grid (a thousandth of the board's 300 mm).
    const double cell = 0.3 * mm * 1.01;
    EXPECT_NEAR(s.width, 100 * mm, 2 * cell);
    EXPECT_NEAR(s.height, 40 * mm, 2 * cell);
    EXPECT_NEAR(s.middle.x, 50 * mm, cell);
    EXPECT_NEAR(s.middle.y, 100 * mm, cell);
  }
}

}  // namespace air_spaces_test
}  // namespace ci::heat_conduction_2d

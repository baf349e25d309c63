// The box report pictures are fitted to: areas outside the solved field
// (adiabatic strips, transparent areas) stay out, while a frame's insulation
// panel, solved with the frame, is kept whole (it used to be cut at the
// picture's edge).
#include "app/canvas/canvas_editors.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cfloat>

#include "engine/heat_conduction_2d/testing/hand_mesh.h"

namespace Ombrelquasite {
namespace {

using namespace ci::heat_conduction_2d;
using P = ci::math::vec2<double>;
using P3 = ci::math::vec3<double>;
using ci::heat_conduction_2d::testing::Conductor;

void add_area(boundary_graph_t& g, double x0, double y0, double x1, double y1, int type) {
  auto* c = g.AddCycle(std::vector<P>{P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)});
  g.SetCycleData(c, Conductor(type == kMaterialAdiabatic ? 0.0 : 0.2, -1.0, type));
}

TEST(BoundsWithoutSpecialAreas, KeepsThePanelAndLeavesOutWhatIsNotSolved) {
  struct Case {
    const char* what;
    int type;          // of the area above the frame, 0.4..0.6 x 1..2
    double top;        // of the box
  } cases[] = {
      {"insulation panel", kMaterialInsulationPanel, 2.0},
      {"adiabatic strip", kMaterialAdiabatic, 1.0},
      {"transparent area", kMaterialTransparent, 1.0},
      {"plain material", kMaterialStandard, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boundary_graph_t g(P(16, 16), false);
    add_area(g, 0, 0, 1, 1, kMaterialStandard);
    add_area(g, 0.4, 1, 0.6, 2, c.type);
    add_area(g, 0, -0.1, 1, 0, kMaterialAdiabatic);
    P3 mn(DBL_MAX, DBL_MAX, 0), mx(-DBL_MAX, -DBL_MAX, 0);
    ASSERT_TRUE(BoundsWithoutSpecialAreas(g, mn, mx));
    EXPECT_DOUBLE_EQ(mn.x, 0.0);
    EXPECT_DOUBLE_EQ(mx.x, 1.0);
    EXPECT_DOUBLE_EQ(mn.y, 0.0) << "the adiabatic strip below stays out";
    EXPECT_DOUBLE_EQ(mx.y, c.top);
  }
}

}  // namespace
}  // namespace Ombrelquasite

// Test support: the wall the script tests solve, drawn as a user draws it.
#pragma once

#include "app/project/testing/frame_project.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite::testing {

// A 1 m high wall of 0.2 m brick (inside, x from 0) and 0.1 m insulation,
// filled with placeholder conductivities, between 0.05 m adiabatic strips
// that end it at the bottom and the top; no condition assigned.
inline void draw_wall(const ci::heat_conduction_2d::testing::DrawnProject& p) {
  using ci::heat_conduction_2d::testing::drawn_material;
  p.Rectangle(P(0, 0), P(0.2, 1));
  p.Rectangle(P(0.2, 0), P(0.3, 1));
  p.Fill(P(0.1, 0.5), drawn_material(1.0, L"Brick"));
  p.Fill(P(0.25, 0.5), drawn_material(1.0, L"Insulation"));
  p.Rectangle(P(0, -0.05), P(0.3, 0));
  p.Rectangle(P(0, 1), P(0.3, 1.05));
  for (double y : {-0.025, 1.025})
    p.Fill(P(0.15, y), drawn_material(0.0, L"Adiabatic", ci::heat_conduction_2d::kMaterialAdiabatic));
  record_contained_points(p);  // as the areas editor leaves them
}

}  // namespace Ombrelquasite::testing

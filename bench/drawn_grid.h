// For benchmarks: a drawn project of n x n filled square cells whose sides
// are drawn in short pieces (five per side: about 10 n^2 lines and n^2
// areas), every cell's top side carrying a segment material, interior air
// on the grid's top face and exterior air on its bottom face, the stages
// run and every area given a contained point.
#pragma once

#include <boost/make_shared.hpp>

#include "app/project/testing/frame_project.h"

namespace Ombrelquasite::testing {

constexpr double kGridCell = 0.01;
constexpr int kGridPieces = 5;  // pieces per cell side drawn by its cell (left and bottom sides)

// Every cell draws its bottom and left sides in pieces; the grid's top and
// right borders close it.
inline void draw_grid(const DrawnProject& p, int n) {
  using ci::heat_conduction_2d::testing::drawn_graph_of;
  using ci::heat_conduction_2d::testing::drawn_material;
  auto pieces = [&](P a, P b) {
    for (int k = 0; k < kGridPieces; ++k)
      p.Line(a + (b - a) * (double(k) / kGridPieces), a + (b - a) * (double(k + 1) / kGridPieces));
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const P c(i * kGridCell, j * kGridCell);
      pieces(c, c + P(kGridCell, 0));
      pieces(c, c + P(0, kGridCell));
    }
  for (int k = 0; k < n; ++k) {
    pieces(P(k * kGridCell, n * kGridCell), P((k + 1) * kGridCell, n * kGridCell));
    pieces(P(n * kGridCell, k * kGridCell), P(n * kGridCell, (k + 1) * kGridCell));
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      p.Fill(P((i + 0.5) * kGridCell, (j + 0.5) * kGridCell), drawn_material(0.5 + 0.01 * ((i + j) % 7)));
  auto areas = drawn_graph_of<ci::heat_conduction_2d::areas_graph_t>(p.graph->GetBranchHead(0, 0));
  for (auto* a : areas->arches)
    if (a->v1.y == a->v2.y)
      a->material = boost::make_shared<ci::heat_conduction_2d::Material>(drawn_material(2.0, L"Segment"));
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Interior, increased", 20.0, 0.20);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(P(0, n * kGridCell), P(n * kGridCell, n * kGridCell), 0);
  p.Boundary(P(0, 0), P(n * kGridCell, 0), 2);
  p.Validate();
  record_contained_points(p);
}

}  // namespace Ombrelquasite::testing

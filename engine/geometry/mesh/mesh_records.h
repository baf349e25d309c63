// Records of the simulation mesh: triangles that know their area (cycle) and
// neighbours, segments on the arches of the boundary graph with their boundary
// condition and the materials on their sides, per-node incidence lists, and
// per-cycle material with its triangles and segments.
//
// The triangle also carries what point location needs (not persistent): a
// pointer to the positions of the mesh that owns it and a cache of the
// triangle grown by the last tolerance asked for.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/model/material.h"

#include <boost/shared_ptr.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ci::heat_conduction_2d {

template <typename T>
struct SimulationDataTriangle {
  using point = ci::math::vec2<T>;

  // Corners in the order the triangulator gives them (counter-clockwise).
  std::uint32_t index_0 = 0, index_1 = 0, index_2 = 0;
  // Neighbour j shares the edge from corner j to corner (j + 1) mod 3; -1 none.
  int neighbour_0 = -1, neighbour_1 = -1, neighbour_2 = -1;
  unsigned id = 0;        // own index in the mesh's triangle list
  unsigned cycle_id = 0;  // the area it belongs to
  T area = T(0);          // always positive

  // Point location only; copied with the triangle, never stored.
  const std::vector<point>* owner = nullptr;  // positions the corner indices refer to
  mutable T cached_tolerance = std::numeric_limits<T>::max();  // max: cache invalid
  mutable T ex0 = 0, ey0 = 0, ex1 = 0, ey1 = 0, ex2 = 0, ey2 = 0;  // corners grown by the tolerance
  mutable T dx10 = 0, dx02 = 0, dx21 = 0, dy10 = 0, dy02 = 0, dy21 = 0;  // their edge differences

  std::uint32_t Index(int j) const { return j == 0 ? index_0 : (j == 1 ? index_1 : index_2); }
  int Neighbour(int j) const { return j == 0 ? neighbour_0 : (j == 1 ? neighbour_1 : neighbour_2); }
  void SetNeighbour(int j, int n) { (j == 0 ? neighbour_0 : (j == 1 ? neighbour_1 : neighbour_2)) = n; }

  void InvalidateCache() const { cached_tolerance = std::numeric_limits<T>::max(); }

  // True when p lies strictly inside the triangle, or, with a tolerance above
  // the machine epsilon, strictly inside the triangle whose corners are moved
  // away from the centroid by the tolerance. A point on an edge is outside; a
  // degenerate triangle holds nothing. Writes the cache: one thread at a time.
  bool Contains(const point& p, T tolerance) const {
    const std::vector<point>& pos = *owner;
    const point& P0 = pos[index_0];
    const point& P1 = pos[index_1];
    const point& P2 = pos[index_2];
    if (tolerance <= T(DBL_EPSILON))
      return StrictTest(p, P0.x, P0.y, P1.x, P1.y, P2.x, P2.y, P1.x - P0.x, P0.x - P2.x, P2.x - P1.x,
                        P1.y - P0.y, P0.y - P2.y, P2.y - P1.y);
    if (cached_tolerance != tolerance) {
      const T gx = (P0.x + P1.x + P2.x) / T(3), gy = (P0.y + P1.y + P2.y) / T(3);
      auto grow = [&](const point& v, T& ox, T& oy) {
        const T dx = v.x - gx, dy = v.y - gy;
        const T len = std::sqrt(dx * dx + dy * dy);
        ox = v.x;
        oy = v.y;
        if (len > T(0)) {
          ox += tolerance * dx / len;
          oy += tolerance * dy / len;
        }
      };
      grow(P0, ex0, ey0);
      grow(P1, ex1, ey1);
      grow(P2, ex2, ey2);
      dx10 = ex1 - ex0;
      dx02 = ex0 - ex2;
      dx21 = ex2 - ex1;
      dy10 = ey1 - ey0;
      dy02 = ey0 - ey2;
      dy21 = ey2 - ey1;
      cached_tolerance = tolerance;
    }
    return StrictTest(p, ex0, ey0, ex1, ey1, ex2, ey2, dx10, dx02, dx21, dy10, dy02, dy21);
  }

 private:
  static bool StrictTest(const point& p, T x0, T y0, T x1, T y1, T x2, T y2, T dx10, T dx02, T dx21, T dy10,
                         T dy02, T dy21) {
    const T l = (p.y - y1) * dx21 - (p.x - x1) * dy21;
    return l * ((p.y - y0) * dx10 - (p.x - x0) * dy10) > T(0) &&
           l * ((p.y - y2) * dx02 - (p.x - x2) * dy02) > T(0);
  }
};

// An edge of the mesh lying on an arch of the boundary graph.
struct SimulationDataSegment {
  std::uint32_t index0 = 0, index1 = 0;
  // Materials of the areas on its sides, one per side met; shared with the
  // boundary graph's arches (a mesh read back from a file owns its own).
  std::vector<boost::shared_ptr<Material>> materials;
  int boundary_id = -1;               // boundary condition, -1 none
  std::vector<unsigned> triangles;    // triangles having it as an edge
  double rad_flow = 0.0;              // imposed radiative heat flow density
  std::vector<unsigned> arch_ids;     // graph arches it came from, one per side met
};

struct SimulationDataNode {
  std::vector<unsigned> segment_indices;
  std::vector<unsigned> triangle_indices;
};

// What the equivalent conductivity of a cavity was worked out from, for one
// heat-flow direction: the sides of its equivalent rectangle (b across the
// flow, d along it), the emissivities of the faces that look at each other
// across it, its temperatures and the conductivity that followed.
struct CavityMeasure {
  ci::math::vec2<double> direction{1.0, 0.0};
  double width = 0.0;      // b, metres
  double thickness = 0.0;  // d, metres
  double emissivity_1 = 0.0, emissivity_2 = 0.0;
  double lowest = 0.0, highest = 0.0, mean = 0.0;  // degrees Celsius
  double conductivity = 0.0;                       // W/(m K)
};

struct SimulationDataCycle {
  Material material;
  std::vector<unsigned> triangle_indices;
  std::vector<unsigned> segment_indices;
  // Cavity and gas areas: the measures of the last conductivity update, one
  // per direction measured (none before an update). Not stored in files.
  std::vector<CavityMeasure> cavity_measures;
};

}  // namespace ci::heat_conduction_2d

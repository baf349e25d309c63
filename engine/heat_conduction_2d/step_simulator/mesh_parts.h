// The separate parts of a mesh: its nodes joined through triangles and
// segments (a generated adiabatic strip, left out of the triangles, belongs
// to the section it closes), and the pieces one section holds as every
// stage groups a drawing (find_drawing_sections: a piece inside a hole of
// another, where an area left out of the triangles holds it, is of that
// section). Sections drawn apart in one drawing (a copy merged beside
// another) are meshed and refined as each would be alone: the first mesh is
// bounded by each part's own box and a pass's triangle budget is the sum of
// each part's.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/geometry/mesh/simulation_mesh.h"

namespace ci::heat_conduction_2d {

struct MeshParts {
  static constexpr unsigned kNone = ~0u;
  std::vector<unsigned> of_triangle;   // per triangle, its part
  std::vector<unsigned> of_node;       // per position, its part; kNone where the part holds no triangle
  std::vector<std::size_t> triangles;  // per part, how many triangles it holds
};

// Parts numbered in the order of their first triangle; only parts that hold
// a triangle are counted.
MeshParts mesh_parts(const SimulationDataBase& mesh);

// Whether material joins an edge carrying a condition of `from` to one
// carrying a condition of `to`: some piece of triangles touching each other
// holds edges of both. An adiabatic area (left out of the triangles) joins
// nothing; a cavity's triangles do. An outer edge left without a condition
// takes one at the run, of either side: its piece counts as joining both.
bool mesh_joins_conditions(const SimulationDataBase& mesh, const std::vector<int>& from, const std::vector<int>& to);

}  // namespace ci::heat_conduction_2d

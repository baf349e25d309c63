// The triangle budget of each refinement pass of a steady run: how many
// triangles the error estimate may plan for the next mesh (the mesher's
// quality triangles come to about twice that).
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>

namespace ci::heat_conduction_2d {

// Budget of pass p on a mesh of `triangles`, `previous` the budget of the
// pass before, B = 16000 for three-node and 8000 for six-node triangles:
// pass 0 plans four times the first mesh on three-node triangles, twice it on
// six-node ones (at most B); pass 1 twice the mesh (at most B); later passes
// twice the previous budget (at most B << (p - 1)). The first mesh is a
// quality mesh under a size bound (first_mesh_size.h), coarse on a long
// section: six-node triangles at half of it stayed 0.12 % off the heat flow
// of a 2.3 m wall with a concrete column at "high"; three-node ones need the
// section refined throughout.
inline int adaptive_pass_budget(int pass, std::size_t triangles, int previous, int degree = 1) {
  const long long base = degree == 1 ? 16000 : 8000;
  const long long mesh = static_cast<long long>(std::min<std::size_t>(triangles, INT_MAX));
  if (pass == 0) return static_cast<int>(std::clamp(degree == 1 ? 4 * mesh : 2 * mesh, 1LL, base));
  if (pass == 1) return static_cast<int>(std::min(2 * mesh, base));
  const long long cap = base << std::min(pass - 1, 16);
  return static_cast<int>(std::min<long long>({2LL * previous, cap, INT_MAX}));
}

}  // namespace ci::heat_conduction_2d

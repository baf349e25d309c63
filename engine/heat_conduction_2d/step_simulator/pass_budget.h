// The triangle budget of each refinement pass of a steady run: how many
// triangles the error estimate may plan for the next mesh (the mesher's
// quality triangles come to about twice that).
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

namespace ci::heat_conduction_2d {

// Budget of pass p on a mesh of `triangles`, `previous` the budget of the
// pass before, B = 16000 for three-node and 8000 for six-node triangles.
// Pass 0 plans four times the first mesh on three-node triangles, which need
// the section refined throughout. On six-node ones it plans half the first
// mesh, but a small one up to five times, 1000 triangles less half the mesh
// (the two meet at 1000). A first mesh made large by thin layers (a steel
// stud's sheet, EN ISO 10211 case 2's layers) already holds fine triangles
// where the field bends: twice it made those runs four to five times slower
// for no accuracy "high" asks. A small first mesh sees little: grown as far
// as its estimate asks (every triangle at most split in five, error_estimate.h),
// its second pass's estimate (the change over the growth less one,
// pass_early_end.h) is sharp enough to end there. A 2.3 m wall with a
// concrete column (76 triangles) grown 3.4 times in unknowns estimated
// 0.0145 K and ran a third pass, grown 7 times it estimates 0.006 K (0.006 K
// off its finer mesh); a frame with cavities (220 triangles) planned 290
// grew 4.7 times, estimated 0.19 % and ran a third pass of 6481 unknowns,
// planned as its estimate asks (about 900) it grows 8.6 times, estimates
// 0.095 % and 0.009 K and ends at 4221 unknowns, 0.034 % and 0.0015 K off
// its finer mesh, in half the time. A budget below a small first mesh
// refines nothing: that wall then stayed 0.12 % off its finer mesh's heat
// flow.
// Pass 1 plans twice the mesh (at most B); later passes twice the previous
// budget (at most B << (p - 1)). The first mesh is a quality mesh under a
// size bound (first_mesh_size.h). This is the budget of one section; a
// drawing of several apart takes the sum of theirs (below).
namespace detail {
inline long long pass_budget_base(int degree) { return degree == 1 ? 16000 : 8000; }
// B << (p - 1), the most a later pass p >= 2 plans on one section.
inline long long later_pass_cap(int pass, int degree) { return pass_budget_base(degree) << std::clamp(pass - 1, 0, 16); }
}  // namespace detail

inline int adaptive_pass_budget(int pass, std::size_t triangles, int previous, int degree = 1) {
  const long long base = detail::pass_budget_base(degree);
  const long long mesh = static_cast<long long>(std::min<std::size_t>(triangles, INT_MAX));
  if (pass == 0) {
    const long long planned = degree == 1 ? 4 * mesh : std::max(mesh / 2, std::min(5 * mesh, 1000 - mesh / 2));
    return static_cast<int>(std::clamp(planned, 1LL, base));
  }
  if (pass == 1) return static_cast<int>(std::min(2 * mesh, base));
  return static_cast<int>(std::min<long long>({2LL * previous, detail::later_pass_cap(pass, degree), INT_MAX}));
}

// The budget of a mesh of separate parts (mesh_parts.h) holding `parts`
// triangles each: the sum of each part's, so that sections drawn apart are
// refined as each alone (two copies of a small L corner, budgeted as one
// section of all their triangles, and with the first mesh bounded by the
// whole drawing's box, were meshed with 998 triangles, one alone with 948).
// Later passes double the previous budget up to each part's cap.
inline int adaptive_pass_budget(int pass, const std::vector<std::size_t>& parts, int previous, int degree = 1) {
  if (parts.size() <= 1) return adaptive_pass_budget(pass, parts.empty() ? 0 : parts[0], previous, degree);
  long long sum = 0;
  if (pass <= 1) {
    for (std::size_t triangles : parts) sum += adaptive_pass_budget(pass, triangles, previous, degree);
  } else {
    sum = std::min<long long>(2LL * previous, static_cast<long long>(parts.size()) * detail::later_pass_cap(pass, degree));
  }
  return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

}  // namespace ci::heat_conduction_2d

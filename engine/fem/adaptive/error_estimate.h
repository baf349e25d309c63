// Error estimate of a solve and the triangle areas of the next mesh: patches
// of triangles around chosen nodes, least-squares fits of the element
// gradients over each patch, and per triangle the relative error against the
// fit and the area it should have next time, within a triangle budget.
//
// Works on any mesh with the simulation mesh's records (positions with x and
// y; triangles with Index(j); nodes with triangle_indices; IsInteriorNode),
// so that this numerical layer needs nothing of the mesh builder.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/stop_request.h"
#include "engine/fem/adaptive/patch_fit.h"

namespace ci::heat_conduction_2d {

// What one estimate found; for tests and the pass reports.
struct refinement_estimate_info {
  std::size_t patches = 0;
  std::size_t patchless_triangles = 0;
  bool fit_failed = false;  // a batched fit failed: every triangle was taken as patchless
  double scale = 1.0;       // budget scaling of the areas
};

namespace detail {

// Patch centres: the greedy phase over interior nodes by falling triangle
// count (ties: highest node first), then the fill-in phase for uncovered
// triangles.
template <class Data>
std::vector<unsigned> choose_patch_centres(const Data& data) {
  const std::size_t nt = data.triangles.size();
  std::vector<bool> covered(nt, false);
  std::vector<unsigned> centres;
  // Nodes by falling triangle count, the highest node first among equals:
  // counts are small, so a counting sort lays the order out in two sweeps.
  const unsigned nv = static_cast<unsigned>(data.nodes.size());
  std::size_t most = 0;
  for (unsigned v = 0; v < nv; ++v) most = std::max(most, data.nodes[v].triangle_indices.size());
  std::vector<unsigned> start(most + 2, 0);
  for (unsigned v = 0; v < nv; ++v) ++start[most - data.nodes[v].triangle_indices.size() + 1];
  for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  std::vector<unsigned> order(nv);
  for (unsigned v = nv; v-- > 0;) order[start[most - data.nodes[v].triangle_indices.size()]++] = v;
  for (const unsigned v : order) {
    if (data.nodes[v].triangle_indices.size() < 3 || !data.IsInteriorNode(v)) break;
    bool any = false;
    for (unsigned t : data.nodes[v].triangle_indices) any = any || covered[t];
    if (any) continue;
    centres.push_back(v);
    for (unsigned t : data.nodes[v].triangle_indices) covered[t] = true;
  }
  for (std::size_t t = 0; t < nt; ++t) {
    if (covered[t]) continue;
    unsigned best = data.triangles[t].Index(0);
    for (int j = 1; j < 3; ++j) {
      const unsigned v = data.triangles[t].Index(j);
      if (data.nodes[v].triangle_indices.size() > data.nodes[best].triangle_indices.size()) best = v;
    }
    if (data.nodes[best].triangle_indices.size() < 3) continue;
    centres.push_back(best);
    for (unsigned u : data.nodes[best].triangle_indices) covered[u] = true;
  }
  return centres;
}

}  // namespace detail

// relative_errors and required_areas are resized to the triangle count and
// written for every triangle. x/y gradients: one value per triangle (three-node
// elements) or three (six-node: c0, cx, cy). triangle_budget must be positive.
// Triangles marked in `ruled` (when given) get their areas from another rule
// afterwards: they are left out of the budget, which plans the others alone.
template <class Data, class DomainGroup>
refinement_estimate_info estimate_refinement_areas(
    const Data& data, const std::vector<double>& x_gradients, const std::vector<double>& y_gradients,
    const std::vector<DomainGroup>& domain_groups, const std::vector<std::pair<unsigned, unsigned>>& triangle_elements,
    double parameter, std::vector<double>& relative_errors, std::vector<double>& required_areas, double tolerance,
    double area_ratio_cap, int triangle_budget, const std::vector<char>* ruled = nullptr) {
  using first_group_t = std::variant_alternative_t<0, DomainGroup>;
  constexpr unsigned N = first_group_t::element_t::node_count;
  constexpr unsigned R = sim::fem::raw_gradient_size<N>;
  constexpr unsigned G = R / 2;  // gradient terms per component and triangle
  const std::size_t nt = data.triangles.size();
  refinement_estimate_info info;

  // 1. Raw gradients by group and element.
  std::vector<std::vector<double>> lists(domain_groups.size());
  for (std::size_t k = 0; k < triangle_elements.size() && k < nt; ++k) {
    const auto [g, e] = triangle_elements[k];
    if (g >= lists.size()) continue;
    if (lists[g].size() < (std::size_t(e) + 1) * R) lists[g].resize((std::size_t(e) + 1) * R, 0.0);
    double* out = lists[g].data() + std::size_t(e) * R;
    for (unsigned i = 0; i < G; ++i) {
      out[i] = k * G + i < x_gradients.size() ? x_gradients[k * G + i] : 0.0;
      out[G + i] = k * G + i < y_gradients.size() ? y_gradients[k * G + i] : 0.0;
    }
  }
  // Groups whose elements no triangle names still need entries for every element.
  for (std::size_t g = 0; g < domain_groups.size(); ++g) {
    const std::size_t size = std::visit([](const auto& grp) { return grp.elements.size(); }, domain_groups[g]);
    if (lists[g].size() < size * R) lists[g].resize(size * R, 0.0);
  }

  // A stop asked meanwhile is seen between the steps (stop_request.h).
  ci::stop_point();
  // 2-4. Patches; only triangles that have a domain element can be members.
  std::vector<bool> has_element(nt, false);
  for (std::size_t t = 0; t < nt && t < triangle_elements.size(); ++t) {
    const auto [g, e] = triangle_elements[t];
    if (g < domain_groups.size()) {
      const std::size_t size = std::visit([](const auto& grp) { return grp.elements.size(); }, domain_groups[g]);
      has_element[t] = e < size;
    }
  }
  const std::vector<unsigned> centres = detail::choose_patch_centres(data);
  ci::stop_point();
  std::vector<sim::fem::patch_t> patches;
  patches.reserve(centres.size());
  std::vector<std::pair<int, int>> triangle_patch(nt, {-1, -1});
  for (unsigned c : centres) {
    sim::fem::patch_t patch;
    patch.position = sim::fem::position_t(data.positions[c].x, data.positions[c].y);
    const int p = static_cast<int>(patches.size());
    for (unsigned t : data.nodes[c].triangle_indices) {
      if (!has_element[t]) continue;
      triangle_patch[t] = {p, static_cast<int>(patch.elements.size())};
      patch.elements.push_back(triangle_elements[t]);
    }
    if (patch.elements.empty()) continue;
    patches.push_back(std::move(patch));
  }
  info.patches = patches.size();
  ci::stop_point();

  // 5. Fits and factors.
  std::vector<std::vector<sim::fem::error_triple_t>> triples;
  std::vector<std::vector<double>> factors;
  if (!patches.empty()) {
    if (sim::fem::fit_patch_gradients(domain_groups, lists, patches, parameter, triples)) {
      if constexpr (N == 3)
        sim::fem::refinement_factors_degree1(patches, tolerance, triples, factors);
      else
        sim::fem::refinement_factors_degree2(patches, tolerance, triples, factors);
    } else {
      // No fitted field exists: the coefficients are missing for every patch.
      info.fit_failed = true;
      std::fill(triangle_patch.begin(), triangle_patch.end(), std::pair<int, int>{-1, -1});
    }
  }

  ci::stop_point();
  // 6. Errors and area ratios.
  relative_errors.resize(nt, 0.0);
  required_areas.resize(nt, 0.0);
  std::vector<double> ratio(nt, 0.0);
  for (std::size_t t = 0; t < nt; ++t) {
    const auto [p, j] = triangle_patch[t];
    if (p < 0) {
      relative_errors[t] = 0.0;
      ratio[t] = 0.25;
      ++info.patchless_triangles;
      continue;
    }
    const auto& tr = triples[p][j];
    relative_errors[t] = std::fabs(tr[1]) > DBL_EPSILON ? tr[2] / tr[1] : 0.0;
    const double r = factors[p][j];
    double a = r * r;
    if (a < 0.2) a = 0.2;
    if (area_ratio_cap <= a) a = area_ratio_cap;
    ratio[t] = a;
  }

  // 7. Budget.
  double s = 0.0;
  for (std::size_t t = 0; t < nt; ++t)
    if (ratio[t] > DBL_EPSILON && !(ruled && t < ruled->size() && (*ruled)[t])) s += 1.0 / ratio[t];
  double scale = 1.0;
  if (triangle_budget > 0 && static_cast<long long>(s) > triangle_budget) scale = s / triangle_budget;
  info.scale = scale;

  // 8. Areas.
  for (std::size_t t = 0; t < nt; ++t) {
    const auto& P0 = data.positions[data.triangles[t].Index(0)];
    const auto& P1 = data.positions[data.triangles[t].Index(1)];
    const auto& P2 = data.positions[data.triangles[t].Index(2)];
    const double area = std::fabs(((P2.y - P0.y) * (P1.x - P0.x) - (P1.y - P0.y) * (P2.x - P0.x)) * 0.5);
    required_areas[t] = ratio[t] * area * scale;
  }
  return info;
}

}  // namespace ci::heat_conduction_2d

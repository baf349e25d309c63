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

// The finest area ratio one refinement asks of a triangle: a fifth of it
// on six-node triangles, a tenth on three-node ones, whose error falls as
// the square of the area where six-node ones fall as its cube (one pass
// closes a gap of about a hundred in either). At a fifth, three-node
// triangles took three passes to reach where a thin conductor's end needed
// them (a steel bar through insulation: +0.12 % of its flow at "high",
// against +0.04 %).
template <unsigned N>
inline constexpr double finest_area_ratio = N == 3 ? 0.1 : 0.2;

// The scale s >= 1 of the area ratios whose triangles, each ratio floored,
// come to no more than `budget`: the sum over the triangles of
// min(1 / floor, inverse / s) (`inverse` one over each triangle's ratio).
// The budget so takes from the triangles whose error is small (their
// ratios grow) and leaves those whose error is largest at the floor, where
// one scale of all areas after the floor (as the budget was kept before)
// spread the refinement evenly over the mesh and left a thin conductor's
// ends as coarse, against the rest, as its first mesh had them. 1 when the
// ratios keep within the budget, or the budget is not positive.
inline double budget_scale(const std::vector<double>& inverse, double floor, int budget) {
  auto planned = [&](double s) {
    ci::stop_point();  // each plan is a pass over every triangle, up to some 70 of them
    double n = 0.0;
    for (double v : inverse) n += std::min(1.0 / floor, v / s);
    return n;
  };
  if (budget <= 0 || !(planned(1.0) > budget)) return 1.0;
  double lo = 1.0, hi = 2.0;
  while (planned(hi) > budget && hi < 1e300) {
    lo = hi;
    hi *= 16.0;
  }
  for (int i = 0; i < 60 && hi > lo * (1.0 + 1e-12); ++i) {
    const double mid = std::sqrt(lo * hi);
    (planned(mid) > budget ? lo : hi) = mid;
  }
  // The scale itself, from the triangles left at the floor there: the
  // plan is F / floor + (sum of the others' inverses) / s.
  double floored = 0.0, rest = 0.0;
  for (double v : inverse) {
    if (v / hi >= 1.0 / floor)
      floored += 1.0;
    else
      rest += v;
  }
  const double exact = rest / (budget - floored / floor);
  if (exact >= lo && exact <= hi && planned(exact) <= budget * (1.0 + 1e-12)) return std::max(1.0, exact);
  return hi;
}

// The patches of one centre, split by material. Across an interface the
// gradient jumps (its normal part by the ratio of the conductivities): a
// fit through both sides misses the field on either, and weighted by the
// better conductor's conductivity it reads errors of the order of the
// jump there (a steel bar in insulation: several thousand times the true
// error in the steel, so that the refinement went to the bar's inside and
// not where its flow leaves it). Each material's triangles round the
// centre are fitted on their own; where they give too few samples for a
// fit that smooths (a thin conductor's one or two triangles at a node on
// its side), triangles of the same material nearby (along the conductor,
// at whatever angle it runs) add their samples, the nearest first. A
// material that cannot gather them (a sliver of an area) is fitted with
// the centre's other triangles, as an unsplit patch is.
template <class Data>
class RegionPatches {
 public:
  // Per patch: its members, and the triangles whose samples only join its
  // fit; the first `count` entries are the centre's (the lists are kept
  // from centre to centre, so that the split allocates once).
  std::vector<std::pair<std::vector<unsigned>, std::vector<unsigned>>> patches;
  std::size_t count = 0;

  RegionPatches(const Data& data, const std::vector<bool>& has_element, const std::vector<unsigned>* regions,
                unsigned samples_per_triangle, unsigned basis)
      : data_(data), has_element_(has_element), regions_(regions), per_triangle_(samples_per_triangle),
        basis_(basis), wanted_(2 * basis) {}

  void Split(unsigned centre, const std::vector<unsigned>& members) {
    count = 0;
    if (members.empty()) return;
    if (!regions_ || regions_->size() < data_.triangles.size() || OneRegion(members)) {
      auto& [group, extra] = Next();
      group.assign(members.begin(), members.end());
      return;
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
      const unsigned region = (*regions_)[members[i]];
      bool seen = false;
      for (std::size_t j = 0; j < i && !seen; ++j) seen = (*regions_)[members[j]] == region;
      if (seen) continue;
      auto& [group, extra] = Next();
      for (unsigned t : members)
        if ((*regions_)[t] == region) group.push_back(t);
      if (!Gather(centre, region, group, extra)) {
        extra.clear();
        for (unsigned t : members)
          if ((*regions_)[t] != region) extra.push_back(t);
      }
    }
  }

 private:
  std::pair<std::vector<unsigned>, std::vector<unsigned>>& Next() {
    if (count == patches.size()) patches.emplace_back();
    auto& entry = patches[count++];
    entry.first.clear();
    entry.second.clear();
    return entry;
  }

  bool OneRegion(const std::vector<unsigned>& members) const {
    for (unsigned t : members)
      if ((*regions_)[t] != (*regions_)[members[0]]) return false;
    return true;
  }

  // Adds triangles of the region near the centre to `extra` until the group
  // and they give the samples wanted; false when they cannot, or when their
  // samples leave the fit singular.
  bool Gather(unsigned centre, unsigned region, const std::vector<unsigned>& group, std::vector<unsigned>& extra) {
    std::size_t samples = group.size() * per_triangle_;
    if (samples < wanted_) {
      const auto& c = data_.positions[centre];
      taken_.assign(group.begin(), group.end());
      for (int round = 0; round < 4 && samples < wanted_; ++round) {
        candidates_.clear();
        for (unsigned t : taken_)
          for (int j = 0; j < 3; ++j)
            for (unsigned u : data_.nodes[data_.triangles[t].Index(j)].triangle_indices)
              if (has_element_[u] && (*regions_)[u] == region &&
                  std::find(taken_.begin(), taken_.end(), u) == taken_.end() &&
                  std::find(candidates_.begin(), candidates_.end(), u) == candidates_.end())
                candidates_.push_back(u);
        if (candidates_.empty()) break;
        auto distance2 = [&](unsigned t) {
          double x = 0.0, y = 0.0;
          for (int j = 0; j < 3; ++j) {
            x += data_.positions[data_.triangles[t].Index(j)].x;
            y += data_.positions[data_.triangles[t].Index(j)].y;
          }
          x = x / 3.0 - c.x;
          y = y / 3.0 - c.y;
          return x * x + y * y;
        };
        std::sort(candidates_.begin(), candidates_.end(),
                  [&](unsigned a, unsigned b) { return distance2(a) < distance2(b); });
        for (unsigned u : candidates_) {
          if (samples >= wanted_) break;
          extra.push_back(u);
          taken_.push_back(u);
          samples += per_triangle_;
        }
      }
      if (samples < wanted_) return false;
    }
    return Regular(group, extra);
  }

  // Whether the samples of the triangles determine a fit of the basis.
  bool Regular(const std::vector<unsigned>& group, const std::vector<unsigned>& extra) {
    points_.clear();
    auto add = [&](unsigned t) {
      const auto& a = data_.positions[data_.triangles[t].Index(0)];
      const auto& b = data_.positions[data_.triangles[t].Index(1)];
      const auto& d = data_.positions[data_.triangles[t].Index(2)];
      if (per_triangle_ == 1) {
        points_.emplace_back((a.x + b.x + d.x) / 3.0, (a.y + b.y + d.y) / 3.0);
      } else {
        points_.emplace_back(0.5 * (b.x + d.x), 0.5 * (b.y + d.y));
        points_.emplace_back(0.5 * (a.x + d.x), 0.5 * (a.y + d.y));
        points_.emplace_back(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
      }
    };
    for (unsigned t : group) add(t);
    for (unsigned t : extra) add(t);
    return sim::fem::patch_samples_regular(points_, basis_);
  }

  const Data& data_;
  const std::vector<bool>& has_element_;
  const std::vector<unsigned>* regions_;
  unsigned per_triangle_, basis_;
  std::size_t wanted_;
  std::vector<unsigned> taken_, candidates_;
  std::vector<sim::fem::position_t> points_;
};

}  // namespace detail

// The patches of an estimate, which depend on the mesh and its elements
// alone: a run can lay them out while it solves. Only triangles that have a
// domain element are members; `regions` as below.
struct refinement_patch_plan {
  std::vector<sim::fem::patch_t> patches;
  std::vector<std::pair<int, int>> triangle_patch;  // per triangle: patch and place, or -1
};

template <class Data, class DomainGroup>
refinement_patch_plan plan_refinement_patches(const Data& data, const std::vector<DomainGroup>& domain_groups,
                                              const std::vector<std::pair<unsigned, unsigned>>& triangle_elements,
                                              const std::vector<unsigned>* regions = nullptr) {
  using first_group_t = std::variant_alternative_t<0, DomainGroup>;
  constexpr unsigned N = first_group_t::element_t::node_count;
  const std::size_t nt = data.triangles.size();
  refinement_patch_plan plan;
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
  auto& patches = plan.patches;
  patches.reserve(centres.size());
  plan.triangle_patch.assign(nt, {-1, -1});
  detail::RegionPatches<Data> split(data, has_element, regions, N == 3 ? 1u : 3u, N == 3 ? 3u : 6u);
  std::vector<unsigned> members;
  for (unsigned c : centres) {
    members.clear();
    for (unsigned t : data.nodes[c].triangle_indices)
      if (has_element[t]) members.push_back(t);
    split.Split(c, members);
    for (std::size_t q = 0; q < split.count; ++q) {
      const auto& [group, samples_only] = split.patches[q];
      sim::fem::patch_t patch;
      patch.position = sim::fem::position_t(data.positions[c].x, data.positions[c].y);
      const int p = static_cast<int>(patches.size());
      for (unsigned t : group) {
        plan.triangle_patch[t] = {p, static_cast<int>(patch.elements.size())};
        patch.elements.push_back(triangle_elements[t]);
      }
      for (unsigned t : samples_only) patch.samples_only.push_back(triangle_elements[t]);
      patches.push_back(std::move(patch));
    }
  }
  return plan;
}

// relative_errors and required_areas are resized to the triangle count and
// written for every triangle. x/y gradients: one value per triangle (three-node
// elements) or three (six-node: c0, cx, cy). triangle_budget must be positive.
// Triangles marked in `ruled` (when given) get their areas from another rule
// afterwards: they are left out of the budget, which plans the others alone.
// `regions` (when given) names per triangle the material it lies in
// (triangles of equal conductivity share a number): each patch is then
// fitted material by material (RegionPatches). `planned`, when given, holds
// the patches plan_refinement_patches laid out for the same mesh, elements
// and regions (taken over). The gradients are relative to `origin`
// (SimulationResult::origin).
template <class Data, class DomainGroup>
refinement_estimate_info estimate_refinement_areas(
    const Data& data, const std::vector<double>& x_gradients, const std::vector<double>& y_gradients,
    const std::vector<DomainGroup>& domain_groups, const std::vector<std::pair<unsigned, unsigned>>& triangle_elements,
    double parameter, std::vector<double>& relative_errors, std::vector<double>& required_areas, double tolerance,
    double area_ratio_cap, int triangle_budget, const std::vector<char>* ruled = nullptr,
    const std::vector<unsigned>* regions = nullptr, refinement_patch_plan* planned = nullptr,
    const sim::fem::position_t& origin = sim::fem::position_t::Zero()) {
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
  // 2-4. Patches.
  refinement_patch_plan plan = planned && planned->triangle_patch.size() == nt
                                   ? std::move(*planned)
                                   : plan_refinement_patches(data, domain_groups, triangle_elements, regions);
  std::vector<sim::fem::patch_t>& patches = plan.patches;
  std::vector<std::pair<int, int>>& triangle_patch = plan.triangle_patch;
  info.patches = patches.size();
  ci::stop_point();

  // 5. Fits and factors.
  std::vector<std::vector<sim::fem::error_triple_t>> triples;
  std::vector<std::vector<double>> factors;
  if (!patches.empty()) {
    if (sim::fem::fit_patch_gradients(domain_groups, lists, patches, parameter, triples, 0, origin)) {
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
  // 6. Errors and area ratios, up to the cap; patchless triangles a quarter.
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
    ratio[t] = std::min(r * r, area_ratio_cap);
  }

  // 7. Budget: the areas grow by one scale s >= 1, the smallest that plans
  // no more triangles than the budget, each ratio no finer than the floor
  // (a floored triangle is split as far as one pass splits).
  const double floor = detail::finest_area_ratio<N>;
  std::vector<double> inverse;
  inverse.reserve(nt);
  for (std::size_t t = 0; t < nt; ++t)
    if (!(ruled && t < ruled->size() && (*ruled)[t])) inverse.push_back(ratio[t] > 0.0 ? 1.0 / ratio[t] : DBL_MAX);
  const double scale = detail::budget_scale(inverse, floor, triangle_budget);
  info.scale = scale;

  // 8. Areas.
  for (std::size_t t = 0; t < nt; ++t) {
    const auto& P0 = data.positions[data.triangles[t].Index(0)];
    const auto& P1 = data.positions[data.triangles[t].Index(1)];
    const auto& P2 = data.positions[data.triangles[t].Index(2)];
    const double area = std::fabs(((P2.y - P0.y) * (P1.x - P0.x) - (P1.y - P0.y) * (P2.x - P0.x)) * 0.5);
    required_areas[t] = std::max(floor, scale * ratio[t]) * area;
  }
  return info;
}

}  // namespace ci::heat_conduction_2d

// Gradient recovery by least-squares patch fits: the samples each element
// gives to the fit of its patch, the batched fits of a polynomial of degree 1
// (basis 1, x, y) or 2 (basis 1, x, y, x^2, xy, y^2) to the samples of many
// patches, the conductivity-weighted error integrals of an element against the
// fit, and the refinement factors that turn those integrals into size changes.
//
// Raw gradient of an element (its finite-element gradient), x component first:
//   three-node triangle: (gx, gy), constants;
//   six-node triangle: (c0, cx, cy) per component, the polynomial c0 + cx x + cy y.
// Fitted gradient: one coefficient set per component in basis order.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/stop_request.h"
#include "engine/fem/elements.h"
#include "engine/fem/linalg/team.h"

namespace sim::fem {

// Doubles of raw gradient data per element of N nodes.
template <unsigned N>
inline constexpr unsigned raw_gradient_size = N == 3 ? 2 : 6;
// Coefficients of one fitted component for elements of N nodes.
template <unsigned N>
inline constexpr unsigned fit_basis_size = N == 3 ? 3 : 6;

// A patch: its centre (a mesh node) and its members as (group, element),
// and elements whose samples join the fit of its members without being
// members themselves (no error triple of their own).
struct patch_t {
  position_t position = position_t::Zero();
  std::vector<std::pair<unsigned, unsigned>> elements;
  std::vector<std::pair<unsigned, unsigned>> samples_only;
};

using error_triple_t = std::array<double, 3>;  // raw, fitted, difference

namespace detail {

// Sample points in barycentric coordinates.
inline constexpr double centroid_point[3] = {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
inline constexpr double midside_points[3][3] = {{0.0, 0.5, 0.5}, {0.5, 0.0, 0.5}, {0.5, 0.5, 0.0}};

inline position_t point_of(const triangle_geometry_t& g, const double (&l)[3]) {
  return l[0] * g.vertices[0] + l[1] * g.vertices[1] + l[2] * g.vertices[2];
}

template <unsigned N>
void raw_gradient_at(const double* raw, const position_t& p, double& gx, double& gy) {
  if constexpr (N == 3) {
    gx = raw[0];
    gy = raw[1];
  } else {
    gx = raw[0] + raw[1] * p[0] + raw[2] * p[1];
    gy = raw[3] + raw[4] * p[0] + raw[5] * p[1];
  }
}

template <unsigned M>
double fitted_at(const double* c, const position_t& p) {
  const double x = p[0], y = p[1];
  double v = c[0] + c[1] * x + c[2] * y;
  if constexpr (M == 6) v += c[3] * x * x + c[4] * x * y + c[5] * y * y;
  return v;
}

}  // namespace detail

// Appends the samples of one element to a patch's lists and counts them:
// one at the centroid (three-node triangles) or three at the edge midpoints
// (six-node triangles), each with the raw gradient there. Raw gradients and
// sample positions are relative to `origin` (the element's geometry is not):
// a mesh far from (0, 0) keeps its linear terms of the order of its extent.
template <class Element>
void sample_gradient(const Element& e, const double* raw, std::vector<position_t>& positions,
                     std::vector<double>& values_x, std::vector<double>& values_y, unsigned& count,
                     const position_t& origin = position_t::Zero()) {
  constexpr unsigned N = Element::node_count;
  auto add = [&](const double (&l)[3]) {
    const position_t p = detail::point_of(e.geometry, l) - origin;
    double gx, gy;
    detail::raw_gradient_at<N>(raw, p, gx, gy);
    values_x.push_back(gx);
    values_y.push_back(gy);
    positions.push_back(p);
    ++count;
  };
  if constexpr (N == 3) {
    add(detail::centroid_point);
  } else {
    for (const auto& l : detail::midside_points) add(l);
  }
}

// Batched least-squares fits. The samples of patch i are the next counts[i]
// entries of positions and values. On success coefficients holds 3 (or 6)
// doubles per patch in basis order and true is returned; when any patch has a
// singular normal matrix (fewer samples than the basis, or samples in special
// position) the whole batch fails, false is returned and coefficients keeps
// its previous content.
bool fit_patches_degree1(const std::vector<position_t>& positions, const std::vector<double>& values,
                         const std::vector<unsigned>& counts, std::vector<double>& coefficients);
bool fit_patches_degree2(const std::vector<position_t>& positions, const std::vector<double>& values,
                         const std::vector<unsigned>& counts, std::vector<double>& coefficients);
// Both components of the same samples at once (one factor per patch), each
// as the fits above give it; false when either fails.
bool fit_patches_xy_degree1(const std::vector<position_t>& positions, const std::vector<double>& values_x,
                            const std::vector<double>& values_y, const std::vector<unsigned>& counts,
                            std::vector<double>& coefficients_x, std::vector<double>& coefficients_y);
bool fit_patches_xy_degree2(const std::vector<position_t>& positions, const std::vector<double>& values_x,
                            const std::vector<double>& values_y, const std::vector<unsigned>& counts,
                            std::vector<double>& coefficients_x, std::vector<double>& coefficients_y);

// Whether samples at `positions` determine a least-squares fit of the
// basis of `basis` (3 or 6) coefficients: the fits above would not call
// their normal matrix singular.
bool patch_samples_regular(const std::vector<position_t>& positions, unsigned basis);

// Threads of the team that fits the patches of `basis` coefficients: one
// below patch_fit_team_from patches times coefficients (about 300k unknowns
// of either element order; below it, starting the team and splitting the
// work cost about what the threads save), else up to four.
inline constexpr std::size_t patch_fit_team_from = 140000;
int patch_fit_threads(std::size_t patches, unsigned basis);

// The error triple of one element: the integrals of lambda_x gx^2 + lambda_y
// gy^2 over the element for the raw gradient, the fitted gradient and their
// difference, by the centroid rule (three-node) or the edge-midpoint rule
// with weights 1/3 (six-node), at the conductivity given. Raw and fitted
// gradients are relative to `origin`, as for sample_gradient.
template <class Element>
error_triple_t element_error_integrals(const Element& e, const conductivity_t& lambda, const double* raw,
                                       const double* fitted_x, const double* fitted_y,
                                       const position_t& origin = position_t::Zero()) {
  constexpr unsigned N = Element::node_count;
  constexpr unsigned M = fit_basis_size<N>;
  // The area enters as a weight: a clockwise six-node triangle (negative
  // signed area) must not turn the norms negative.
  const double area = std::fabs(e.geometry.area);
  error_triple_t out{0.0, 0.0, 0.0};
  auto add = [&](const double (&l)[3], double w) {
    const position_t p = detail::point_of(e.geometry, l) - origin;
    double rx, ry;
    detail::raw_gradient_at<N>(raw, p, rx, ry);
    const double fx = detail::fitted_at<M>(fitted_x, p), fy = detail::fitted_at<M>(fitted_y, p);
    const double dx = fx - rx, dy = fy - ry;
    out[0] += area * w * lambda.Form(rx, ry, rx, ry);
    out[1] += area * w * lambda.Form(fx, fy, fx, fy);
    out[2] += area * w * lambda.Form(dx, dy, dx, dy);
  };
  if constexpr (N == 3) {
    add(detail::centroid_point, 1.0);
  } else {
    for (const auto& l : detail::midside_points) add(l, 1.0 / 3.0);
  }
  return out;
}
// The same at the element's provider's conductivity. The parameter is the
// evaluation time, which the integrals do not use.
template <class Element>
error_triple_t element_error_integrals(const Element& e, const double* raw, const double* fitted_x,
                                       const double* fitted_y, double /*parameter*/) {
  return element_error_integrals(e, e.conductivity_provider(), raw, fitted_x, fitted_y);
}

namespace detail {
void refinement_factors(const std::vector<patch_t>& patches, double eta,
                        const std::vector<std::vector<error_triple_t>>& triples,
                        std::vector<std::vector<double>>& factors, double exponent);
}  // namespace detail

// One factor per patch member: xi = sqrt(c) / E with E = eta sqrt((sum a +
// sum c)/N) over every member of every patch, floored at 0.01 (also when
// not a number); the factor is 1/xi (degree 1, at most 100) or xi^-1/2
// (degree 2, at most 10). Both sides are norms, so that eta is the
// member's error against the mean norm of a member, whatever the units:
// its squared norm c against E, a norm, was met by every triangle of a
// fine enough mesh, and the passes of three-node triangles stopped
// refining (a steel bar through insulation stayed 0.08 % off its heat
// flow from the fourth pass on, whatever the passes).
inline void refinement_factors_degree1(const std::vector<patch_t>& patches, double eta,
                                       const std::vector<std::vector<error_triple_t>>& triples,
                                       std::vector<std::vector<double>>& factors) {
  detail::refinement_factors(patches, eta, triples, factors, -1.0);
}
inline void refinement_factors_degree2(const std::vector<patch_t>& patches, double eta,
                                       const std::vector<std::vector<error_triple_t>>& triples,
                                       std::vector<std::vector<double>>& factors) {
  detail::refinement_factors(patches, eta, triples, factors, -0.5);
}

// Samples every patch, fits both gradient components in one batch, and
// writes the error triple of every member (one vector per patch, one triple
// per member). gradient_lists holds, per domain group, the raw gradients of
// its elements (raw_gradient_size doubles each, by element index). False when
// a batch fit failed: no fitted field exists then and the triples are all
// zero. threads: of the team that does it by runs of patches (0:
// patch_fit_threads); each patch's arithmetic is its own, so the result is
// the same for any team. The raw gradients are relative to `origin`
// (sample_gradient).
template <class DomainGroup>
bool fit_patch_gradients(const std::vector<DomainGroup>& domain_groups,
                         const std::vector<std::vector<double>>& gradient_lists, const std::vector<patch_t>& patches,
                         [[maybe_unused]] double parameter, std::vector<std::vector<error_triple_t>>& triples,
                         int threads = 0, const position_t& origin = position_t::Zero()) {
  using first_group_t = std::variant_alternative_t<0, DomainGroup>;
  constexpr unsigned N = first_group_t::element_t::node_count;
  constexpr unsigned R = raw_gradient_size<N>;
  constexpr unsigned M = fit_basis_size<N>;

  // The conductivities once per element, on this thread: a provider may
  // keep caches of its own, which only one thread may use.
  std::vector<std::vector<conductivity_t>> lambdas(domain_groups.size());
  for (std::size_t g = 0; g < domain_groups.size(); ++g)
    std::visit([&](const auto& group) {
      lambdas[g].reserve(group.elements.size());
      for (const auto& e : group.elements) {
        ci::stop_point(lambdas[g].size());
        lambdas[g].push_back(e.conductivity_provider());
      }
    }, domain_groups[g]);

  triples.resize(patches.size());
  const int team_size = threads > 0 ? threads : patch_fit_threads(patches.size(), M);
  const int chunks = team_size <= 1 ? 1 : static_cast<int>(std::min<std::size_t>(256, (patches.size() + 511) / 512));
  std::vector<char> fitted(static_cast<std::size_t>(chunks), 0);
  std::vector<std::exception_ptr> thrown(static_cast<std::size_t>(chunks));  // none may leave a thread of the team
  // The team's threads look at the caller's stop flag (a stop ends their
  // chunks too, and is thrown again here).
  const std::atomic<bool>* stop_flag = ci::stop_flag_of_thread();
  auto run = [&](int c) {
    try {
      std::optional<ci::StopScope> scope;
      if (stop_flag) scope.emplace(*stop_flag);
      const std::size_t begin = patches.size() * c / chunks, end = patches.size() * (c + 1) / chunks;
      std::vector<position_t> positions;
      std::vector<double> vx, vy;
      std::vector<unsigned> counts(end - begin, 0);
      for (std::size_t p = begin; p < end; ++p) {
        ci::stop_point(p - begin);
        triples[p].assign(patches[p].elements.size(), error_triple_t{0.0, 0.0, 0.0});
        for (const auto* list : {&patches[p].elements, &patches[p].samples_only})
          for (const auto& ge : *list) {
            // Plain copies: lambdas may not capture structured bindings in every compiler the project builds with.
            const unsigned g = ge.first, e = ge.second;
            std::visit([&](const auto& group) {
              sample_gradient(group.elements.at(e), gradient_lists.at(g).data() + std::size_t(e) * R, positions, vx,
                              vy, counts[p - begin], origin);
            }, domain_groups.at(g));
          }
      }
      std::vector<double> cx, cy;
      if (!(M == 3 ? fit_patches_xy_degree1(positions, vx, vy, counts, cx, cy)
                   : fit_patches_xy_degree2(positions, vx, vy, counts, cx, cy)))
        return;
      for (std::size_t p = begin; p < end; ++p) {
        ci::stop_point(p - begin);
        for (std::size_t j = 0; j < patches[p].elements.size(); ++j) {
          const unsigned g = patches[p].elements[j].first, e = patches[p].elements[j].second;
          std::visit([&](const auto& group) {
            triples[p][j] = element_error_integrals(group.elements[e], lambdas[g][e],
                                                    gradient_lists[g].data() + std::size_t(e) * R,
                                                    cx.data() + (p - begin) * M, cy.data() + (p - begin) * M,
                                                    origin);
          }, domain_groups[g]);
        }
      }
      fitted[c] = 1;
    } catch (...) {
      thrown[c] = std::current_exception();
    }
  };
  if (chunks == 1) {
    run(0);
  } else {
    linalg::team team(team_size);
    team.for_each_chunk(chunks, run);
  }
  for (const auto& e : thrown)
    if (e) std::rethrow_exception(e);
  if (std::find(fitted.begin(), fitted.end(), 0) != fitted.end()) {
    for (auto& list : triples) std::fill(list.begin(), list.end(), error_triple_t{0.0, 0.0, 0.0});
    return false;
  }
  return true;
}

}  // namespace sim::fem

// Point queries on a solved section: the temperature and the heat-flux
// density magnitude at a point, for the result views' cursor tools and the
// simulator's sampling. A point outside the mesh (or a result without
// fitted coefficients) gives 0 with the found flag cleared; nothing throws.
//
// The mesh's search tree is built on first use, which writes the mesh: one
// thread at a time per mesh.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/mesh/triangle_search_tree.h"
#include "engine/geometry/model/material.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace ci::heat_conduction_2d {

// Finds the triangle holding `p` (within 1e-7 of the mean extent of the
// boundary graph, or of the mesh when there is no graph) and gives its
// polynomial coefficients (3 or 6, in the result's coordinates relative to
// its origin) and its area's conductivity tensor at 10 degrees. False when there is no result, no coefficients or no triangle.
template <class Data, class Result, class Graph>
bool locate_result_element(const ci::math::vec2<double>& p, const boost::shared_ptr<Data>& data,
                           const boost::shared_ptr<Result>& result, const boost::shared_ptr<Graph>& graph,
                           std::vector<double>& coefficients, Material::ConductivityMatrix& conductivity) {
  using point = ci::math::vec2<double>;
  if (!result || result->coefficients.empty() || !data || data->triangles.empty()) return false;
  point mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
  if (!graph || (graph->GetBounds(mn, mx, true), !(mx.x >= mn.x && mx.y >= mn.y))) {
    mn = point(DBL_MAX, DBL_MAX);
    mx = point(-DBL_MAX, -DBL_MAX);
    for (const point& q : data->positions) {
      mn = point(std::min(mn.x, q.x), std::min(mn.y, q.y));
      mx = point(std::max(mx.x, q.x), std::max(mx.y, q.y));
    }
  }
  const double tolerance = ((mx.y - mn.y) + (mx.x - mn.x)) * 0.5 * 1e-7;
  if (!data->search_tree) data->BuildSearchTree();
  if (!data->search_tree || !data->search_tree->GetRoot()) return false;
  const auto* found = locate_triangle(*data->search_tree, p, tolerance);
  if (!found) return false;
  const std::size_t t = static_cast<std::size_t>(found - data->triangles.data());
  const std::size_t k = result->NodesPerTriangle();
  if (k == 0 || t >= data->triangles.size() || result->coefficients.size() < k * (t + 1)) return false;
  const unsigned cycle = data->triangles[t].cycle_id;
  if (cycle >= data->cycles.size()) return false;
  conductivity = data->cycles[cycle].material.GetConductivityMatrix(10.0);
  coefficients.assign(result->coefficients.begin() + k * t, result->coefficients.begin() + k * (t + 1));
  return true;
}

// Temperature at p; 0 and `found` cleared outside the mesh.
template <class Data, class Result, class Graph>
double sample_temperature_at(const ci::math::vec2<double>& p, const boost::shared_ptr<Data>& data,
                             const boost::shared_ptr<Result>& result, const boost::shared_ptr<Graph>& graph,
                             bool* found) {
  std::vector<double> c;
  Material::ConductivityMatrix k;
  const bool ok = locate_result_element(p, data, result, graph, c, k);
  if (found) *found = ok;
  if (!ok) return 0.0;
  return result->PolynomialValue(c.data(), static_cast<int>(c.size()), result->Local(p));
}

// Magnitude of the heat-flux density (W/m²) at p, with the conductivity at
// 10 degrees; 0 and `found` cleared outside the mesh.
template <class Data, class Result, class Graph>
double sample_flux_at(const ci::math::vec2<double>& p, const boost::shared_ptr<Data>& data,
                      const boost::shared_ptr<Result>& result, const boost::shared_ptr<Graph>& graph, bool* found) {
  std::vector<double> c;
  Material::ConductivityMatrix k;
  const bool ok = locate_result_element(p, data, result, graph, c, k);
  if (found) *found = ok;
  if (!ok) return 0.0;
  const ci::math::vec2<double> q = result->Local(p);
  double gx = c[1], gy = c[2];
  if (c.size() == 6) {
    gx += 2.0 * c[3] * q.x + c[4] * q.y;
    gy += c[4] * q.x + 2.0 * c[5] * q.y;
  }
  const ci::math::vec2<double> f = k.Apply(ci::math::vec2<double>(gx, gy));
  return std::hypot(f.x, f.y);
}

}  // namespace ci::heat_conduction_2d

// Small meshes written by hand for the result, analysis and archive tests:
// points, areas, triangles and segments added one by one, so that a test
// controls every index, and a boundary solver whose dew point and critical
// surface temperature are known.
#pragma once

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/simulation_results.h"

namespace ci::heat_conduction_2d::testing {

using P = ci::math::vec2<double>;
using Mesh = SimulationData<boundary_graph_t>;
using Result = SimulationResult<double>;
using Analysis = SimulationAnalysis<boundary_graph_t>;

inline Material Conductor(double kx, double ky = -1.0, int type = kMaterialStandard) {
  Material m;
  m.type = type;
  m.conductivity = P(kx, ky < 0 ? kx : ky);
  m.isotropic = ky < 0;
  return m;
}

struct HandMesh {
  Mesh m;

  unsigned Point(double x, double y) {
    m.positions.push_back(P(x, y));
    m.nodes.emplace_back();
    return static_cast<unsigned>(m.positions.size() - 1);
  }
  unsigned Area(const Material& material) {
    m.cycles.emplace_back();
    m.cycles.back().material = material;
    return static_cast<unsigned>(m.cycles.size() - 1);
  }
  unsigned Triangle(unsigned a, unsigned b, unsigned c, unsigned area) {
    const unsigned t = static_cast<unsigned>(m.triangles.size());
    m.triangles.emplace_back();
    auto& tri = m.triangles.back();
    tri.index_0 = a;
    tri.index_1 = b;
    tri.index_2 = c;
    tri.id = t;
    tri.cycle_id = area;
    for (unsigned n : {a, b, c}) m.nodes[n].triangle_indices.push_back(t);
    m.cycles[area].triangle_indices.push_back(t);
    return t;
  }
  // A segment from a to b on the borders of the given areas.
  unsigned Segment(unsigned a, unsigned b, int boundary, std::vector<unsigned> areas) {
    const unsigned s = static_cast<unsigned>(m.segments.size());
    m.segments.emplace_back();
    auto& seg = m.segments.back();
    seg.index0 = a;
    seg.index1 = b;
    seg.boundary_id = boundary;
    for (unsigned area : areas) {
      seg.materials.push_back(boost::make_shared<Material>(m.cycles[area].material));
      seg.arch_ids.push_back(s);
      m.cycles[area].segment_indices.push_back(s);
    }
    m.nodes[a].segment_indices.push_back(s);
    m.nodes[b].segment_indices.push_back(s);
    return s;
  }
  // Neighbours, areas, segment triangles and the search tree.
  boost::shared_ptr<Mesh> Finish(boost::shared_ptr<BoundarySolver> solver = {}) {
    m.ComputeNeighbours();
    m.ComputeTriangleAreas();
    m.LinkSegmentTriangles();
    m.boundary_solver = solver;
    auto mesh = boost::make_shared<Mesh>(m, true);
    return mesh;
  }
};

// A rectangle [x0, x0 + w] x [y0, y0 + h] of nx x ny squares, each cut
// into two triangles along a diagonal that alternates from square to
// square; one area of conductivity 1.
inline boost::shared_ptr<Mesh> GridMesh(int nx, int ny, double x0, double y0, double w, double h) {
  HandMesh g;
  const unsigned area = g.Area(Conductor(1.0));
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) g.Point(x0 + w * i / nx, y0 + h * j / ny);
  auto at = [nx](int i, int j) { return static_cast<unsigned>(j * (nx + 1) + i); };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const unsigned a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      if ((i + j) % 2 == 0) {
        g.Triangle(a, b, c, area);
        g.Triangle(a, c, d, area);
      } else {
        g.Triangle(a, b, d, area);
        g.Triangle(b, c, d, area);
      }
    }
  return g.Finish();
}

// Nodal temperatures of a field on a mesh, mid-side nodes numbered as the
// six-node fit numbers them.
template <class F>
std::vector<double> Nodal(const Mesh& mesh, int degree, const F& field) {
  std::vector<P> nodes = mesh.positions;
  if (degree == 2) detail::number_midside_nodes(mesh.triangles, nodes);
  std::vector<double> t;
  t.reserve(nodes.size());
  for (const P& p : nodes) t.push_back(field(p));
  return t;
}

// One air boundary (20 degrees, relative humidity 0.6, critical humidity
// 0.8) solved for the mould check: its dew point and critical surface
// temperature lie near 12 and 16.4 degrees.
inline boost::shared_ptr<BoundarySolver> HumidAirSolver() {
  ParameterMap f;
  f["air_temperature_type"] = std::string("fixed");
  f["air_temperature"] = 20.0;
  f["surface_resistance"] = 0.25;
  f["humidity_type"] = std::string("fixed");
  f["humidity"] = 0.6;
  f["phi_sat"] = 0.8;
  ParameterMap c;
  c["id"] = 0;
  c["name"] = std::wstring(L"Interior");
  c["type"] = std::string("environment_air");
  c["flows"] = f;
  c["mold"] = f;
  ParameterMap grouping;
  grouping["group_by"] = std::string("temperature");
  grouping["connected_only"] = false;
  return boost::make_shared<BoundarySolver>(std::vector<ParameterMap>{c}, ParameterMap{}, grouping, ParameterMap{},
                                            std::vector<ClimaticCountry>{}, BoundarySolver::connected_predicate_t(),
                                            BoundarySolver::used_predicate_t(), "mold", std::wstring(), false);
}

}  // namespace ci::heat_conduction_2d::testing

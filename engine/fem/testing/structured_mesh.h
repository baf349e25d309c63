// Structured triangle meshes of a rectangle for the solver tests and
// benchmarks: grid lines xs × ys, each cell cut into two counterclockwise
// triangles; quadratic meshes number their mid-side nodes after the vertices
// in order of first use over the triangles and their edges 0, 1, 2.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/fem/elements.h"
#include "engine/fem/solver/fixed_temperatures.h"

namespace sim::fem::testing {

// Builds a rectangle mesh and turns it into the element groups and fixed temperatures a solver
// takes. The mesh is filled once by make_structured_mesh, and the group builders then read it
// together with a solver kind whose node counts must match its quadratic flag. Whatever concerns a
// side of the rectangle goes through side_edges, so boundary elements and fixed nodes agree on the
// numbering.
enum class side { left, right, bottom, top };

// Entry t of triangles, column and, when quadratic, midside describes the same triangle.
struct structured_mesh {
  std::vector<double> xs, ys;
  bool quadratic = false;
  std::vector<position_t> positions;
  std::vector<std::array<node_t, 3>> triangles;  // vertex nodes, counterclockwise
  std::vector<std::array<node_t, 3>> midside;    // quadratic: nodes of edges (0,1), (1,2), (2,0)
  std::vector<unsigned> column;                  // grid column of each triangle
  // Each edge is stored once, keyed in the direction of the triangle that met it first, so lookups
  // must try both directions.
  std::map<std::pair<node_t, node_t>, node_t> edge_nodes;

  std::size_t nx() const { return xs.size() - 1; }
  std::size_t ny() const { return ys.size() - 1; }
  std::size_t size() const { return positions.size(); }
  // Vertices are numbered row by row: with three x lines, vertex(1, 2) is 2 * 3 + 1 = 7.
  node_t vertex(std::size_t i, std::size_t j) const { return static_cast<node_t>(j * xs.size() + i); }
  // Requires a quadratic mesh and the two ends of an existing triangle edge.
  node_t edge_node(node_t a, node_t b) const {
    auto it = edge_nodes.find({a, b});
    if (it == edge_nodes.end()) it = edge_nodes.find({b, a});
    return it->second;
  }
  std::vector<node_t> triangle_nodes(std::size_t t) const {
    std::vector<node_t> out(triangles[t].begin(), triangles[t].end());
    if (quadratic) out.insert(out.end(), midside[t].begin(), midside[t].end());
    return out;
  }
  // Boundary edges of a side as node lists (ends, then the mid-side node).
  std::vector<std::vector<node_t>> side_edges(side s) const {
    std::vector<std::vector<node_t>> out;
    auto add = [&](node_t a, node_t b) {
      std::vector<node_t> e{a, b};
      if (quadratic) e.push_back(edge_node(a, b));
      out.push_back(e);
    };
    // Edges run toward growing x or y, which is counterclockwise around the rectangle on the
    // bottom and right but clockwise on the top and left.
    if (s == side::left || s == side::right) {
      const std::size_t i = s == side::left ? 0 : nx();
      for (std::size_t j = 0; j < ny(); ++j) add(vertex(i, j), vertex(i, j + 1));
    } else {
      const std::size_t j = s == side::bottom ? 0 : ny();
      for (std::size_t i = 0; i < nx(); ++i) add(vertex(i, j), vertex(i + 1, j));
    }
    return out;
  }
  // Neighbouring edges share an end, so repeats are dropped and nodes keep the order of first
  // appearance.
  std::vector<node_t> side_nodes(side s) const {
    std::vector<node_t> out;
    for (const auto& e : side_edges(s))
      for (node_t v : e)
        if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    return out;
  }
};

// Needs at least one cell; uniform_lines(0, 2, 4) gives 0, 0.5, 1, 1.5, 2.
inline std::vector<double> uniform_lines(double a, double b, std::size_t cells) {
  std::vector<double> out(cells + 1);
  for (std::size_t i = 0; i <= cells; ++i) out[i] = a + (b - a) * static_cast<double>(i) / static_cast<double>(cells);
  return out;
}

inline structured_mesh make_structured_mesh(std::vector<double> xs, std::vector<double> ys, bool quadratic) {
  structured_mesh m;
  m.xs = std::move(xs);
  m.ys = std::move(ys);
  m.quadratic = quadratic;
  // x must vary fastest here, or positions would not match the indexes vertex() computes.
  for (double y : m.ys)
    for (double x : m.xs) m.positions.emplace_back(x, y);
  for (std::size_t j = 0; j < m.ny(); ++j) {
    for (std::size_t i = 0; i < m.nx(); ++i) {
      // Corners counterclockwise from the lower left, provided both line lists ascend; the cell is
      // cut along a-c.
      const node_t a = m.vertex(i, j), b = m.vertex(i + 1, j), c = m.vertex(i + 1, j + 1), d = m.vertex(i, j + 1);
      m.triangles.push_back({a, b, c});
      m.triangles.push_back({a, c, d});
      m.column.push_back(static_cast<unsigned>(i));
      m.column.push_back(static_cast<unsigned>(i));
    }
  }
  if (quadratic) {
    for (const auto& t : m.triangles) {
      std::array<node_t, 3> mids{};
      for (int e = 0; e < 3; ++e) {
        const node_t p = t[e], q = t[(e + 1) % 3];
        auto it = m.edge_nodes.find({p, q});
        // Two counterclockwise neighbours walk their shared edge in opposite directions.
        if (it == m.edge_nodes.end()) it = m.edge_nodes.find({q, p});
        if (it == m.edge_nodes.end()) {
          // Taken before the push, so the id is the index the new point gets. A single cell has
          // vertices 0 to 3 and triangles (0, 1, 3) and (0, 3, 2); the first creates 4, 5, 6, the
          // second reuses 6 and adds 7 and 8.
          const node_t id = static_cast<node_t>(m.positions.size());
          m.positions.push_back((m.positions[p] + m.positions[q]) * 0.5);
          it = m.edge_nodes.emplace(std::make_pair(p, q), id).first;
        }
        mids[e] = it->second;
      }
      m.midside.push_back(mids);
    }
  }
  return m;
}

// Domain group of one element per triangle; conductivity and capacity by the
// triangle's grid column.
template <class Kind>
typename Kind::domain_group1_t make_domain_group(const structured_mesh& m,
                                                 const std::function<conductivity_t(unsigned column)>& lambda,
                                                 double rho_c = 0.0) {
  typename Kind::domain_group1_t g;
  g.elements.reserve(m.triangles.size());
  for (std::size_t t = 0; t < m.triangles.size(); ++t) {
    const auto nodes = m.triangle_nodes(t);
    const conductivity_t value = lambda(m.column[t]);
    const auto& tri = m.triangles[t];
    // Only the vertices give the shape, so quadratic elements are straight-sided too. The
    // conductivity is captured by value, leaving the element independent of the caller's function.
    g.elements.emplace_back(nodes, m.positions[tri[0]], m.positions[tri[1]], m.positions[tri[2]],
                            [value] { return value; }, rho_c);
  }
  return g;
}

template <class Kind>
typename Kind::boundary_group2_t make_air_group(const structured_mesh& m, side s, double h, double t_air) {
  typename Kind::boundary_group2_t g;
  // side_edges puts the two ends first, so e[0] and e[1] span the edge in both orders.
  for (const auto& e : m.side_edges(s)) g.elements.emplace_back(e, m.positions[e[0]], m.positions[e[1]], h, t_air);
  return g;
}

template <class Kind>
typename Kind::boundary_group1_t make_flux_group(const structured_mesh& m, side s, double q) {
  typename Kind::boundary_group1_t g;
  for (const auto& e : m.side_edges(s)) g.elements.emplace_back(e, m.positions[e[0]], m.positions[e[1]], q);
  return g;
}

// A node already listed keeps its temperature, so a corner shared by two sides takes the value of
// the side added first.
inline void add_fixed(const structured_mesh& m, side s, double t, solver::fixed_temperatures_t& list) {
  for (node_t v : m.side_nodes(s)) {
    bool present = false;
    for (const auto& f : list) present = present || f.first == v;
    if (!present) list.emplace_back(v, t);
  }
}

}  // namespace sim::fem::testing

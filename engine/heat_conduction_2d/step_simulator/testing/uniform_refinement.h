// A mesh refined uniformly for reference solutions: every triangle split
// into k x k similar triangles (its edges into k equal pieces), every
// segment into its k pieces with its boundary id, materials and radiative
// flow, areas keeping their triangles' and segments' pieces.
#pragma once

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/heat_conduction_2d/simulation_results.h"

namespace ci::heat_conduction_2d::testing {

// Triangles are cut first, then segments, and both take their edge points from one shared table,
// so a segment along a triangle's edge reuses that edge's vertices. The cycle and node lists are
// then rebuilt from the new ids. Needs k of at least 1; k = 1 reproduces the input's triangles and
// points.
template <class Mesh>
boost::shared_ptr<Mesh> refine_uniformly(const Mesh& in, int k) {
  using point = typename Mesh::point;
  auto out = boost::make_shared<Mesh>(false);
  Mesh& m = *out;
  // The old vertices keep their indices and new points are appended behind them, so the corner
  // indices of `in` stay valid in `m`.
  m.positions = in.positions;
  m.boundary_solver = in.boundary_solver;
  m.cycles = in.cycles;
  // The copied lists hold ids of the input's triangles and segments; they are refilled below with
  // the new ids.
  for (auto& c : m.cycles) {
    c.triangle_indices.clear();
    c.segment_indices.clear();
  }
  // The k - 1 inner points of each edge, from its lower to its higher vertex.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>> edges;
  auto edge_points = [&](std::uint32_t a, std::uint32_t b) -> const std::vector<std::uint32_t>& {
    const auto key = std::make_pair(std::min(a, b), std::max(a, b));
    auto it = edges.find(key);
    if (it != edges.end()) return it->second;
    std::vector<std::uint32_t> ids;
    // Copies, not references: the push_back below may reallocate the positions. The returned
    // reference is safe to hold because map entries don't move.
    const point p = m.positions[key.first], q = m.positions[key.second];
    for (int i = 1; i < k; ++i) {
      ids.push_back(static_cast<std::uint32_t>(m.positions.size()));
      m.positions.push_back(point(p.x + (q.x - p.x) * i / k, p.y + (q.y - p.y) * i / k));
    }
    return edges.emplace(key, std::move(ids)).first->second;
  };
  // Point i of k along a -> b (0: a, k: b).
  auto along = [&](std::uint32_t a, std::uint32_t b, int i) {
    if (i == 0) return a;
    if (i == k) return b;
    const auto& ids = edge_points(a, b);
    // The stored points run from the lower index to the higher, so the other direction reads them
    // backwards: with k = 3, point 1 from vertex 5 to vertex 2 is ids[1], two thirds of the way
    // from 2.
    return a < b ? ids[i - 1] : ids[k - 1 - i];
  };

  for (std::size_t t = 0; t < in.triangles.size(); ++t) {
    const auto& tri = in.triangles[t];
    const std::uint32_t a = tri.index_0, b = tri.index_1, c = tri.index_2;
    // grid(i, j) = a + (b - a) i / k + (c - a) j / k, for i + j <= k.
    std::vector<std::uint32_t> grid((k + 1) * (k + 1), 0);
    auto at = [&](int i, int j) -> std::uint32_t& { return grid[i * (k + 1) + j]; };
    const point pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    for (int i = 0; i <= k; ++i)
      for (int j = 0; i + j <= k; ++j) {
        // Points on an edge come from the table, so neighbouring triangles get the same vertex and
        // the mesh has no cracks along the edge. The corners fall out of these cases too: (0, 0)
        // is a, (k, 0) is b and (0, k) is c.
        if (j == 0) {
          at(i, j) = along(a, b, i);
        } else if (i == 0) {
          at(i, j) = along(a, c, j);
        } else if (i + j == k) {
          at(i, j) = along(b, c, j);
        } else {
          at(i, j) = static_cast<std::uint32_t>(m.positions.size());
          m.positions.push_back(point(pa.x + (pb.x - pa.x) * i / k + (pc.x - pa.x) * j / k,
                                      pa.y + (pb.y - pa.y) * i / k + (pc.y - pa.y) * j / k));
        }
      }
    auto add = [&](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
      typename Mesh::Triangle n;
      n.index_0 = p;
      n.index_1 = q;
      n.index_2 = r;
      // The id is the triangle's position in m.triangles, and the cycle and node lists refer to it
      // by that.
      n.id = static_cast<unsigned>(m.triangles.size());
      n.cycle_id = tri.cycle_id;
      m.cycles[tri.cycle_id].triangle_indices.push_back(n.id);
      m.triangles.push_back(n);
    };
    for (int i = 0; i < k; ++i)
      for (int j = 0; i + j < k; ++j) {
        // One triangle oriented like a, b, c, then the inverted one beside it, which the last cell
        // of each row lacks. Both keep the parent's winding; k = 3 gives 6 + 3 = 9.
        add(at(i, j), at(i + 1, j), at(i, j + 1));
        if (i + j < k - 1) add(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
  }

  m.nodes.assign(m.positions.size(), SimulationDataNode{});
  std::vector<std::vector<unsigned>> pieces(in.segments.size());
  for (std::size_t s = 0; s < in.segments.size(); ++s) {
    const auto& seg = in.segments[s];
    for (int i = 0; i < k; ++i) {
      SimulationDataSegment piece = seg;
      piece.index0 = along(seg.index0, seg.index1, i);
      piece.index1 = along(seg.index0, seg.index1, i + 1);
      // The copied list still refers to the input's triangles.
      piece.triangles.clear();
      const unsigned id = static_cast<unsigned>(m.segments.size());
      // A segment that lies on no triangle edge makes along() append points, so the nodes must
      // grow before they are indexed.
      m.nodes.resize(m.positions.size());
      m.nodes[piece.index0].segment_indices.push_back(id);
      m.nodes[piece.index1].segment_indices.push_back(id);
      // Records which new ids replace segment s, so that each cycle's list can be expanded in its
      // old order: with k = 2, segment 3 becomes 6 and 7.
      pieces[s].push_back(id);
      m.segments.push_back(std::move(piece));
    }
  }
  m.nodes.resize(m.positions.size());
  for (std::size_t c = 0; c < in.cycles.size(); ++c)
    for (unsigned s : in.cycles[c].segment_indices)
      if (s < pieces.size())
        m.cycles[c].segment_indices.insert(m.cycles[c].segment_indices.end(), pieces[s].begin(), pieces[s].end());
  for (auto& tri : m.triangles) {
    // Points at the new mesh's own positions, not the input's, so the triangles don't depend on
    // `in` staying alive.
    tri.owner = &m.positions;
    for (int j = 0; j < 3; ++j) m.nodes[tri.Index(j)].triangle_indices.push_back(tri.id);
  }
  m.ComputeNeighbours();
  m.ComputeTriangleAreas();
  m.LinkSegmentTriangles();
  return out;
}

}  // namespace ci::heat_conduction_2d::testing

#include "engine/heat_conduction_2d/step_simulator/mesh_parts.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

#include "engine/geometry/algorithms/drawing_sections.h"

namespace ci::heat_conduction_2d {

namespace {

// Joins the pieces of the mesh that one section holds as every stage groups
// a drawing (find_drawing_sections): a piece lying inside a hole of another
// (held there by an area left out of the triangles, such as an adiabatic
// ring) is of its section. The holes are read off the triangles' outline:
// the edges of one triangle only, with the segments.
template <typename Join>
void join_enclosed(const SimulationDataBase& mesh, Join& join) {
  const std::size_t n = mesh.positions.size();
  std::vector<std::uint64_t> edges;
  edges.reserve(3 * mesh.triangles.size());
  for (const auto& t : mesh.triangles) {
    const std::uint32_t c[3] = {t.index_0, t.index_1, t.index_2};
    if (c[0] >= n || c[1] >= n || c[2] >= n) continue;
    for (int k = 0; k < 3; ++k) {
      const std::uint64_t a = std::min(c[k], c[(k + 1) % 3]), b = std::max(c[k], c[(k + 1) % 3]);
      edges.push_back((a << 32) | b);
    }
  }
  std::sort(edges.begin(), edges.end());
  std::vector<std::pair<std::size_t, std::size_t>> outline;
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t j = i;
    while (j < edges.size() && edges[j] == edges[i]) ++j;
    if (j - i == 1) outline.emplace_back(edges[i] >> 32, edges[i] & 0xffffffffu);
    i = j;
  }
  for (const auto& s : mesh.segments)
    if (s.index0 < n && s.index1 < n) outline.emplace_back(s.index0, s.index1);
  const ci::geometry::DrawingSections found = ci::geometry::find_drawing_sections(mesh.positions, outline);
  std::vector<std::size_t> first(found.sections.size(), n);
  for (std::size_t i = 0; i < n && i < found.sectionOfPoint.size(); ++i) {
    const std::size_t k = found.sectionOfPoint[i];
    if (k == ci::geometry::DrawingSections::kNone) continue;
    if (first[k] == n)
      first[k] = i;
    else
      join(static_cast<std::uint32_t>(first[k]), static_cast<std::uint32_t>(i));
  }
}

}  // namespace

MeshParts mesh_parts(const SimulationDataBase& mesh) {
  // Union-find over the positions.
  const std::size_t n = mesh.positions.size();
  std::vector<std::uint32_t> root(n);
  std::iota(root.begin(), root.end(), 0u);
  auto find = [&root](std::uint32_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  auto join = [&](std::uint32_t a, std::uint32_t b) {
    if (a < n && b < n) root[find(a)] = find(b);
  };
  for (const auto& t : mesh.triangles) {
    join(t.index_0, t.index_1);
    join(t.index_0, t.index_2);
  }
  for (const auto& s : mesh.segments) join(s.index0, s.index1);
  // Pieces apart may yet be one section.
  std::uint32_t pieceRoot = ~0u;
  bool apart = false;
  for (const auto& t : mesh.triangles)
    if (t.index_0 < n) {
      const std::uint32_t r = find(t.index_0);
      apart = apart || (pieceRoot != ~0u && r != pieceRoot);
      pieceRoot = r;
      if (apart) break;
    }
  if (apart) join_enclosed(mesh, join);

  MeshParts parts;
  std::vector<unsigned> number(n, MeshParts::kNone);
  const auto next = [&parts] {
    parts.triangles.push_back(0);
    return static_cast<unsigned>(parts.triangles.size() - 1);
  };
  parts.of_triangle.resize(mesh.triangles.size());
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    const auto& t = mesh.triangles[i];
    unsigned part;
    if (t.index_0 >= n || t.index_1 >= n || t.index_2 >= n) {
      part = next();  // naming no node of the mesh, it joins nothing
    } else {
      unsigned& known = number[find(t.index_0)];
      if (known == MeshParts::kNone) known = next();
      part = known;
    }
    parts.of_triangle[i] = part;
    ++parts.triangles[part];
  }
  parts.of_node.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) parts.of_node[i] = number[find(i)];
  return parts;
}

bool mesh_joins_conditions(const SimulationDataBase& mesh, const std::vector<int>& from, const std::vector<int>& to) {
  const std::size_t n = mesh.positions.size();
  std::vector<std::uint32_t> root(n);
  std::iota(root.begin(), root.end(), 0u);
  auto find = [&root](std::uint32_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  for (const auto& t : mesh.triangles) {
    if (t.index_0 >= n || t.index_1 >= n || t.index_2 >= n) continue;
    if (t.cycle_id < mesh.cycles.size() && mesh.cycles[t.cycle_id].material.type == kMaterialAdiabatic) continue;
    root[find(t.index_1)] = find(t.index_0);
    root[find(t.index_2)] = find(t.index_0);
  }
  // Per piece: 1 an edge of `from`, 2 one of `to`.
  std::vector<unsigned char> touches(n, 0);
  const auto of = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  for (const auto& s : mesh.segments) {
    if (s.index0 >= n || s.index1 >= n || s.triangles.empty()) continue;
    // An outer edge without a condition takes one at the run (its
    // neighbour's, or the interior's): either side may reach its piece.
    const bool open = s.boundary_id < 0 && s.materials.size() == 1;
    if (s.boundary_id < 0 && !open) continue;
    const unsigned char side = open ? 3 : (of(from, s.boundary_id) ? 1 : 0) | (of(to, s.boundary_id) ? 2 : 0);
    if (!side) continue;
    if ((touches[find(s.index0)] |= side) == 3) return true;
  }
  return false;
}

}  // namespace ci::heat_conduction_2d

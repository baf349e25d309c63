#include "engine/heat_conduction_2d/step_simulator/mesh_parts.h"

#include <cstdint>
#include <numeric>

namespace ci::heat_conduction_2d {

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

}  // namespace ci::heat_conduction_2d

// Drawable arrays of a cyclic graph (areas, element regions, the boundary
// graph), cached on top of the line vertices: one fill batch per top-level
// cycle (the plan fill with its holes as triangles, extruded to the cycle's
// thickness with top, bottom and side walls, its outline and a label anchor)
// and one quad record per arch drawn as a segment of its own (an arch that
// carries a segment material). Rebuilt whole when dirty; between rebuilds
// the editors patch single cycles and arches. Held by value by its editor;
// the graph is shared with the project.
#pragma once

#include "app/editors/rendering_data.h"
#include "engine/core/math/vec.h"
#include "engine/geometry/contained_points.h"
#include "engine/geometry/graph2d_cyclic.h"
#include "engine/geometry/mesh/path_triangulation.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ci::geometry {

// Whether a graph's arches can carry a segment material (areas and boundary
// graphs; element graphs cannot).
template <typename Graph>
inline constexpr bool arches_carry_material = requires(const typename Graph::Arch& a) { a.material; };

// The height a cycle is drawn at: its material's thickness; 0 for data
// without one (element regions).
template <typename Cycle>
double cycle_thickness(const Cycle& c) {
  if constexpr (requires { c.thickness; })
    return c.thickness;
  else
    return 0.0;
}

// Whether the arch carries a segment material of its own.
template <typename Arch>
bool arch_has_material(const Arch* a) {
  if constexpr (requires { a->material; })
    return a->HasMaterial();
  else
    return false;
}

// The drawing of one top-level cycle. Vertices: [0, n) the top face at the
// thickness, [n, 2n) the bottom face at 0, then the wall vertices in
// (bottom, top) pairs; indices: top triangles, bottom triangles (reversed),
// two triangles per wall.
template <typename Cycle>
struct AreaRenderBatch {
  using point = ci::math::vec2<double>;
  using point3 = ci::math::vec3<double>;
  std::vector<point3> vertices;
  std::vector<point3> normals;
  std::vector<point> texCoords;
  std::vector<std::uint32_t> indices;
  std::vector<point> outline;  // first arch's start, then every arch's end
  std::vector<std::vector<point>> holes;  // the holes' outlines, the same way
  Cycle* cycle = nullptr;
  int topVertexCount = 0;
  int topIndexCount = 0;
  point3 anchor{0, 0, 0};  // centroid of the largest top triangle
};

// The quad of one arch drawn as a segment: (p0,0), (p1,0), (p1,h), (p0,h),
// (p0,0), with the arch's right-hand normal and one colour.
struct SegmentRenderRecord {
  std::array<ci::math::vec3<double>, 5> vertices{};
  std::array<ci::math::vec3<double>, 5> normals{};
  std::array<ci::math::vec4<float>, 5> colors{};
};

// Records of arches with the arch of each and the index of each arch's
// record; removal moves the last record into the hole.
template <typename Arch>
struct SegmentRecordSet {
  std::vector<SegmentRenderRecord> records;
  std::vector<Arch*> arches;
  std::unordered_map<const Arch*, std::size_t> index;

  void Clear() {
    records.clear();
    arches.clear();
    index.clear();
  }
};

template <typename Graph>
class CyclicRenderingDataManager : public ConstructionRenderingDataManager<Graph> {
 public:
  using Base = ConstructionRenderingDataManager<Graph>;
  using Cycle = typename Graph::Cycle;
  using Arch = typename Graph::Arch;
  using Batch = AreaRenderBatch<Cycle>;
  using RecordSet = SegmentRecordSet<Arch>;
  using point = ci::math::vec2<double>;
  using point3 = ci::math::vec3<double>;
  using colour = ci::math::vec4<float>;

  CyclicRenderingDataManager() = default;
  explicit CyclicRenderingDataManager(std::shared_ptr<Graph> graph_) : Base(std::move(graph_)) {}
  CyclicRenderingDataManager(const CyclicRenderingDataManager&) = default;
  CyclicRenderingDataManager& operator=(const CyclicRenderingDataManager&) = default;

  void Clear() override {
    Base::Clear();
    batches.clear();
    batchIndex.clear();
    segments.Clear();
  }
  void Update() override {
    if (!this->dirty) return;
    Clear();
    if (this->graph) {
      fill_arch_vertex_array(*this->graph, this->lineVertices, true);
      for (Cycle* c : this->graph->cycles) BuildCycleBatch(c);
    }
    this->dirty = false;
  }

  // Rebuilds or drops the segment record of one arch (keyed by its
  // representative); true when a record now exists.
  virtual bool RefreshItem(Arch* arch) {
    Arch* rep = GetRepresentativeArch(arch);
    if constexpr (arches_carry_material<Graph>) {
      if (HasSegmentRecord(rep) && rep->material) {
        BuildArrays(rep, rep->material->color, segments);
        return true;
      }
    }
    RemoveSegmentRecord(rep, segments);
    return false;
  }
  // Whether the arch is drawn as a segment: it carries a material (never in
  // element graphs).
  virtual bool HasSegmentRecord(const Arch* arch) const { return arch_has_material(arch); }

  // The arch itself when it carries a material, else the first arch at the
  // same place that does, else the arch itself.
  Arch* GetRepresentativeArch(Arch* arch) const {
    if constexpr (!arches_carry_material<Graph>) {
      return arch;
    } else {
      if (arch_has_material(arch) || !this->graph) return arch;
      auto it = this->graph->archAdjacencyMap.find(arch->index);
      if (it == this->graph->archAdjacencyMap.end() || !it->second) return arch;
      for (const auto& pr : it->second->pairs)
        if (arch_has_material(pr.second)) return pr.second;
      return arch;
    }
  }

  // Builds the record of one arch into a record set (height: the thickness of
  // the cycle owning the arch, of its parent for a hole; 0 without one).
  void BuildArrays(Arch* arch, const colour& c, RecordSet& set) {
    auto [it, added] = set.index.emplace(arch, set.records.size());
    if (added) {
      set.records.emplace_back();
      set.arches.push_back(nullptr);
    }
    const std::size_t i = it->second;
    set.arches[i] = arch;
    double h = 0;
    if (this->graph)
      if (const Cycle* owner = find_arch_adjacency(*this->graph, arch, true))
        h = cycle_thickness(owner->parent ? *owner->parent : *owner);
    const point p0 = arch->startNode->position, p1 = arch->endNode->position;
    SegmentRenderRecord& r = set.records[i];
    r.vertices = {point3(p0.x, p0.y, 0), point3(p1.x, p1.y, 0), point3(p1.x, p1.y, h), point3(p0.x, p0.y, h),
                  point3(p0.x, p0.y, 0)};
    point3 n(p1.y - p0.y, -(p1.x - p0.x), 0);
    const double len = std::sqrt(n.x * n.x + n.y * n.y);
    if (len > 0) n = point3(n.x / len, n.y / len, 0);
    r.normals.fill(n);
    r.colors.fill(c);
  }

  void RemoveSegmentRecord(const Arch* arch, RecordSet& set) {
    auto it = set.index.find(arch);
    if (it == set.index.end()) return;
    const std::size_t i = it->second;
    set.index.erase(it);
    const std::size_t last = set.records.size() - 1;
    if (i != last) {
      set.records[i] = set.records[last];
      set.arches[i] = set.arches[last];
      set.index[set.arches[i]] = i;
    }
    set.records.pop_back();
    set.arches.pop_back();
  }
  void RemoveSegmentRecord(const Arch* arch) { RemoveSegmentRecord(arch, segments); }

  // Builds or rebuilds the batch of a top-level cycle (none for a hole), then
  // refreshes the segment records of the cycle's arches. Replaces the
  // cycle's contained points by the centroids of its fill triangles.
  void BuildCycleBatch(Cycle* cycle);
  // Drops the batch of a removed cycle and the segment records of its arches
  // and of its holes' arches.
  void RemoveCycleBatch(Cycle* cycle);
  // Appends the side walls of the cycle's own outline to the batch; an arch
  // drawn as a segment gets no wall.
  void BuildSideWalls(const Cycle* cycle, Batch& batch, double h);

  // Accessors: each brings the arrays up to date first.
  const std::vector<Batch>& GetCycleBatches() {
    this->Update();
    return batches;
  }
  const std::vector<SegmentRenderRecord>& GetSegmentRecords() {
    this->Update();
    return segments.records;
  }
  const std::vector<Arch*>& GetSegmentArches() {
    this->Update();
    return segments.arches;
  }

  std::vector<Batch> batches;
  std::unordered_map<const Cycle*, std::size_t> batchIndex;
  RecordSet segments;  // arches drawn in their segment material's colour
};

template <typename Graph>
void CyclicRenderingDataManager<Graph>::BuildCycleBatch(Cycle* cycle) {
  if (!cycle->parent) {
    auto [it, added] = batchIndex.emplace(cycle, batches.size());
    if (added) batches.emplace_back();
    Batch& b = batches[it->second];

    b.outline.clear();
    b.outline.reserve(cycle->path.size() + 1);
    if (!cycle->path.empty()) b.outline.push_back(cycle->path.front()->startNode->position);
    for (const Arch* a : cycle->path) b.outline.push_back(a->endNode->position);

    b.holes.clear();
    for (const Cycle* hole : cycle->holes) {
      if (!hole || hole->path.empty()) continue;
      std::vector<point>& ring = b.holes.emplace_back();
      ring.reserve(hole->path.size() + 1);
      ring.push_back(hole->path.front()->startNode->position);
      for (const Arch* a : hole->path) ring.push_back(a->endNode->position);
    }

    b.cycle = cycle;
    std::vector<point> pts;
    triangulate_face(*cycle, pts, b.indices);

    const double h = cycle_thickness(*cycle);
    const std::size_t n = pts.size();
    b.vertices.clear();
    b.vertices.reserve(2 * n);
    for (const point& p : pts) b.vertices.push_back(point3(p.x, p.y, h));

    b.anchor = point3(0, 0, 0);
    const std::size_t t = record_face_centroids(*cycle, pts, b.indices);
    if (t != kNoFaceTriangle) {
      const point3& A = b.vertices[b.indices[t]];
      const point3& B = b.vertices[b.indices[t + 1]];
      const point3& C = b.vertices[b.indices[t + 2]];
      const double third = 0.3333333333333333;
      b.anchor = point3((A.x + B.x + C.x) * third, (A.y + B.y + C.y) * third, (A.z + B.z + C.z) * third);
    }

    b.normals.assign(n, point3(0, 0, 1));
    b.texCoords.clear();
    b.texCoords.reserve(2 * n);
    for (const point& p : pts) b.texCoords.push_back(p);
    b.topVertexCount = static_cast<int>(n);
    b.topIndexCount = static_cast<int>(b.indices.size());

    for (const point& p : pts) b.vertices.push_back(point3(p.x, p.y, 0));
    b.normals.resize(2 * n, point3(0, 0, -1));
    for (const point& p : pts) b.texCoords.push_back(p);
    const std::size_t top = b.indices.size();
    const auto shift = static_cast<std::uint32_t>(n);
    for (std::size_t t = 0; t + 2 < top; t += 3) {
      const std::uint32_t a = b.indices[t], bb = b.indices[t + 1], c = b.indices[t + 2];
      b.indices.insert(b.indices.end(), {c + shift, bb + shift, a + shift});
    }

    if (h > 0) {
      BuildSideWalls(cycle, b, h);
      for (const Cycle* hole : cycle->holes) BuildSideWalls(hole, b, h);
    }
  }
  for (Arch* a : cycle->path) RefreshItem(a);
}

template <typename Graph>
void CyclicRenderingDataManager<Graph>::BuildSideWalls(const Cycle* cycle, Batch& b, double h) {
  if (!(h > 0)) return;
  const std::vector<Arch*> path(cycle->path.begin(), cycle->path.end());
  const std::size_t count = path.size();
  if (count == 0) return;
  auto unit = [](const Arch* a) {
    point d(a->endNode->position.x - a->startNode->position.x, a->endNode->position.y - a->startNode->position.y);
    const double len = std::sqrt(d.x * d.x + d.y * d.y);
    return len > 0 ? point(d.x / len, d.y / len) : point(0, 0);
  };
  auto normal = [](const point& u, const point& v) {
    point3 m(u.y + v.y, -(u.x + v.x), 0);
    const double len = std::sqrt(m.x * m.x + m.y * m.y);
    return len > 0 ? point3(m.x / len, m.y / len, 0) : m;
  };
  auto pushPair = [&](const point& p, const point3& nrm, double s) {
    b.vertices.push_back(point3(p.x, p.y, 0));
    b.vertices.push_back(point3(p.x, p.y, h));
    b.normals.push_back(nrm);
    b.normals.push_back(nrm);
    b.texCoords.push_back(point(s, 0));
    b.texCoords.push_back(point(s, h));
  };

  const auto base = static_cast<std::uint32_t>(b.vertices.size());
  double s = 0;
  // A vertex pair is shared only with a wall actually written: the previous
  // arch's end pair, or for the last arch the first arch's start pair at
  // `base`. An arch skipped for its segment record breaks the ring.
  bool previousWrote = false;
  bool firstWrote = false;
  for (std::size_t i = 0; i < count; ++i) {
    const Arch* a = path[i];
    if (HasSegmentRecord(GetRepresentativeArch(const_cast<Arch*>(a)))) {
      previousWrote = false;
      continue;
    }
    const Arch* prev = path[i == 0 ? count - 1 : i - 1];
    const Arch* next = path[i + 1 == count ? 0 : i + 1];
    const point u = unit(a), up = unit(prev), un = unit(next);
    const point p0 = a->startNode->position, p1 = a->endNode->position;
    const double L = std::sqrt((p1.x - p0.x) * (p1.x - p0.x) + (p1.y - p0.y) * (p1.y - p0.y));
    const point3 m(u.y, -u.x, 0);
    const bool smooth = !HasSegmentRecord(prev) && !HasSegmentRecord(next) &&
                        up.x * u.x + up.y * u.y > 0.7 && u.x * un.x + u.y * un.y > 0.7;

    std::uint32_t bs, ts;
    if (i > 0 && smooth && previousWrote) {
      bs = static_cast<std::uint32_t>(b.vertices.size() - 2);
      ts = bs + 1;
    } else {
      bs = static_cast<std::uint32_t>(b.vertices.size());
      ts = bs + 1;
      pushPair(p0, smooth ? normal(up, u) : m, s);
    }
    if (i == 0) firstWrote = true;
    s += L;
    std::uint32_t be, te;
    if (i + 1 == count && smooth && firstWrote) {
      be = base;
      te = base + 1;
    } else {
      be = static_cast<std::uint32_t>(b.vertices.size());
      te = be + 1;
      pushPair(p1, smooth ? normal(un, u) : m, s);
    }
    b.indices.insert(b.indices.end(), {bs, be, ts, ts, be, te});
    previousWrote = true;
  }
}

template <typename Graph>
void CyclicRenderingDataManager<Graph>::RemoveCycleBatch(Cycle* cycle) {
  if constexpr (arches_carry_material<Graph>)
    for (const Arch* a : cycle->path)
      if (arch_has_material(a)) RemoveSegmentRecord(a, segments);
  auto it = batchIndex.find(cycle);
  if (it == batchIndex.end()) return;
  const std::size_t i = it->second;
  batchIndex.erase(it);
  const std::size_t last = batches.size() - 1;
  if (i != last) {
    batches[i] = std::move(batches[last]);
    batchIndex[batches[i].cycle] = i;
  }
  batches.pop_back();
  for (Cycle* h : cycle->holes) RemoveCycleBatch(h);
}

}  // namespace ci::geometry

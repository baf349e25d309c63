#include "engine/geometry/boundary/cavity_regions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/geometry/algorithms/plane_ops.h"
#include "engine/geometry/segment2d.h"

namespace ci::geometry {

namespace {

using Graph = boundary_graph_t;
using Arch = Graph::Arch;
using Node = Graph::Node;
using Cycle = Graph::Cycle;
using vec = ci::math::vec2<double>;
using ci::heat_conduction_2d::Material;

bool region_cut_is_wide(int kind) { return kind == 5 || kind == 7 || kind == 8; }

// Most walks are a few dozen steps; a walk that does not close within this
// many steps has lost its way (a broken graph) and is given up.
std::size_t walk_limit(const Graph& graph) { return 4 * graph.arches.size() + 16; }

// The walk step between nodes: arriving at `at` from `from`, the arch at
// `at` (incoming links first, then outgoing) with the largest turning angle,
// leaving out arches back to `from`. Gives the arch's other node, or null
// when there is no continuation.
Node* leftmost_turn(const Node* from, const Node* at) {
  vec in(at->position.x - from->position.x, at->position.y - from->position.y);
  if (ci::math::normalize(in) == 0.0) return nullptr;
  double best = -DBL_MAX;
  Node* bestNode = nullptr;
  auto consider = [&](const Arch* c) {
    const bool outgoing = c->startNode == at;
    Node* other = outgoing ? c->endNode : c->startNode;
    if (other == from || other == at) return;
    const vec out = outgoing ? c->dir : vec(-c->dir.x, -c->dir.y);
    const double angle = ci::math::signed_angle(in, out);
    if (angle > best) {
      best = angle;
      bestNode = other;
    }
  };
  for (const Arch* c : at->inArches) consider(c);
  for (const Arch* c : at->outArches) consider(c);
  return bestNode;
}

// Twice the signed area of the polygon through the nodes.
double twice_area(const std::vector<Node*>& nodes) {
  double s = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const vec& p = nodes[i]->position;
    const vec& q = nodes[(i + 1) % nodes.size()]->position;
    s += p.x * q.y - q.x * p.y;
  }
  return s;
}

// True when an arch at the node borders a live top-level region that is not
// glazing: the links along which a solid island hangs together.
bool borders_solid(const Graph& graph, const Arch* a) {
  auto it = graph.archAdjacencyMap.find(a->index);
  if (it == graph.archAdjacencyMap.end() || !it->second) return false;
  for (const auto& [c, x] : it->second->pairs)
    if (!c->parent && c->type != ci::heat_conduction_2d::kMaterialTransparent && graph.cycleIndices.count(c))
      return true;
  return false;
}

// Breadth-first from `start` over unmarked nodes of the box joined by
// island links; appends to `out` in visiting order and records every node
// in `seen`. False when a link leads out of the box: such a group reaches
// beyond the region and is no island.
bool collect_component(const Graph& graph, Node* start, const std::unordered_set<const Node*>& marked,
                       const vec& mn, const vec& mx, std::unordered_set<const Node*>& seen, std::vector<Node*>& out) {
  std::size_t head = out.size();
  bool enclosed = true;
  seen.insert(start);
  out.push_back(start);
  while (head < out.size()) {
    Node* n = out[head++];
    auto visit = [&](const Arch* a) {
      Node* o = a->startNode == n ? a->endNode : a->startNode;
      if (marked.count(o) || seen.count(o) || !borders_solid(graph, a)) return;
      const vec& p = o->position;
      if (p.x < mn.x || p.x > mx.x || p.y < mn.y || p.y > mx.y) {
        enclosed = false;
        return;
      }
      seen.insert(o);
      out.push_back(o);
    };
    for (const Arch* a : n->inArches) visit(a);
    for (const Arch* a : n->outArches) visit(a);
  }
  return enclosed;
}

// The outer walk of an island, clockwise: from its leftmost node up its
// steepest arch, then always the largest turning angle. Empty when the walk
// does not close.
std::vector<Node*> island_walk(const Graph& graph, const std::vector<Node*>& island) {
  Node* left = island.front();
  for (Node* n : island)
    if (n->position.x < left->position.x) left = n;
  const std::unordered_set<const Node*> members(island.begin(), island.end());
  double steepest = -DBL_MAX;
  Node* far = nullptr;
  auto consider = [&](const Arch* a) {
    Node* o = a->startNode == left ? a->endNode : a->startNode;
    if (o == left || !members.count(o) || a->length <= 0) return;
    const double rise = (o->position.y - left->position.y) / a->length;
    if (rise > steepest) {
      steepest = rise;
      far = o;
    }
  };
  for (const Arch* a : left->inArches) consider(a);
  for (const Arch* a : left->outArches) consider(a);
  if (!far) return {};
  Node* start = left;
  Node* next = far;
  if (std::abs(far->position.x - left->position.x) < kGeomEps && far->position.y < left->position.y)
    std::swap(start, next);  // a vertical first arch is walked upwards from its lower node

  std::vector<Node*> walk{start};
  Node* prev = start;
  Node* cur = next;
  for (std::size_t steps = 0, limit = walk_limit(graph); cur != start; ++steps) {
    if (steps > limit) return {};
    walk.push_back(cur);
    Node* n = leftmost_turn(prev, cur);
    if (!n) return {};
    prev = cur;
    cur = n;
  }
  return walk;
}

using Seg = Segment2D<double, vec>;

std::vector<Seg> segments_of(const std::vector<Node*>& loop) {
  std::vector<Seg> out(loop.size());
  for (std::size_t i = 0; i < loop.size(); ++i) out[i].Set(loop[i]->position, loop[(i + 1) % loop.size()]->position);
  return out;
}

// Splits the arch at `offset` from its start (the new half, and those of the
// arches of other regions along the same edge, get their partner's material
// and boundary); the start or end node when the offset lies within eps of
// it. Null when the graph refuses the split.
Node* node_at_offset(Graph& graph, Arch* arch, double offset) {
  if (offset <= kGeomEps) return arch->startNode;
  if (offset >= arch->length - kGeomEps) return arch->endNode;
  auto rec = graph.archAdjacencyMap.find(arch->index);
  if (rec == graph.archAdjacencyMap.end() || !rec->second) return nullptr;
  const std::vector<std::pair<Cycle*, Arch*>> pairs(rec->second->pairs.begin(), rec->second->pairs.end());
  Node* node = graph.SplitArch(arch, offset);
  if (!node) return nullptr;
  for (const auto& [c, v] : pairs) {
    auto pos = std::find(c->path.begin(), c->path.end(), v);
    if (pos == c->path.end() || ++pos == c->path.end()) continue;
    Arch* added = *pos;
    added->material = v->material;
    added->boundaryID = v->boundaryID;
  }
  return node;
}

struct CutEnd {
  CavityCut* cut;
  bool first;
};

void register_ends(std::list<CavityCut>& cuts, std::map<int, std::map<double, std::vector<CutEnd>>>& reg) {
  for (CavityCut& c : cuts) {
    c.firstNode = nullptr;
    c.secondNode = nullptr;
    reg[c.firstArch][c.firstOffset].push_back({&c, true});
    reg[c.secondArch][c.secondOffset].push_back({&c, false});
    register_ends(c.children, reg);
  }
}

void build_region_of_cut(Graph& graph, CavityCut& cut, CavityCycleList& created, const CavityMaterials& materials) {
  Material material;
  if (!region_cut_is_wide(cut.kind) && cut.firstNode && cut.secondNode && cut.firstNode != cut.secondNode &&
      cavity_region_material(materials, cut.kind, material)) {
    RegionEdges edges{{cut.firstNode, cut.secondNode}};
    Node* prev = cut.firstNode;
    Node* cur = cut.secondNode;
    bool closed = false;
    for (std::size_t steps = 0, limit = walk_limit(graph); steps <= limit; ++steps) {
      const CavityCut* child = nullptr;
      for (const CavityCut& c : cut.children)
        if (c.secondNode && c.firstNode && c.secondNode == cur) {
          child = &c;
          break;
        }
      Node* next = nullptr;
      if (child) {
        next = child->firstNode;
      } else if (cur == cut.firstNode) {
        closed = true;
        break;
      } else {
        next = leftmost_turn(prev, cur);
        if (!next) break;
      }
      edges.emplace_back(cur, next);
      prev = cur;
      cur = next;
    }
    if (closed) make_region_cycles(edges, graph, created, material);
  }
  for (CavityCut& c : cut.children) build_region_of_cut(graph, c, created, materials);
}

}  // namespace

bool cavity_region_material(const CavityMaterials& materials, int kind, Material& out) {
  if (materials.empty()) return false;
  switch (kind) {
    case 0:
    case 1:
      out = materials[0];
      out.cavity_type = ci::heat_conduction_2d::kCavity10077Unventilated;
      return true;
    case 4:
      out = materials[std::min<std::size_t>(1, materials.size() - 1)];
      out.cavity_type = ci::heat_conduction_2d::kCavity10077SlightlyVentilated;
      return true;
    case 6:
      out = materials[std::min<std::size_t>(1, materials.size() - 1)];
      out.cavity_type = ci::heat_conduction_2d::kCavity10077RsbSlightlyVentilated;
      return true;
    default:
      return false;
  }
}

CavityCycle* make_region_cycles(const RegionEdges& walk, Graph& graph, CavityCycleList& created,
                                const Material& material) {
  // Edges walked out and back (a spur, or an edge between two loops) go.
  auto key = [](Node* a, Node* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
  std::map<std::pair<Node*, Node*>, int> count;
  for (const auto& [a, b] : walk)
    if (a != b) ++count[key(a, b)];
  std::map<std::pair<Node*, Node*>, int> toDrop;
  for (const auto& [k, n] : count) toDrop[k] = n - n % 2;
  RegionEdges edges;
  edges.reserve(walk.size());
  for (const auto& [a, b] : walk) {
    if (a == b) continue;
    int& d = toDrop[key(a, b)];
    if (d > 0) {
      --d;
      continue;
    }
    edges.emplace_back(a, b);
  }

  // Chain the rest into closed loops. At a node the walk passes more than
  // once, a loop goes on with the unwalked edge furthest ahead in the walk,
  // so that it skips the loops hanging there.
  const std::size_t N = edges.size();
  std::unordered_map<const Node*, std::vector<std::size_t>> from;
  for (std::size_t i = 0; i < N; ++i) from[edges[i].first].push_back(i);
  std::vector<char> used(N, 0);
  std::vector<std::vector<Node*>> loops;
  for (std::size_t s = 0; s < N; ++s) {
    if (used[s]) continue;
    used[s] = 1;
    std::vector<Node*> loop{edges[s].first};
    Node* const start = edges[s].first;
    std::size_t cur = s;
    bool closed = true;
    while (edges[cur].second != start) {
      std::size_t next = N;
      std::size_t ahead = 0;
      for (std::size_t p : from[edges[cur].second]) {
        if (used[p]) continue;
        const std::size_t d = (p + N - cur) % N;
        if (next == N || d > ahead) {
          next = p;
          ahead = d;
        }
      }
      if (next == N) {
        closed = false;
        break;
      }
      used[next] = 1;
      loop.push_back(edges[next].first);
      cur = next;
    }
    if (closed && loop.size() >= 2) loops.push_back(std::move(loop));
  }

  std::vector<Cycle*> made;
  std::vector<double> areas;
  for (const auto& loop : loops) {
    Cycle* c = graph.AddCycleFromNodes(loop);
    if (!c) continue;
    graph.SetCycleData(c, material);
    made.push_back(c);
    areas.push_back(0.5 * twice_area(loop));
  }
  Cycle* region = nullptr;
  for (std::size_t i = 0; i < made.size(); ++i)
    if (areas[i] > 0) region = made[i];
  if (!region) {
    // Nothing encloses the inner loops: no region, and no stray cycles.
    graph.RemoveCycles(made);
    return nullptr;
  }
  std::vector<Cycle*> inner;
  for (std::size_t i = 0; i < made.size(); ++i)
    if (areas[i] <= 0) inner.push_back(made[i]);

  // Free solid islands inside the region: the groups of nodes, off the
  // region's loops, that hang together through solid regions. An island
  // lies within the region's box, so only groups of nodes there are looked
  // at; each is judged by its first node in the graph's node order.
  std::unordered_set<const Node*> marked;
  for (const auto& loop : loops)
    for (Node* n : loop) marked.insert(n);
  vec mn, mx;
  extend_box_by_cycle(*region, mn, mx, true);
  std::vector<Node*> candidates;
  graph.GetNodesInBox(mn, mx, candidates);
  std::sort(candidates.begin(), candidates.end(), [](const Node* a, const Node* b) { return a->index < b->index; });
  std::unordered_set<const Node*> seen;
  std::vector<std::vector<Node*>> walks;
  for (Node* n : candidates) {
    if (marked.count(n) || seen.count(n)) continue;
    std::vector<Node*> group;
    if (!collect_component(graph, n, marked, mn, mx, seen, group) || group.size() < 2) continue;
    Node* head = *std::min_element(group.begin(), group.end(),
                                   [](const Node* a, const Node* b) { return a->index < b->index; });
    if (!is_point_inside_offset_path(region->path.begin(), region->path.end(), head->position, 0.0, true)) continue;
    bool inHole = false;
    for (const Cycle* h : inner)
      if (is_point_inside_offset_path(h->path.begin(), h->path.end(), head->position, 0.0, false)) inHole = true;
    if (inHole) continue;
    if (head != n) {
      // The group in the order its first node reaches it.
      std::unordered_set<const Node*> again;
      group.clear();
      collect_component(graph, head, marked, mn, mx, again, group);
    }
    std::vector<Node*> w = island_walk(graph, group);
    if (w.size() >= 3) walks.push_back(std::move(w));
  }
  std::vector<std::vector<Seg>> walkSegments;
  for (const auto& w : walks) walkSegments.push_back(segments_of(w));
  for (std::size_t i = 0; i < walks.size(); ++i) {
    bool nested = false;
    for (std::size_t j = 0; j < walks.size() && !nested; ++j)
      if (j != i && is_point_inside_offset_path(walkSegments[j].begin(), walkSegments[j].end(),
                                                walks[i].front()->position, 0.0, false))
        nested = true;
    if (nested) continue;
    if (Cycle* c = graph.AddCycleFromNodes(walks[i])) {
      graph.SetCycleData(c, material);
      inner.push_back(c);
    }
  }

  graph.AddHoles(region, inner);
  created.push_back(region);
  return region;
}

void build_cut_regions(Graph& graph, std::list<CavityCut>& tree, const std::vector<Arch*>& arches,
                       CavityCycleList& created, const CavityMaterials& materials) {
  std::map<int, std::map<double, std::vector<CutEnd>>> reg;
  register_ends(tree, reg);
  for (auto& [archIndex, ends] : reg) {
    if (archIndex < 0 || static_cast<std::size_t>(archIndex) >= arches.size()) continue;
    Arch* arch = arches[archIndex];
    // From the largest offset down: each split shortens the arch from its
    // end, so the smaller offsets stay where they were.
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
      Node* node = node_at_offset(graph, arch, it->first);
      for (const CutEnd& e : it->second) (e.first ? e.cut->firstNode : e.cut->secondNode) = node;
    }
  }
  for (CavityCut& cut : tree) build_region_of_cut(graph, cut, created, materials);
}

void build_cavity_remainder(Graph& graph, const BoundaryPath<Graph>& path, const std::list<CavityCut>& tree,
                            CavityCycleList& created, const CavityMaterials& materials) {
  if (materials.empty() || path.arches.empty()) return;
  Node* from = nullptr;  // the first edge runs from -> to, backwards along the start arch
  Node* to = nullptr;
  for (auto it = tree.rbegin(); it != tree.rend() && !from; ++it) {
    if (region_cut_is_wide(it->kind) || !it->firstNode || !it->secondNode) continue;
    for (const Arch* a : it->firstNode->outArches)
      if (a->endNode == it->secondNode) {
        from = a->endNode;
        to = a->startNode;
        break;
      }
  }
  if (!from) {
    const Arch* a = path.arches.front();
    from = a->endNode;
    to = a->startNode;
  }
  Node* const stop = from;
  RegionEdges edges{{from, to}};
  Node* prev = from;
  Node* cur = to;
  for (std::size_t steps = 0, limit = walk_limit(graph); cur != stop; ++steps) {
    Node* next = steps > limit ? nullptr : leftmost_turn(prev, cur);
    if (!next) return;  // the walk lost its way: the hole stays uncovered
    edges.emplace_back(cur, next);
    prev = cur;
    cur = next;
  }
  make_region_cycles(edges, graph, created, materials[0]);
}

}  // namespace ci::geometry

// Guards the simulation mesh built from a boundary graph and refined under
// area limits: no added vertex in the first mesh, counter-clockwise triangles
// each listed by exactly one area, cavities first, unmeshed adiabatic and
// transparent areas, shared arches as one segment with both materials, hole
// and boundary-condition edges, neighbours; after refinement the area limits,
// the 20 degree angle bound, every input point and segment with its data and
// the areas of the triangles; determinism; and failures (a hole that cannot
// be cut out, NaN input) reported on the mesh instead of crashing.
#include "engine/geometry/mesh/simulation_mesh.h"

#include "engine/geometry/graph_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace simulation_mesh_test {

using P = ci::math::vec2<double>;
using namespace ci::heat_conduction_2d;
using Mesh = SimulationData<boundary_graph_t>;
using GCycle = boundary_graph_t::Cycle;
using GArch = boundary_graph_t::Arch;

constexpr double kPi = 3.14159265358979323846;

GArch* FindArch(const GCycle* c, P from, P to) {
  for (GArch* a : c->path)
    if (a->startNode->position == from && a->endNode->position == to) return a;
  return nullptr;
}

// A (0..6 x 0..4, standard) with a clockwise hole H around the cavity C
// (1..2 x 1..2); B (6..9 x 0..4) beside A; D (9..10 x 0..4, adiabatic) beside
// B; T (3..5 x 4..5, transparent) on A's top edge. Cycle indices: A 0, C 1,
// H 2, B 3, D 4, T 5. Each arch carries the material of its own cycle (H's
// arches that of A, whose boundary they are).
struct Section {
  boundary_graph_t g{P(16, 16), false};
  GCycle* A = g.AddCycle(std::vector<P>{P(0, 0), P(6, 0), P(6, 4), P(5, 4), P(3, 4), P(0, 4)});
  GCycle* C = g.AddCycle(std::vector<P>{P(1, 1), P(2, 1), P(2, 2), P(1, 2)});
  GCycle* H = g.AddCycle(std::vector<P>{P(1, 1), P(1, 2), P(2, 2), P(2, 1)});
  GCycle* B = g.AddCycle(std::vector<P>{P(6, 0), P(9, 0), P(9, 4), P(6, 4)});
  GCycle* D = g.AddCycle(std::vector<P>{P(9, 0), P(10, 0), P(10, 4), P(9, 4)});
  GCycle* T = g.AddCycle(std::vector<P>{P(3, 4), P(5, 4), P(5, 5), P(3, 5)});

  Section() {
    std::vector<GCycle*> holes{H};
    g.AddHoles(A, holes);
    auto setMaterial = [&](GCycle* c, int type, double k, const wchar_t* name, GCycle* archOwner = nullptr) {
      Material m;
      m.type = type;
      m.conductivity = {k, k};
      m.name = name;
      g.SetCycleData(c, m);
      auto shared = boost::shared_ptr<Material>(new Material(archOwner ? static_cast<Material&>(*archOwner) : m));
      for (GArch* a : c->path) a->material = shared;
    };
    setMaterial(A, kMaterialStandard, 0.2, L"A");
    A->flow_direction = kFlowUpwards;
    setMaterial(C, kMaterialCavity, 0.025, L"C");
    setMaterial(H, kMaterialStandard, 0.2, L"H", A);
    setMaterial(B, kMaterialStandard, 1.5, L"B");
    setMaterial(D, kMaterialAdiabatic, 0.0, L"D");
    setMaterial(T, kMaterialTransparent, 1.0, L"T");
    FindArch(A, P(0, 0), P(6, 0))->boundaryID = 0;
    FindArch(D, P(10, 4), P(9, 4))->boundaryID = 1;
    FindArch(T, P(5, 5), P(3, 5))->boundaryID = 2;
    FindArch(H, P(1, 1), P(1, 2))->boundaryID = 4;
    FindArch(B, P(6, 4), P(6, 0))->boundaryID = 5;
  }
};

// Which area a point strictly inside the section belongs to (-1: unmeshed).
int RegionOf(const P& p) {
  if (p.x > 1 && p.x < 2 && p.y > 1 && p.y < 2) return 1;
  if (p.x > 0 && p.x < 6 && p.y > 0 && p.y < 4) return 0;
  if (p.x > 6 && p.x < 9 && p.y > 0 && p.y < 4) return 3;
  return -1;
}

double SignedArea(const SimulationDataBase& m, const SimulationDataBase::Triangle& t) {
  const P& a = m.positions[t.index_0];
  const P& b = m.positions[t.index_1];
  const P& c = m.positions[t.index_2];
  return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

P Centroid(const SimulationDataBase& m, const SimulationDataBase::Triangle& t) {
  const P& a = m.positions[t.index_0];
  const P& b = m.positions[t.index_1];
  const P& c = m.positions[t.index_2];
  return P((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
}

double MinAngleDegrees(const SimulationDataBase& m, const SimulationDataBase::Triangle& t) {
  double best = 180;
  for (int j = 0; j < 3; ++j) {
    const P& o = m.positions[t.Index(j)];
    const P& u = m.positions[t.Index((j + 1) % 3)];
    const P& v = m.positions[t.Index((j + 2) % 3)];
    const double ux = u.x - o.x, uy = u.y - o.y, vx = v.x - o.x, vy = v.y - o.y;
    const double c = (ux * vx + uy * vy) / std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
    best = std::min(best, std::acos(std::clamp(c, -1.0, 1.0)) * 180 / kPi);
  }
  return best;
}

bool SameEdge(const SimulationDataBase::Triangle& t, int j, std::uint32_t a, std::uint32_t b) {
  const std::uint32_t u = t.Index(j), v = t.Index((j + 1) % 3);
  return (u == a && v == b) || (u == b && v == a);
}

// The record invariants that hold after construction and every refinement.
void CheckInvariants(const SimulationDataBase& m) {
  ASSERT_EQ(m.nodes.size(), m.positions.size());
  std::vector<int> listedBy(m.triangles.size(), -1);
  for (std::size_t c = 0; c < m.cycles.size(); ++c)
    for (unsigned t : m.cycles[c].triangle_indices) {
      ASSERT_LT(t, m.triangles.size());
      EXPECT_EQ(listedBy[t], -1) << "triangle " << t << " listed twice";
      listedBy[t] = static_cast<int>(c);
    }
  for (std::size_t t = 0; t < m.triangles.size(); ++t) {
    const auto& tri = m.triangles[t];
    EXPECT_EQ(tri.id, t);
    EXPECT_EQ(listedBy[t], static_cast<int>(tri.cycle_id)) << t;
    EXPECT_GT(SignedArea(m, tri), 0) << "counter-clockwise " << t;
    EXPECT_DOUBLE_EQ(tri.area, SignedArea(m, tri));
    for (int j = 0; j < 3; ++j) {
      const auto& at = m.nodes[tri.Index(j)].triangle_indices;
      EXPECT_EQ(std::count(at.begin(), at.end(), static_cast<unsigned>(t)), 1);
      const int n = tri.Neighbour(j);
      if (n < 0) continue;
      // The neighbour shares that edge and points back across it.
      const auto& o = m.triangles[n];
      bool back = false;
      for (int k = 0; k < 3; ++k)
        if (SameEdge(o, k, tri.Index(j), tri.Index((j + 1) % 3))) back = o.Neighbour(k) == static_cast<int>(t);
      EXPECT_TRUE(back) << t << " " << j;
    }
  }
  std::size_t incidences = 0;
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    incidences += m.nodes[i].triangle_indices.size();
    for (unsigned s : m.nodes[i].segment_indices)
      EXPECT_TRUE(m.segments[s].index0 == i || m.segments[s].index1 == i);
  }
  EXPECT_EQ(incidences, 3 * m.triangles.size());
  for (std::size_t s = 0; s < m.segments.size(); ++s) {
    const auto& seg = m.segments[s];
    for (std::uint32_t e : {seg.index0, seg.index1}) {
      const auto& at = m.nodes[e].segment_indices;
      EXPECT_EQ(std::count(at.begin(), at.end(), static_cast<unsigned>(s)), 1);
    }
    for (unsigned t : seg.triangles) {
      bool edge = false;
      for (int j = 0; j < 3; ++j) edge = edge || SameEdge(m.triangles[t], j, seg.index0, seg.index1);
      EXPECT_TRUE(edge);
    }
    EXPECT_EQ(seg.materials.size(), seg.arch_ids.size());
  }
}

const SimulationDataSegment* FindSegment(const SimulationDataBase& m, const P& a, const P& b, unsigned* index = nullptr) {
  for (std::size_t s = 0; s < m.segments.size(); ++s) {
    const auto& seg = m.segments[s];
    const P& u = m.positions[seg.index0];
    const P& v = m.positions[seg.index1];
    if ((u == a && v == b) || (u == b && v == a)) {
      if (index) *index = static_cast<unsigned>(s);
      return &seg;
    }
  }
  return nullptr;
}

TEST(SimulationMeshBuild, AreasSegmentsAndNeighbours) {
  Section f;
  const Mesh m(f.g, nullptr, kFlowHorizontal, 3, false);
  ASSERT_FALSE(m.Failed()) << m.error_message;
  CheckInvariants(m);
  ASSERT_EQ(m.positions.size(), f.g.nodes.size()) << "the first mesh adds no vertex";
  for (const auto* n : f.g.nodes) EXPECT_EQ(m.positions[n->index], n->position);
  EXPECT_FALSE(m.search_tree);

  // Cavities first, then the others by index; unmeshed areas get nothing.
  const std::vector<double> area = {23, 1, 0, 12, 0, 0};
  double lowestOther = 1e9;
  for (std::size_t c = 0; c < m.cycles.size(); ++c) {
    double sum = 0;
    for (unsigned t : m.cycles[c].triangle_indices) {
      sum += m.triangles[t].area;
      EXPECT_EQ(RegionOf(Centroid(m, m.triangles[t])), static_cast<int>(c));
      if (c != 1) lowestOther = std::min(lowestOther, double(t));
    }
    EXPECT_NEAR(sum, area[c], 1e-12) << c;
  }
  for (unsigned t : m.cycles[1].triangle_indices) EXPECT_LT(t, lowestOther) << "cavity triangles come first";
  EXPECT_EQ(m.cycles[1].material.name, L"C");
  EXPECT_EQ(m.cycles[2].material.name, L"Material") << "a hole keeps the default material";

  // The arch shared by A and B: one segment, both materials and arches, the
  // boundary of the first arch in adjacency order that has one (B's).
  const SimulationDataSegment* ab = FindSegment(m, P(6, 0), P(6, 4));
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(ab->materials.size(), 2u);
  EXPECT_EQ(ab->materials[0]->name, L"A");
  EXPECT_EQ(ab->materials[1]->name, L"B");
  EXPECT_EQ(ab->arch_ids, (std::vector<unsigned>{FindArch(f.A, P(6, 0), P(6, 4))->index,
                                                 FindArch(f.B, P(6, 4), P(6, 0))->index}));
  EXPECT_EQ(ab->boundary_id, 5);
  EXPECT_EQ(ab->triangles.size(), 2u);
  const SimulationDataSegment* bottom = FindSegment(m, P(0, 0), P(6, 0));
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->boundary_id, 0);
  EXPECT_EQ(bottom->triangles.size(), 1u);

  // The hole's boundary-condition arch adds A's material to the segment the
  // cavity made; its other arches add nothing. A lists the cavity's border.
  unsigned holeSeg = 0;
  const SimulationDataSegment* hs = FindSegment(m, P(1, 1), P(1, 2), &holeSeg);
  ASSERT_NE(hs, nullptr);
  EXPECT_EQ(hs->boundary_id, 4);
  ASSERT_EQ(hs->materials.size(), 2u);
  EXPECT_EQ(hs->materials[0]->name, L"C");
  EXPECT_EQ(hs->materials[1]->name, L"A");
  EXPECT_EQ(m.cycles[2].segment_indices, std::vector<unsigned>{holeSeg});
  EXPECT_EQ(FindSegment(m, P(1, 2), P(2, 2))->materials.size(), 1u);
  EXPECT_EQ(m.cycles[0].segment_indices.size(), 6u + 4u);

  // The adiabatic area lists the segment that B made on their shared edge;
  // the transparent area only its boundary-condition edge, with no triangle.
  unsigned bd = 0;
  ASSERT_NE(FindSegment(m, P(9, 0), P(9, 4), &bd), nullptr);
  EXPECT_EQ(m.cycles[4].segment_indices, std::vector<unsigned>{bd});
  EXPECT_EQ(FindSegment(m, P(10, 4), P(9, 4)), nullptr) << "no new segment for the adiabatic area";
  unsigned top = 0;
  const SimulationDataSegment* ts = FindSegment(m, P(5, 5), P(3, 5), &top);
  ASSERT_NE(ts, nullptr);
  EXPECT_EQ(ts->boundary_id, 2);
  EXPECT_TRUE(ts->triangles.empty());
  EXPECT_EQ(m.cycles[5].segment_indices, std::vector<unsigned>{top});
  EXPECT_EQ(FindSegment(m, P(3, 4), P(5, 4))->materials.size(), 1u) << "no boundary: the transparent side adds nothing";

  // Interior nodes: not on the outer border nor beside unmeshed areas.
  auto node = [&](P p) {
    for (const auto* n : f.g.nodes)
      if (n->position == p) return n->index;
    return 0u;
  };
  EXPECT_TRUE(m.IsInteriorNode(node(P(1, 1))));
  EXPECT_FALSE(m.IsInteriorNode(node(P(0, 0))));
  EXPECT_FALSE(m.IsInteriorNode(node(P(3, 4))));
  EXPECT_FALSE(m.IsInteriorNode(node(P(9, 0))));

  // Defaults fill what was not set, and only that.
  EXPECT_EQ(m.cycles[1].material.flow_direction, kFlowHorizontal);
  EXPECT_EQ(m.cycles[1].material.cavity_heat_transmission, 3);
  EXPECT_EQ(m.cycles[0].material.flow_direction, kFlowUpwards);
}

TEST(SimulationMeshBuild, CopiesAndSearchTreeFlag) {
  Section f;
  Mesh built(f.g, nullptr, kFlowHorizontal, 3, true);
  ASSERT_TRUE(built.search_tree);
  EXPECT_EQ(built.search_tree->GetItemCount(), built.triangles.size());
  const Mesh copy(built, false);
  EXPECT_FALSE(copy.search_tree) << "a copy for refinement has no tree";
  EXPECT_EQ(copy.triangles.size(), built.triangles.size());
  for (const auto& t : copy.triangles) EXPECT_EQ(t.owner, &copy.positions);
  Mesh target(true);
  target = copy;
  ASSERT_TRUE(target.search_tree) << "the target keeps its own flag";
  const unsigned t = target.FindTriangle(P(1.5, 1.2), 0.0);
  ASSERT_NE(t, kNoTriangle);
  EXPECT_EQ(target.triangles[t].cycle_id, 1u);
}

class FakeAnalysis {
 public:
  SegmentSplitLists lists;
  int calls = 0;
  void SplitSegments(const SegmentSplitLists& l) {
    lists = l;
    ++calls;
  }
};

std::vector<double> Limits(const SimulationDataBase& m, double a, double c, double b) {
  std::vector<double> limits;
  for (const auto& t : m.triangles) limits.push_back(t.cycle_id == 1 ? c : (t.cycle_id == 0 ? a : b));
  return limits;
}

TEST(SimulationMeshRefine, InvariantsAfterRefinement) {
  Section f;
  Mesh first(f.g, nullptr, kFlowHorizontal, 3, false);
  ASSERT_FALSE(first.Failed());
  unsigned abIndex = 0;
  FindSegment(first, P(6, 0), P(6, 4), &abIndex);
  first.segments[abIndex].rad_flow = 12.5;
  Mesh m(first, false);
  const std::vector<double> limits = Limits(m, 0.05, 0.01, 0.2);
  FakeAnalysis analysis;
  ASSERT_TRUE(build_simulation_mesh(m, limits, analysis)) << m.error_message;
  CheckInvariants(m);
  EXPECT_EQ(analysis.calls, 1);
  EXPECT_GT(m.triangles.size(), 4 * first.triangles.size());

  for (std::size_t i = 0; i < first.positions.size(); ++i) EXPECT_EQ(m.positions[i], first.positions[i]);
  for (const auto& t : m.triangles) {
    const int region = RegionOf(Centroid(m, t));
    ASSERT_NE(region, -1);
    EXPECT_EQ(static_cast<int>(t.cycle_id), region) << "the area of the triangle";
    const double limit = region == 1 ? 0.01 : (region == 0 ? 0.05 : 0.2);
    EXPECT_LE(t.area, limit * (1 + 1e-9));
    EXPECT_GE(MinAngleDegrees(m, t), 20.0 - 1e-9);
  }
  std::vector<double> area(m.cycles.size(), 0.0);
  for (const auto& t : m.triangles) area[t.cycle_id] += t.area;
  EXPECT_NEAR(area[0], 23, 1e-9);
  EXPECT_NEAR(area[1], 1, 1e-9);
  EXPECT_NEAR(area[3], 12, 1e-9);

  // Every old segment is present as a chain of pieces carrying its data,
  // listed by every area that listed it.
  const SegmentSplitLists& splits = analysis.lists;
  ASSERT_EQ(splits.size(), first.segments.size());
  std::set<unsigned> seen;
  for (std::size_t g = 0; g < first.segments.size(); ++g) {
    const auto& old = first.segments[g];
    ASSERT_FALSE(splits[g].empty()) << g;
    std::uint32_t at = old.index0;
    double length = 0;
    for (const auto& [e, len] : splits[g]) {
      EXPECT_TRUE(seen.insert(e).second);
      const auto& piece = m.segments[e];
      EXPECT_EQ(piece.index0, at) << "pieces run from the first end towards the second";
      at = piece.index1;
      length += len;
      EXPECT_EQ(piece.boundary_id, old.boundary_id);
      EXPECT_EQ(piece.arch_ids, old.arch_ids);
      EXPECT_EQ(piece.materials, old.materials);
      EXPECT_EQ(piece.rad_flow, old.rad_flow);
      for (std::size_t c = 0; c < first.cycles.size(); ++c) {
        const auto& before = first.cycles[c].segment_indices;
        const auto& after = m.cycles[c].segment_indices;
        EXPECT_EQ(std::count(before.begin(), before.end(), g) > 0, std::count(after.begin(), after.end(), e) > 0);
      }
    }
    EXPECT_EQ(at, old.index1);
    const P& a = first.positions[old.index0];
    const P& b = first.positions[old.index1];
    EXPECT_NEAR(length, std::hypot(b.x - a.x, b.y - a.y), 1e-12);
  }
  EXPECT_EQ(seen.size(), m.segments.size());
  EXPECT_EQ(m.segments[splits[abIndex].front().first].rad_flow, 12.5);
}

// Guards the neighbour links and areas that several threads compute on a
// large mesh (from 100k triangles): each edge links the one other triangle
// that has it, a border edge none, and each area is the triangle's own.
TEST(SimulationMeshRefine, LargeMeshNeighboursLinkTheTriangleAcrossEachEdge) {
  Section f;
  Mesh m(f.g, nullptr, kFlowHorizontal, 3, false);
  SegmentSplitLists splits;
  ASSERT_TRUE(refine_simulation_mesh(m, Limits(m, 0.0003, 0.0003, 0.0003), splits)) << m.error_message;
  ASSERT_GT(m.triangles.size(), 120000u);
  CheckInvariants(m);
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<int>> at_edge;
  for (std::size_t t = 0; t < m.triangles.size(); ++t)
    for (int j = 0; j < 3; ++j) {
      const std::uint32_t a = m.triangles[t].Index(j), b = m.triangles[t].Index((j + 1) % 3);
      at_edge[{std::min(a, b), std::max(a, b)}].push_back(static_cast<int>(t));
    }
  std::size_t wrong = 0;
  for (std::size_t t = 0; t < m.triangles.size(); ++t)
    for (int j = 0; j < 3; ++j) {
      const std::uint32_t a = m.triangles[t].Index(j), b = m.triangles[t].Index((j + 1) % 3);
      const std::vector<int>& sharing = at_edge[{std::min(a, b), std::max(a, b)}];
      int other = -1;
      for (int u : sharing)
        if (u != static_cast<int>(t)) other = u;
      wrong += m.triangles[t].Neighbour(j) != other;
    }
  EXPECT_EQ(wrong, 0u);
}

TEST(SimulationMeshRefine, SmallInputAnglesKeepTheBoundAwayFromThem) {
  boundary_graph_t g(P(16, 16), false);
  // A thin wedge: a 5.7 degree input angle at the origin.
  GCycle* c = g.AddCycle(std::vector<P>{P(0, 0), P(4, 0), P(4, 0.4)});
  const Mesh first(g, nullptr, kFlowHorizontal, 3, false);
  ASSERT_FALSE(first.Failed());
  Mesh m(first, false);
  SegmentSplitLists splits;
  ASSERT_TRUE(refine_simulation_mesh(m, std::vector<double>(m.triangles.size(), 0.005), splits));
  CheckInvariants(m);
  for (const auto& t : m.triangles) {
    EXPECT_LE(t.area, 0.005 * (1 + 1e-9));
    bool atApex = false;
    for (int j = 0; j < 3; ++j) atApex = atApex || m.positions[t.Index(j)] == P(0, 0);
    if (!atApex) {
      // Away from the small angle the bound holds, except for triangles that
      // touch the apex's neighbourhood through the two short sides.
      const P ce = Centroid(m, t);
      if (ce.x > 1.0) {
        EXPECT_GE(MinAngleDegrees(m, t), 20.0 - 1e-9);
      }
    }
  }
  EXPECT_EQ(m.cycles[c->index].triangle_indices.size(), m.triangles.size());
}

// A limit graded towards a point without a finest size (as a junction
// whose field goes as r^0.01 asks: 1e-108 of its size) stops at what the
// coordinates resolve: 2^-17 of the mesh's extent.
// Before, such a refinement placed nodes a few units of the last place
// apart, or never ended.
// The finest size follows the mesh's extent, not where it lies: a section
// moved far from the origin refines as finely as at home (it was held to
// 2^-17 of its largest coordinate, 7.6 mm at 1 km, and a frame's 2 mm walls
// lost their figures).
TEST(SimulationMeshRefine, ResolvedLengthFollowsTheExtentWhereverTheMeshLies) {
  const struct {
    double dx, dy;
  } moves[] = {{0, 0}, {10, 0}, {-100, 37.5}, {1000, -1000}, {-250000, 3e5}};
  for (const auto& mv : moves) {
    Section f;
    Mesh m(f.g, nullptr, kFlowHorizontal, 3, false);
    ASSERT_FALSE(m.Failed());
    for (auto& p : m.positions) p = P(p.x + mv.dx, p.y + mv.dy);
    EXPECT_NEAR(resolved_length(m), std::ldexp(std::hypot(10.0, 5.0), -17), 1e-9 * std::hypot(10.0, 5.0))
        << "moved by " << mv.dx << ", " << mv.dy;
  }
}

TEST(SimulationMeshRefine, LimitsFinerThanTheCoordinatesResolveAreRaised) {
  Section f;
  Mesh m(f.g, nullptr, kFlowHorizontal, 3, false);
  ASSERT_FALSE(m.Failed());
  const double resolved = resolved_length(m);
  EXPECT_DOUBLE_EQ(resolved, std::ldexp(std::hypot(10.0, 5.0), -17));  // the extent is over 10
  const P corner(6, 0);
  const ci::geometry::mesher::AreaLimitOf graded = [corner](double ax, double ay, double bx, double by, double cx,
                                                             double cy) {
    const double r = std::hypot((ax + bx + cx) / 3 - corner.x, (ay + by + cy) / 3 - corner.y);
    return std::sqrt(3.0) / 4.0 * 2.25 * r * r;
  };
  std::vector<double> limits;
  for (const auto& t : m.triangles) {
    const P& a = m.positions[t.Index(0)];
    const P& b = m.positions[t.Index(1)];
    const P& c = m.positions[t.Index(2)];
    limits.push_back(graded(a.x, a.y, b.x, b.y, c.x, c.y));
  }
  SegmentSplitLists splits;
  ASSERT_TRUE(refine_simulation_mesh(m, limits, splits, graded)) << m.error_message;
  CheckInvariants(m);
  EXPECT_LT(m.triangles.size(), 20000u);
  double nearest = DBL_MAX;
  for (const auto& p : m.positions)
    if (p != corner) nearest = std::min(nearest, std::hypot(p.x - corner.x, p.y - corner.y));
  EXPECT_GT(nearest, 0.25 * resolved);
  EXPECT_LT(nearest, 4.0 * resolved);
}

// The same mesh from every run, also where the refinement's first stage was
// prepared on another thread (from this mesh, or from one that differs and
// must not be used).
TEST(SimulationMeshRefine, Deterministic) {
  enum Preparation { kNone, kSameMesh, kOtherMesh };
  auto run = [](Preparation preparation) {
    Section f;
    Mesh m(f.g, nullptr, kFlowHorizontal, 3, false);
    Mesh other(m);
    other.positions[0].x += 0.25;
    RefinementPreparation prepared(preparation == kOtherMesh ? other : m,
                                   preparation == kNone ? SIZE_MAX : 0);
    other.positions.clear();  // the preparation has its own copy
    const auto stage = prepared.Take();
    EXPECT_EQ(stage != nullptr, preparation != kNone);
    if (stage) EXPECT_EQ(stage->prepared_from(refinement_geometry(m)), preparation == kSameMesh);
    SegmentSplitLists splits;
    EXPECT_TRUE(refine_simulation_mesh(m, Limits(m, 0.02, 0.005, 0.1), splits, {}, nullptr, stage.get()));
    return m;
  };
  const Mesh a = run(kNone);
  for (const Preparation preparation : {kNone, kSameMesh, kOtherMesh}) {
    SCOPED_TRACE(preparation);
    const Mesh b = run(preparation);
    ASSERT_EQ(a.positions.size(), b.positions.size());
    EXPECT_EQ(std::memcmp(a.positions.data(), b.positions.data(), a.positions.size() * sizeof(P)), 0);
    ASSERT_EQ(a.triangles.size(), b.triangles.size());
    for (std::size_t t = 0; t < a.triangles.size(); ++t) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(a.triangles[t].Index(j), b.triangles[t].Index(j));
        EXPECT_EQ(a.triangles[t].Neighbour(j), b.triangles[t].Neighbour(j));
      }
      EXPECT_EQ(a.triangles[t].cycle_id, b.triangles[t].cycle_id);
    }
    ASSERT_EQ(a.segments.size(), b.segments.size());
    for (std::size_t s = 0; s < a.segments.size(); ++s) {
      EXPECT_EQ(a.segments[s].index0, b.segments[s].index0);
      EXPECT_EQ(a.segments[s].index1, b.segments[s].index1);
      EXPECT_EQ(a.segments[s].arch_ids, b.segments[s].arch_ids);
    }
  }
}

TEST(SimulationMeshRefine, AttributeRounding) {
  unsigned c = 99;
  EXPECT_TRUE(detail::attribute_to_cycle(2.5, 4, c));
  EXPECT_EQ(c, 3u);
  EXPECT_TRUE(detail::attribute_to_cycle(2.4999, 4, c));
  EXPECT_EQ(c, 2u);
  EXPECT_TRUE(detail::attribute_to_cycle(0.0, 1, c));
  EXPECT_EQ(c, 0u);
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -0.7, 3.5, 1e300})
    EXPECT_FALSE(detail::attribute_to_cycle(bad, 4, c)) << bad;
}

// Converting NaN to an integer is undefined: NaN limits and coordinates must
// be refused with a message, leaving the mesh as it was.
TEST(SimulationMeshFailures, BadRefinementInputLeavesTheMeshUnchanged) {
  Section f;
  const Mesh first(f.g, nullptr, kFlowHorizontal, 3, false);
  struct Case {
    const char* name;
    std::vector<double> limits;
    bool nanPosition;
  };
  std::vector<double> nanLimits = Limits(first, 0.05, 0.01, 0.2);
  nanLimits[3] = std::nan("");
  const std::vector<Case> cases = {
      {"NaN area limit", nanLimits, false},
      {"too few limits", std::vector<double>(first.triangles.size() - 1, 0.1), false},
      {"NaN coordinate", Limits(first, 0.05, 0.01, 0.2), true},
  };
  for (const Case& c : cases) {
    Mesh m(first, false);
    if (c.nanPosition) m.positions[2].y = std::nan("");
    const auto positions = m.positions.size();
    const auto triangles = m.triangles.size();
    FakeAnalysis analysis;
    EXPECT_FALSE(build_simulation_mesh(m, c.limits, analysis)) << c.name;
    EXPECT_TRUE(m.Failed()) << c.name;
    EXPECT_FALSE(m.error_message.empty()) << c.name;
    EXPECT_EQ(analysis.calls, 0) << c.name;
    EXPECT_EQ(m.positions.size(), positions) << c.name;
    EXPECT_EQ(m.triangles.size(), triangles) << c.name;
  }

  Mesh empty(false);
  FakeAnalysis analysis;
  EXPECT_TRUE(build_simulation_mesh(empty, {}, analysis)) << "a mesh without nodes is left alone";
  EXPECT_EQ(analysis.calls, 0);
}

TEST(SimulationMeshFailures, GraphsThatCannotBeMeshedGiveAFailedMesh) {
  {
    // A hole that goes back on itself has no inside and cannot be cut out.
    boundary_graph_t g(P(16, 16), false);
    GCycle* outer = g.AddCycle(std::vector<P>{P(0, 0), P(4, 0), P(4, 4), P(0, 4)});
    GCycle* hole = g.AddCycle(std::vector<P>{P(1, 1), P(3, 1), P(3, 3), P(3, 1)});
    std::vector<GCycle*> holes{hole};
    g.AddHoles(outer, holes);
    const Mesh m(g, nullptr, kFlowHorizontal, 3, true);
    EXPECT_TRUE(m.Failed());
    EXPECT_NE(m.error_message.find("area 0"), std::string::npos) << m.error_message;
    EXPECT_TRUE(m.triangles.empty() && m.positions.empty());
  }
  {
    boundary_graph_t g(P(16, 16), false);
    g.AddCycle(std::vector<P>{P(0, 0), P(4, 0), P(4, 4), P(0, 4)});
    g.nodes[2]->position.x = std::nan("");
    const Mesh m(g, nullptr, kFlowHorizontal, 3, false);
    EXPECT_TRUE(m.Failed());
    EXPECT_NE(m.error_message.find("node 2"), std::string::npos) << m.error_message;
  }
}

// A border edge on no segment comes back with marker 0; it must not be read
// as segment -1.
TEST(SimulationMeshRefine, BorderEdgeWithoutSegment) {
  Mesh m(false);
  m.positions = {P(0, 0), P(1, 0), P(1, 1), P(0, 1)};
  m.nodes.resize(4);
  m.cycles.resize(1);
  m.triangles.resize(2);
  const std::uint32_t corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (unsigned t = 0; t < 2; ++t) {
    m.triangles[t].index_0 = corners[t][0];
    m.triangles[t].index_1 = corners[t][1];
    m.triangles[t].index_2 = corners[t][2];
    m.triangles[t].id = t;
    m.cycles[0].triangle_indices.push_back(t);
    for (std::uint32_t v : corners[t]) m.nodes[v].triangle_indices.push_back(t);
  }
  SimulationDataSegment s;  // only the bottom edge is a segment
  s.index0 = 0;
  s.index1 = 1;
  s.boundary_id = 7;
  m.segments.push_back(s);
  m.nodes[0].segment_indices.push_back(0);
  m.nodes[1].segment_indices.push_back(0);
  m.cycles[0].segment_indices.push_back(0);
  SegmentSplitLists splits;
  ASSERT_TRUE(refine_simulation_mesh(m, {0.02, 0.02}, splits)) << m.error_message;
  CheckInvariants(m);
  ASSERT_FALSE(m.segments.empty());
  for (const auto& seg : m.segments) {
    EXPECT_EQ(seg.boundary_id, 7);
    EXPECT_EQ(m.positions[seg.index0].y, 0.0) << "only pieces of the bottom edge";
  }
}

}  // namespace simulation_mesh_test

// The drawable arrays of cyclic graphs: fill batches (faces, walls, anchor,
// outline, contained points), segment records keyed by their representative
// arch, removal by swapping the last entry in, and the element graph's flat
// batches without segment records.
#include "app/editors/cyclic_rendering_data.h"

#include "app/editors/testing/areas_editor.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <numbers>

namespace {

using namespace ci::geometry::testing;
using ci::geometry::CyclicRenderingDataManager;
using V3 = ci::math::vec3<double>;

AreaCycle* add_area(AreasGraphT& g, const std::vector<Pt>& pts, double thickness) {
  AreaCycle* c = g.AddCycle(pts);
  EXPECT_NE(c, nullptr);
  MaterialT m = material_named(L"m", ci::heat_conduction_2d::kMaterialStandard, thickness);
  g.SetCycleData(c, m);
  return c;
}

std::vector<Pt> regular_polygon(int n, double r, Pt centre = Pt(0, 0)) {
  std::vector<Pt> pts;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    pts.push_back(Pt(centre.x + r * std::cos(t), centre.y + r * std::sin(t)));
  }
  return pts;
}

AreaArch* arch_from(AreaCycle* c, Pt a, Pt b) {
  for (AreaArch* x : c->path)
    if (x->startNode->position == a && x->endNode->position == b) return x;
  return nullptr;
}

// The batch of a square of thickness 0.1: faces at 0.1 and 0, the bottom
// triangles reversed, four flat walls (corners of 90 degrees are not smooth).
TEST(CyclicRenderingData, SquareBatchHasFacesAndFourFlatWalls) {
  auto g = make_cyclic_graph<AreasGraphT>();
  AreaCycle* c = add_area(*g, {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1)}, 0.1);
  CyclicRenderingDataManager<AreasGraphT> r(g);
  const auto& batches = r.GetCycleBatches();
  ASSERT_EQ(batches.size(), 1u);
  const auto& b = batches[0];
  EXPECT_EQ(b.cycle, c);
  ASSERT_EQ(b.topVertexCount, 4);
  EXPECT_EQ(b.topIndexCount, 6);
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(b.vertices[i].z, 0.1);
    EXPECT_EQ(b.vertices[i + 4].z, 0.0);
    EXPECT_EQ(b.normals[i], V3(0, 0, 1));
    EXPECT_EQ(b.normals[i + 4], V3(0, 0, -1));
    EXPECT_EQ(b.texCoords[i], Pt(b.vertices[i].x, b.vertices[i].y));
  }
  for (int t = 0; t < 6; t += 3) {
    EXPECT_EQ(b.indices[6 + t], b.indices[t + 2] + 4);
    EXPECT_EQ(b.indices[6 + t + 1], b.indices[t + 1] + 4);
    EXPECT_EQ(b.indices[6 + t + 2], b.indices[t] + 4);
  }
  EXPECT_EQ(b.vertices.size(), 8u + 16u);
  EXPECT_EQ(b.indices.size(), 12u + 24u);
  EXPECT_EQ(b.outline, (std::vector<Pt>{Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1), Pt(0, 0)}));
  // The first wall runs along the first arch with its own outward normal.
  EXPECT_EQ(b.vertices[8], V3(0, 0, 0));
  EXPECT_EQ(b.vertices[9], V3(0, 0, 0.1));
  EXPECT_EQ(b.vertices[10], V3(1, 0, 0));
  EXPECT_EQ(b.normals[8], V3(0, -1, 0));
  EXPECT_EQ(b.texCoords[10], Pt(1, 0));
  EXPECT_EQ(b.texCoords[11], Pt(1, 0.1));
  EXPECT_EQ(c->containedPoints.size(), 2u);
}

// A regular 120-gon: every corner is smooth, each wall shares the previous
// end pair and the last closes onto the first: 240 wall vertices.
TEST(CyclicRenderingData, CircleWallsShareTheirVertexPairs) {
  auto g = make_cyclic_graph<AreasGraphT>();
  add_area(*g, regular_polygon(120, 2.0), 0.3);
  CyclicRenderingDataManager<AreasGraphT> r(g);
  const auto& b = r.GetCycleBatches().at(0);
  ASSERT_EQ(b.topVertexCount, 120);
  EXPECT_EQ(b.vertices.size(), 240u + 240u);
  EXPECT_EQ(b.indices.size(), 2u * 3u * 118u + 6u * 120u);
  // The last wall ends on the first wall's start pair.
  const std::size_t last = b.indices.size() - 6;
  EXPECT_EQ(b.indices[last + 1], 240u);
  EXPECT_EQ(b.indices[last + 5], 241u);
}

// Thickness 0, and every element region: flat faces at 0 and no walls.
TEST(CyclicRenderingData, FlatBatchesHaveNoWalls) {
  auto g = make_cyclic_graph<AreasGraphT>();
  add_area(*g, {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1)}, 0.0);
  CyclicRenderingDataManager<AreasGraphT> r(g);
  const auto& b = r.GetCycleBatches().at(0);
  EXPECT_EQ(b.vertices.size(), 8u);
  for (const auto& v : b.vertices) EXPECT_EQ(v.z, 0.0);

  auto e = make_cyclic_graph<ElementsGraphT>();
  auto* region = e->AddCycle(std::vector<Pt>{Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1)});
  e->SetCycleData(region, ci::heat_conduction_2d::Element(3));
  CyclicRenderingDataManager<ElementsGraphT> er(e);
  ASSERT_EQ(er.GetCycleBatches().size(), 1u);
  EXPECT_EQ(er.GetCycleBatches()[0].vertices.size(), 8u);
  EXPECT_TRUE(er.GetSegmentRecords().empty());
  for (auto* a : e->arches) EXPECT_FALSE(er.HasSegmentRecord(a));
}

// The anchor is the centroid of the largest top triangle (a shape without
// ties), scaled by the double nearest 1/3, at the thickness.
TEST(CyclicRenderingData, AnchorIsTheLargestTrianglesCentroid) {
  auto g = make_cyclic_graph<AreasGraphT>();
  // A 3 x 1 triangle glued to a small one: triangles of areas 1.5 and 0.25.
  add_area(*g, {Pt(0, 0), Pt(3, 0), Pt(3.5, 0.5), Pt(0, 1)}, 0.2);
  CyclicRenderingDataManager<AreasGraphT> r(g);
  const auto& b = r.GetCycleBatches().at(0);
  double best = 0;
  V3 expected(0, 0, 0);
  for (std::size_t t = 0; t < 6; t += 3) {
    const V3 &A = b.vertices[b.indices[t]], &B = b.vertices[b.indices[t + 1]], &C = b.vertices[b.indices[t + 2]];
    const double area = std::abs(((C.y - A.y) * (B.x - A.x) - (B.y - A.y) * (C.x - A.x)) / 2);
    if (area > best) {
      best = area;
      expected = V3((A.x + B.x + C.x) * 0.3333333333333333, (A.y + B.y + C.y) * 0.3333333333333333,
                    (A.z + B.z + C.z) * 0.3333333333333333);
    }
  }
  ASSERT_GT(best, 0.3);
  EXPECT_EQ(b.anchor, expected);
}

// A hole without a seed point (it has no inside) leaves the batch without
// triangles and the anchor at 0 instead of failing the drawing.
TEST(CyclicRenderingData, UntriangulableCycleGetsAnEmptyFill) {
  auto g = make_cyclic_graph<AreasGraphT>();
  AreaCycle* outer = add_area(*g, {Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(0, 4)}, 0.1);
  AreaCycle* flat = g->AddCycle(std::vector<Pt>{Pt(1, 1), Pt(2, 1), Pt(3, 1)});
  ASSERT_NE(flat, nullptr);
  g->AddHoles(outer, std::vector<AreaCycle*>{flat});
  CyclicRenderingDataManager<AreasGraphT> r(g);
  ASSERT_NO_THROW(r.Update());
  const auto& b = r.GetCycleBatches().at(0);
  EXPECT_EQ(b.topIndexCount, 0);
  EXPECT_EQ(b.anchor, V3(0, 0, 0));
  EXPECT_TRUE(outer->containedPoints.empty());
}

// Segment records: five vertices up to the owner's thickness, the right-hand
// normal, the material's colour; a hole gets no batch but its arches are
// refreshed, at the thickness of the area it is a hole of.
TEST(CyclicRenderingData, SegmentRecordsFollowTheirArches) {
  auto g = make_cyclic_graph<AreasGraphT>();
  AreaCycle* outer = add_area(*g, {Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(0, 4)}, 0.2);
  AreaCycle* hole = g->AddCycle(std::vector<Pt>{Pt(1, 1), Pt(1, 2), Pt(2, 2), Pt(2, 1)});
  g->AddHoles(outer, std::vector<AreaCycle*>{hole});
  MaterialT seg = material_named(L"seg", ci::heat_conduction_2d::kMaterialStandardSegment);
  seg.color = ci::math::vec4<float>(0.5f, 0.25f, 1.0f, 1.0f);
  AreaArch* bottom = arch_from(outer, Pt(0, 0), Pt(4, 0));
  AreaArch* inner = arch_from(hole, Pt(1, 1), Pt(1, 2));
  bottom->material = boost::make_shared<MaterialT>(seg);
  inner->material = boost::make_shared<MaterialT>(seg);
  CyclicRenderingDataManager<AreasGraphT> r(g);
  ASSERT_EQ(r.GetCycleBatches().size(), 1u);
  ASSERT_EQ(r.GetSegmentRecords().size(), 2u);
  const auto& rec = r.GetSegmentRecords()[r.segments.index.at(bottom)];
  EXPECT_EQ(rec.vertices[0], V3(0, 0, 0));
  EXPECT_EQ(rec.vertices[1], V3(4, 0, 0));
  EXPECT_EQ(rec.vertices[2], V3(4, 0, 0.2));
  EXPECT_EQ(rec.vertices[3], V3(0, 0, 0.2));
  EXPECT_EQ(rec.vertices[4], V3(0, 0, 0));
  for (const auto& n : rec.normals) EXPECT_EQ(n, V3(0, -1, 0));
  for (const auto& c : rec.colors) EXPECT_EQ(c, seg.color);
  const auto& holeRec = r.GetSegmentRecords()[r.segments.index.at(inner)];
  EXPECT_DOUBLE_EQ(holeRec.vertices[2].z, 0.2);
  EXPECT_EQ(holeRec.normals[0], V3(1, 0, 0));
  // The outline's wall skips the arch drawn as a segment: three walls.
  EXPECT_EQ(r.GetCycleBatches()[0].indices.size() - r.GetCycleBatches()[0].topIndexCount * 2u, 6u * (3 + 3));
}

// An arch on an edge shared by two areas has one record, keyed by the arch
// that carries the material, whichever of the two is refreshed.
TEST(CyclicRenderingData, SharedEdgeHasOneRecordKeyedByItsMaterialArch) {
  auto g = make_cyclic_graph<AreasGraphT>();
  AreaCycle* left = add_area(*g, {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1)}, 0.1);
  AreaCycle* right = add_area(*g, {Pt(1, 0), Pt(2, 0), Pt(2, 1), Pt(1, 1)}, 0.1);
  AreaArch* mine = arch_from(left, Pt(1, 0), Pt(1, 1));
  AreaArch* twin = arch_from(right, Pt(1, 1), Pt(1, 0));
  ASSERT_TRUE(mine && twin);
  twin->material = boost::make_shared<MaterialT>(material_named(L"s", 1));
  CyclicRenderingDataManager<AreasGraphT> r(g);
  ASSERT_EQ(r.GetSegmentRecords().size(), 1u);
  EXPECT_EQ(r.GetSegmentArches()[0], twin);
  EXPECT_EQ(r.GetRepresentativeArch(mine), twin);
  EXPECT_TRUE(r.RefreshItem(mine));
  EXPECT_EQ(r.GetSegmentRecords().size(), 1u);
}

// Removal moves the last record (or batch) into the hole and its index entry
// follows; removing the last only shrinks the arrays.
TEST(CyclicRenderingData, RemovalSwapsTheLastEntryIn) {
  auto g = make_cyclic_graph<AreasGraphT>();
  std::vector<AreaCycle*> cs;
  for (int i = 0; i < 3; ++i)
    cs.push_back(add_area(*g, {Pt(3 * i, 0), Pt(3 * i + 1, 0), Pt(3 * i + 1, 1), Pt(3 * i, 1)}, 0));
  std::vector<AreaArch*> marked;
  for (AreaCycle* c : cs) {
    marked.push_back(c->path.front());
    c->path.front()->material = boost::make_shared<MaterialT>(material_named(L"s", 1));
  }
  CyclicRenderingDataManager<AreasGraphT> r(g);
  r.Update();
  ASSERT_EQ(r.segments.records.size(), 3u);
  const std::size_t firstPos = r.segments.index.at(marked[0]);
  AreaArch* lastArch = r.segments.arches.back();
  r.RemoveSegmentRecord(marked[0]);
  EXPECT_EQ(r.segments.records.size(), 2u);
  EXPECT_EQ(r.segments.index.count(marked[0]), 0u);
  if (lastArch != marked[0]) {
    EXPECT_EQ(r.segments.arches[firstPos], lastArch);
    EXPECT_EQ(r.segments.index.at(lastArch), firstPos);
  }

  const AreaCycle* lastCycle = r.batches.back().cycle;
  const std::size_t at = r.batchIndex.at(cs[0]);
  r.RemoveCycleBatch(cs[0]);
  ASSERT_EQ(r.batches.size(), 2u);
  EXPECT_EQ(r.batchIndex.count(cs[0]), 0u);
  if (lastCycle != cs[0]) {
    EXPECT_EQ(r.batches[at].cycle, lastCycle);
    EXPECT_EQ(r.batchIndex.at(lastCycle), at);
  }
  for (std::size_t i = 0; i < r.batches.size(); ++i) EXPECT_EQ(r.batchIndex.at(r.batches[i].cycle), i);
}

// A smooth outline whose arch is skipped because the arch beside it on the
// same edge carries a material: every wall still stands on its own arch's
// end points (no vertex pair borrowed across the gap, none from the faces).
TEST(CyclicRenderingData, WallsDoNotJoinAcrossASkippedArch) {
  for (const int skipped : {0, 5}) {
    SCOPED_TRACE(skipped);
    auto g = make_cyclic_graph<AreasGraphT>();
    const std::vector<Pt> ring = regular_polygon(12, 2.0);
    AreaCycle* round = add_area(*g, ring, 0.1);
    const Pt a = ring[skipped], b = ring[(skipped + 1) % 12];
    const Pt out(1.5 * (a.x + b.x), 1.5 * (a.y + b.y));
    AreaCycle* cap = add_area(*g, {b, a, out}, 0.1);
    arch_from(cap, b, a)->material = boost::make_shared<MaterialT>(material_named(L"s", 1));
    CyclicRenderingDataManager<AreasGraphT> r(g);
    const auto& batch = r.GetCycleBatches()[r.batchIndex.at(round)];
    const std::size_t wallStart = 2 * static_cast<std::size_t>(batch.topIndexCount);
    std::vector<const AreaArch*> walled;
    for (const AreaArch* x : round->path)
      if (!(x->startNode->position == a && x->endNode->position == b)) walled.push_back(x);
    ASSERT_EQ(batch.indices.size() - wallStart, 6 * walled.size());
    for (std::size_t w = 0; w < walled.size(); ++w) {
      const auto* idx = &batch.indices[wallStart + 6 * w];
      const V3& bs = batch.vertices[idx[0]];
      const V3& be = batch.vertices[idx[1]];
      const V3& te = batch.vertices[idx[5]];
      EXPECT_EQ(Pt(bs.x, bs.y), walled[w]->startNode->position) << "wall " << w;
      EXPECT_EQ(Pt(be.x, be.y), walled[w]->endNode->position) << "wall " << w;
      EXPECT_EQ(bs.z, 0.0);
      EXPECT_DOUBLE_EQ(te.z, 0.1);
    }
  }
}

// Accessors rebuild a dirty manager once; Clear makes it dirty again.
TEST(CyclicRenderingData, AccessorsRebuildOnlyWhenDirty) {
  auto g = make_cyclic_graph<AreasGraphT>();
  add_area(*g, {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1)}, 0);
  CyclicRenderingDataManager<AreasGraphT> r(g);
  EXPECT_TRUE(r.dirty);
  EXPECT_EQ(r.GetCycleBatches().size(), 1u);
  EXPECT_FALSE(r.dirty);
  EXPECT_EQ(r.lineVertices.size(), 8u);
  r.batches.clear();  // a clean manager is not rebuilt
  EXPECT_TRUE(r.GetCycleBatches().empty());
  r.Clear();
  EXPECT_EQ(r.GetCycleBatches().size(), 1u);
  CyclicRenderingDataManager<AreasGraphT> none;
  EXPECT_TRUE(none.GetCycleBatches().empty());
}

}  // namespace

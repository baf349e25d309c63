// Guards the triangulator layer against meshes that break what the mesh code
// relies on: lost or re-ordered input points, missing segments or markers,
// triangles in holes, area and angle limits not met, attributes taken from
// the wrong region, inconsistent neighbours, run-to-run differences, and bad
// input that is meshed instead of refused.
#include "engine/geometry/mesher/triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <atomic>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/stop_request.h"

namespace ci::geometry::mesher {
namespace triangulate_test {

struct P {
  double x, y;
};

P point(const Record& r, int i) { return {r.pointlist[2 * i], r.pointlist[2 * i + 1]}; }

double signed_area(P a, P b, P c) { return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)); }

P centroid(const Record& r, int t) {
  P a = point(r, r.trianglelist[3 * t]), b = point(r, r.trianglelist[3 * t + 1]),
    c = point(r, r.trianglelist[3 * t + 2]);
  return {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
}

double triangle_area(const Record& r, int t) {
  return signed_area(point(r, r.trianglelist[3 * t]), point(r, r.trianglelist[3 * t + 1]),
                     point(r, r.trianglelist[3 * t + 2]));
}

// Squared sine of a triangle's smallest angle.
double min_angle_sine2(const Record& r, int t) {
  P p[3];
  for (int j = 0; j < 3; ++j) p[j] = point(r, r.trianglelist[3 * t + j]);
  double l[3];
  for (int j = 0; j < 3; ++j) {
    const double dx = p[(j + 1) % 3].x - p[j].x, dy = p[(j + 1) % 3].y - p[j].y;
    l[j] = dx * dx + dy * dy;
  }
  std::sort(l, l + 3);
  const double a = 2 * triangle_area(r, t);
  return a * a / (l[2] * l[1]);
}

std::pair<int, int> key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

std::map<std::pair<int, int>, int> edge_uses(const Record& r) {
  std::map<std::pair<int, int>, int> uses;
  for (int t = 0; t < r.numberoftriangles(); ++t)
    for (int j = 0; j < 3; ++j) ++uses[key(r.trianglelist[3 * t + j], r.trianglelist[3 * t + (j + 1) % 3])];
  return uses;
}

// Every triangle valid and counter-clockwise, every output segment an edge of
// the mesh with its first end first in the listed direction.
void expect_valid_mesh(const Record& r) {
  ASSERT_EQ(r.pointmarkerlist.size(), static_cast<std::size_t>(r.numberofpoints()));
  ASSERT_EQ(r.segmentmarkerlist.size(), static_cast<std::size_t>(r.numberofsegments()));
  for (int t = 0; t < r.numberoftriangles(); ++t) {
    for (int j = 0; j < 3; ++j) {
      ASSERT_GE(r.trianglelist[3 * t + j], 0);
      ASSERT_LT(r.trianglelist[3 * t + j], r.numberofpoints());
    }
    EXPECT_GT(triangle_area(r, t), 0.0) << "triangle " << t << " is not counter-clockwise";
  }
  const auto uses = edge_uses(r);
  for (int s = 0; s < r.numberofsegments(); ++s)
    EXPECT_TRUE(uses.count(key(r.segmentlist[2 * s], r.segmentlist[2 * s + 1])))
        << "segment " << s << " is not a triangle edge";
}

// The input segment a-b is covered exactly by output pieces with its marker.
void expect_segment_covered(const Record& out, P a, P b, int marker) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  double covered = 0;
  for (int s = 0; s < out.numberofsegments(); ++s) {
    if (out.segmentmarkerlist[s] != marker) continue;
    P u = point(out, out.segmentlist[2 * s]), v = point(out, out.segmentlist[2 * s + 1]);
    // both ends on a-b
    for (P q : {u, v}) {
      const double cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
      ASSERT_NEAR(cross / len, 0.0, 1e-12 * len) << "piece with marker " << marker << " off its segment";
    }
    // same direction as the input segment
    EXPECT_GT((v.x - u.x) * (b.x - a.x) + (v.y - u.y) * (b.y - a.y), 0.0);
    covered += std::hypot(v.x - u.x, v.y - u.y);
  }
  EXPECT_NEAR(covered, len, 1e-12 * len) << "segment with marker " << marker;
}

// Neighbour j of t shares the edge (v_j, v_j+1) with t; -1 exactly on edges
// that only one triangle has.
void expect_consistent_neighbours(const Record& r) {
  ASSERT_EQ(r.neighborlist.size(), r.trianglelist.size());
  const auto uses = edge_uses(r);
  for (int t = 0; t < r.numberoftriangles(); ++t) {
    for (int j = 0; j < 3; ++j) {
      const int a = r.trianglelist[3 * t + j], b = r.trianglelist[3 * t + (j + 1) % 3];
      const int n = r.neighborlist[3 * t + j];
      if (uses.at(key(a, b)) == 1) {
        EXPECT_EQ(n, -1) << "triangle " << t << " edge " << j;
        continue;
      }
      ASSERT_GE(n, 0) << "triangle " << t << " edge " << j;
      ASSERT_LT(n, r.numberoftriangles());
      bool back = false;
      for (int k = 0; k < 3; ++k) {
        if (r.trianglelist[3 * n + k] == b && r.trianglelist[3 * n + (k + 1) % 3] == a) {
          back = true;
          EXPECT_EQ(r.neighborlist[3 * n + k], t);
        }
      }
      EXPECT_TRUE(back) << "neighbour " << n << " of triangle " << t << " lacks the shared edge";
    }
  }
}

double total_area(const Record& r) {
  double a = 0;
  for (int t = 0; t < r.numberoftriangles(); ++t) a += triangle_area(r, t);
  return a;
}

Record square_with_hole() {
  Record in;
  in.pointlist = {0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 1, 3, 3, 3, 3, 1};
  in.pointmarkerlist = {11, 12, 13, 14, 15, 16, 17, 18};
  in.segmentlist = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4};
  in.segmentmarkerlist = {1, 2, 3, 4, 5, 6, 7, 8};
  in.holelist = {2, 1.2};
  return in;
}

bool in_hole(P c) { return c.x > 1 && c.x < 3 && c.y > 1 && c.y < 3; }

// --- "zQp" ---------------------------------------------------------------

TEST(TriangulatePslg, SquareWithHoleAddsNoPointAndKeepsSegmentsAndMarkers) {
  const Record in = square_with_hole();
  Record out;
  triangulate("zQp", in, out);
  expect_valid_mesh(out);
  EXPECT_EQ(out.pointlist, in.pointlist);
  EXPECT_EQ(out.pointmarkerlist, in.pointmarkerlist);
  EXPECT_EQ(out.numberoftriangles(), 8);
  for (int t = 0; t < out.numberoftriangles(); ++t) EXPECT_FALSE(in_hole(centroid(out, t)));
  EXPECT_DOUBLE_EQ(total_area(out), 12.0);
  EXPECT_EQ(out.segmentlist, in.segmentlist);
  EXPECT_EQ(out.segmentmarkerlist, in.segmentmarkerlist);
  EXPECT_TRUE(out.neighborlist.empty());
}

TEST(TriangulatePslg, CrossingSegmentsGetOneVertexWithMarkerZero) {
  Record in;
  in.pointlist = {0, 0, 2, 0, 2, 2, 0, 2};
  in.pointmarkerlist = {1, 2, 3, 4};
  in.segmentlist = {0, 1, 1, 2, 2, 3, 3, 0, 0, 2, 1, 3};
  in.segmentmarkerlist = {1, 2, 3, 4, 5, 6};
  Record out;
  triangulate("zQp", in, out);
  expect_valid_mesh(out);
  ASSERT_EQ(out.numberofpoints(), 5);
  EXPECT_DOUBLE_EQ(point(out, 4).x, 1.0);
  EXPECT_DOUBLE_EQ(point(out, 4).y, 1.0);
  EXPECT_EQ(out.pointmarkerlist, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_EQ(out.numberoftriangles(), 4);
  expect_segment_covered(out, {0, 0}, {2, 2}, 5);
  expect_segment_covered(out, {2, 0}, {0, 2}, 6);
  EXPECT_EQ(out.numberofsegments(), 8);
}

TEST(TriangulatePslg, ConcaveOutlineAndSharedNodeAreCarvedFromTheHull) {
  // An L shape whose notch must be eaten from the hull, with a triangular hole
  // touching the outline at one node.
  Record in;
  in.pointlist = {0, 0, 4, 0, 4, 2, 2, 2, 2, 4, 0, 4, 1, 0.5, 0.5, 1.5};
  in.segmentlist = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 0, 6, 6, 7, 7, 0};
  in.holelist = {0.5, 0.7};
  Record out;
  triangulate("zQp", in, out);
  expect_valid_mesh(out);
  EXPECT_EQ(out.numberofpoints(), 8);
  EXPECT_NEAR(total_area(out), 12.0 - std::abs(signed_area({0, 0}, {1, 0.5}, {0.5, 1.5})), 1e-14);
  for (int t = 0; t < out.numberoftriangles(); ++t) {
    const P c = centroid(out, t);
    EXPECT_FALSE(c.x > 2 && c.y > 2) << "triangle in the notch";
  }
  EXPECT_EQ(out.segmentmarkerlist, std::vector<int>(9, 0));
}

// A hole seed that no hole holds used to be ignored, and the hole meshed over.
TEST(TriangulatePslg, HoleSeedOutsideTheDomainIsAnError) {
  struct Case {
    const char* what;
    double x, y;
  };
  for (const Case& c : {Case{"beyond the convex hull", 10, 10}, Case{"on a segment", 2, 1},
                        Case{"on a point", 1, 1}}) {
    Record in = square_with_hole();
    in.holelist = {c.x, c.y};
    Record out;
    EXPECT_THROW(triangulate("zQp", in, out), TriangulationError) << c.what;
  }
  // Inside the convex hull but in the notch of an L.
  Record in;
  in.pointlist = {0, 0, 4, 0, 4, 2, 2, 2, 2, 4, 0, 4};
  in.segmentlist = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0};
  in.holelist = {3, 3};
  Record out;
  out.pointlist = {7, 7};
  EXPECT_THROW(triangulate("zQp", in, out), TriangulationError);
  EXPECT_EQ(out.pointlist, (std::vector<double>{7, 7})) << "a failed call changed its output";
}

TEST(TriangulatePslg, DegenerateInputGivesNoTriangles) {
  Record in;
  in.pointlist = {0, 0, 1, 1, 2, 2};
  in.segmentlist = {0, 1, 1, 2, 2, 2};
  Record out;
  triangulate("zQp", in, out);
  EXPECT_EQ(out.numberofpoints(), 3);
  EXPECT_EQ(out.numberoftriangles(), 0);
}

// --- "zQpraqn" -----------------------------------------------------------

// Two unit squares side by side, regions 0 (left, x < 1) and 1 (right), first
// meshed with "zQp" as the mesh code does.
Record two_regions(double left_limit, double right_limit) {
  Record pslg;
  pslg.pointlist = {0, 0, 1, 0, 2, 0, 2, 1, 1, 1, 0, 1};
  pslg.segmentlist = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 1, 4};
  Record mesh;
  triangulate("zQp", pslg, mesh);
  Record in;
  in.pointlist = mesh.pointlist;
  in.segmentlist = pslg.segmentlist;
  for (int s = 0; s < pslg.numberofsegments(); ++s) in.segmentmarkerlist.push_back(s + 1);
  in.trianglelist = mesh.trianglelist;
  in.numberoftriangleattributes = 1;
  for (int t = 0; t < mesh.numberoftriangles(); ++t) {
    const bool left = centroid(mesh, t).x < 1;
    in.triangleattributelist.push_back(left ? 0 : 1);
    in.trianglearealist.push_back(left ? left_limit : right_limit);
  }
  return in;
}

TEST(TriangulateRefine, TwoRegionsMeetTheirLimitsAndKeepEverything) {
  const double limits[2] = {0.01, 0.002};
  const Record in = two_regions(limits[0], limits[1]);
  Record out;
  triangulate("zQpraqn", in, out);
  expect_valid_mesh(out);
  ASSERT_GT(out.numberoftriangles(), 500);

  for (int i = 0; i < in.numberofpoints(); ++i) {
    EXPECT_EQ(point(out, i).x, point(in, i).x);
    EXPECT_EQ(point(out, i).y, point(in, i).y);
  }
  EXPECT_NEAR(total_area(out), 2.0, 1e-12);
  ASSERT_EQ(out.numberoftriangleattributes, 1);
  ASSERT_EQ(out.triangleattributelist.size(), static_cast<std::size_t>(out.numberoftriangles()));
  ASSERT_EQ(out.trianglearealist.size(), static_cast<std::size_t>(out.numberoftriangles()));
  int per_region[2] = {0, 0};
  for (int t = 0; t < out.numberoftriangles(); ++t) {
    const int region = centroid(out, t).x < 1 ? 0 : 1;
    ++per_region[region];
    EXPECT_EQ(out.triangleattributelist[t], region) << "triangle " << t;
    EXPECT_EQ(out.trianglearealist[t], limits[region]);
    EXPECT_LE(triangle_area(out, t), limits[region] * (1 + 1e-12)) << "triangle " << t;
    EXPECT_GE(min_angle_sine2(out, t), kMinAngleSquaredSine * (1 - 1e-9)) << "triangle " << t;
  }
  EXPECT_GT(per_region[1], 3 * per_region[0]);

  // Each triangle names the input triangle that holds its centroid.
  ASSERT_EQ(out.trianglesourcelist.size(), static_cast<std::size_t>(out.numberoftriangles()));
  for (int t = 0; t < out.numberoftriangles(); ++t) {
    const int s = out.trianglesourcelist[t];
    ASSERT_TRUE(s >= 0 && s < in.numberoftriangles()) << "triangle " << t;
    const P c = centroid(out, t);
    const P a = point(in, in.trianglelist[3 * s]), b = point(in, in.trianglelist[3 * s + 1]),
            d = point(in, in.trianglelist[3 * s + 2]);
    const double whole = signed_area(a, b, d);
    for (const double part : {signed_area(a, b, c), signed_area(b, d, c), signed_area(d, a, c)})
      EXPECT_GE(part / whole, -1e-12) << "triangle " << t;
  }

  for (int s = 0; s < in.numberofsegments(); ++s)
    expect_segment_covered(out, point(in, in.segmentlist[2 * s]), point(in, in.segmentlist[2 * s + 1]),
                           in.segmentmarkerlist[s]);
  expect_consistent_neighbours(out);
}

// The limit of each triangle made, from its corners, grades one refinement
// towards a point: with an area of a quarter of the squared distance from
// its nearest corner to the origin (but no less than 1e-4), triangles
// there come out hundreds of times smaller than the region's own limit,
// every triangle meets both limits, and where the limit gives nothing
// (<= 0 or not finite, beyond a distance of 1) triangles stay large.
TEST(TriangulateRefine, LimitOfEachTriangleGradesTowardsAPoint) {
  Record in = two_regions(0.05, 0.05);
  auto graded = [](double ax, double ay, double bx, double by, double cx, double cy) {
    const double r = std::min({std::hypot(ax, ay), std::hypot(bx, by), std::hypot(cx, cy)});
    return r > 1.0 ? (r > 1.5 ? 0.0 : INFINITY) : std::max(0.25 * r * r, 1e-4);
  };
  in.area_limit_of = graded;
  Record out;
  triangulate("zQpraqn", in, out);
  expect_valid_mesh(out);
  EXPECT_NEAR(total_area(out), 2.0, 1e-12);
  double smallest = INFINITY, largest_far = 0.0;
  for (int t = 0; t < out.numberoftriangles(); ++t) {
    const int* v = &out.trianglelist[3 * t];
    const P a = point(out, v[0]), b = point(out, v[1]), c = point(out, v[2]);
    const double area = triangle_area(out, t), own = graded(a.x, a.y, b.x, b.y, c.x, c.y);
    EXPECT_LE(area, 0.05 * (1 + 1e-12)) << t;
    if (own > 0.0 && std::isfinite(own)) EXPECT_LE(area, own * (1 + 1e-12)) << t;
    smallest = std::min(smallest, area);
    if (std::min({std::hypot(a.x, a.y), std::hypot(b.x, b.y), std::hypot(c.x, c.y)}) > 1.0)
      largest_far = std::max(largest_far, area);
  }
  EXPECT_LT(smallest, 1e-4);
  EXPECT_GT(largest_far, 1e-2);
}

TEST(TriangulateRefine, SameInputGivesTheSameMeshBitForBit) {
  const Record in = two_regions(0.003, 0.0007);
  Record a, b;
  triangulate("zQpraqn", in, a);
  triangulate("zQpraqn", in, b);
  EXPECT_EQ(a.pointlist, b.pointlist);
  EXPECT_EQ(a.pointmarkerlist, b.pointmarkerlist);
  EXPECT_EQ(a.trianglelist, b.trianglelist);
  EXPECT_EQ(a.triangleattributelist, b.triangleattributelist);
  EXPECT_EQ(a.trianglearealist, b.trianglearealist);
  EXPECT_EQ(a.segmentlist, b.segmentlist);
  EXPECT_EQ(a.segmentmarkerlist, b.segmentmarkerlist);
  EXPECT_EQ(a.neighborlist, b.neighborlist);

  // A refined mesh refined again is reproducible too (the passes chain).
  Record again = a;
  for (double& limit : again.trianglearealist) limit *= 0.5;
  Record c, d;
  triangulate("zQpraqn", again, c);
  triangulate("zQpraqn", again, d);
  EXPECT_EQ(c.pointlist, d.pointlist);
  EXPECT_EQ(c.trianglelist, d.trianglelist);
}

TEST(TriangulateRefine, HoleOfTheInputMeshStaysEmpty) {
  Record mesh;
  triangulate("zQp", square_with_hole(), mesh);
  Record in;
  in.pointlist = mesh.pointlist;
  in.segmentlist = mesh.segmentlist;
  in.segmentmarkerlist = mesh.segmentmarkerlist;
  in.trianglelist = mesh.trianglelist;
  in.trianglearealist.assign(mesh.numberoftriangles(), 0.05);
  Record out;
  triangulate("zQpraqn", in, out);
  expect_valid_mesh(out);
  EXPECT_NEAR(total_area(out), 12.0, 1e-12);
  for (int t = 0; t < out.numberoftriangles(); ++t) {
    EXPECT_FALSE(in_hole(centroid(out, t)));
    EXPECT_LE(triangle_area(out, t), 0.05 * (1 + 1e-12));
  }
  expect_consistent_neighbours(out);
}

// A segment lying wholly in an unmeshed area was split by the engine, and its
// split points came out as mesh points without triangles.
TEST(TriangulateRefine, EverySplitPointIsUsedByATriangle) {
  Record pslg = square_with_hole();
  // An encroached segment inside the hole: the point (2, 1.9) lies within its
  // diametral circle.
  pslg.pointlist.insert(pslg.pointlist.end(), {1.2, 2, 2.8, 2, 2, 1.9});
  pslg.pointmarkerlist.insert(pslg.pointmarkerlist.end(), {0, 0, 0});
  pslg.segmentlist.insert(pslg.segmentlist.end(), {8, 9});
  pslg.segmentmarkerlist.push_back(9);
  pslg.holelist = {2, 1.5};
  Record mesh;
  triangulate("zQp", pslg, mesh);
  Record in = pslg;
  in.holelist.clear();
  in.trianglelist = mesh.trianglelist;
  in.trianglearealist.assign(mesh.numberoftriangles(), 0.02);
  Record out;
  triangulate("zQpraqn", in, out);
  expect_valid_mesh(out);
  std::vector<bool> used(out.numberofpoints(), false);
  for (int p : out.trianglelist) used[p] = true;
  for (int i = in.numberofpoints(); i < out.numberofpoints(); ++i) EXPECT_TRUE(used[i]) << "point " << i;
  for (int s = 0; s < out.numberofsegments(); ++s) EXPECT_NE(out.segmentmarkerlist[s], 9);
  EXPECT_NEAR(total_area(out), 12.0, 1e-12);
}

TEST(TriangulateRefine, MeshBorderWithoutSegmentsIsKeptWithMarkerZero) {
  Record in;
  in.pointlist = {0, 0, 1, 0, 0, 1};
  in.trianglelist = {0, 1, 2};
  in.trianglearealist = {0.01};
  Record out;
  triangulate("zQpraqn", in, out);
  expect_valid_mesh(out);
  EXPECT_NEAR(total_area(out), 0.5, 1e-14);
  // The pieces are exactly the border edges of the output mesh.
  const auto uses = edge_uses(out);
  std::size_t border_edges = 0;
  for (const auto& [edge, n] : uses) border_edges += n == 1;
  EXPECT_EQ(static_cast<std::size_t>(out.numberofsegments()), border_edges);
  double length = 0;
  for (int s = 0; s < out.numberofsegments(); ++s) {
    EXPECT_EQ(out.segmentmarkerlist[s], 0);
    EXPECT_EQ(uses.at(key(out.segmentlist[2 * s], out.segmentlist[2 * s + 1])), 1);
    const P u = point(out, out.segmentlist[2 * s]), v = point(out, out.segmentlist[2 * s + 1]);
    length += std::hypot(v.x - u.x, v.y - u.y);
  }
  EXPECT_NEAR(length, 2 + std::sqrt(2.0), 1e-12);
}

TEST(TriangulateRefine, SmallInputAngleTerminatesAndTheRestMeetsTheBound) {
  // A 10 degree wedge: the angle bound cannot hold at its tip.
  const double a = 10.0 * std::numbers::pi / 180;
  Record in;
  in.pointlist = {0, 0, 1, 0, std::cos(a), std::sin(a)};
  in.segmentlist = {0, 1, 1, 2, 2, 0};
  in.segmentmarkerlist = {1, 2, 3};
  in.trianglelist = {0, 1, 2};
  in.trianglearealist = {0.0005};
  Record out;
  triangulate("zQpraqn", in, out);
  expect_valid_mesh(out);
  for (int t = 0; t < out.numberoftriangles(); ++t) {
    const P c = centroid(out, t);
    if (std::hypot(c.x, c.y) < 0.2) continue;  // near the tip
    EXPECT_GE(min_angle_sine2(out, t), kMinAngleSquaredSine * (1 - 1e-9)) << "triangle " << t;
  }
}

TEST(TriangulateRefine, PointBudgetStopsARunawayRefinement) {
  Record in = two_regions(1e-7, 1e-7);
  Record out;
  Limits limits;
  limits.max_points = 2000;
  EXPECT_THROW(triangulate("zQpraqn", in, out, limits), TriangulationError);
  EXPECT_EQ(out.numberofpoints(), 0);
  // An area limit that asks for more than the ceiling is refused up front.
  in.trianglearealist.assign(in.trianglearealist.size(), 1e-12);
  EXPECT_THROW(triangulate("zQpraqn", in, out), TriangulationError);
}

// --- refinement in two stages ---------------------------------------------

void expect_same_record(const Record& a, const Record& b) {
  EXPECT_EQ(a.pointlist, b.pointlist);
  EXPECT_EQ(a.pointmarkerlist, b.pointmarkerlist);
  EXPECT_EQ(a.trianglelist, b.trianglelist);
  EXPECT_EQ(a.numberoftriangleattributes, b.numberoftriangleattributes);
  EXPECT_EQ(a.triangleattributelist, b.triangleattributelist);
  EXPECT_EQ(a.trianglearealist, b.trianglearealist);
  EXPECT_EQ(a.segmentlist, b.segmentlist);
  EXPECT_EQ(a.segmentmarkerlist, b.segmentmarkerlist);
  EXPECT_EQ(a.neighborlist, b.neighborlist);
  EXPECT_EQ(a.trianglesourcelist, b.trianglesourcelist);
}

// The message of the failure of `work`, empty when it does not fail.
template <class Work>
std::string failure_of(const Work& work) {
  try {
    work();
  } catch (const TriangulationError& e) {
    return e.what();
  }
  return {};
}

// Prepared on a thread of its own, as the passes do, and finished here.
PreparedRefinement prepared_elsewhere(const Record& in) {
  std::optional<PreparedRefinement> prepared;
  std::thread([&] { prepared.emplace(in); }).join();
  return std::move(*prepared);
}

// A preparation that read an area limit, or left out a step the limits do not
// change (mesh border, domain, sources), would give another mesh than the
// refinement in one call; cases with segments and markers, a hole, a border
// without segments, a refined mesh refined again and a limit per new triangle.
TEST(PreparedRefinement, GivesTheMeshOfTheRefinementInOneCall) {
  Record hole_mesh;
  triangulate("zQp", square_with_hole(), hole_mesh);
  Record with_hole;
  with_hole.pointlist = hole_mesh.pointlist;
  with_hole.segmentlist = hole_mesh.segmentlist;
  with_hole.segmentmarkerlist = hole_mesh.segmentmarkerlist;
  with_hole.trianglelist = hole_mesh.trianglelist;
  with_hole.trianglearealist.assign(hole_mesh.numberoftriangles(), 0.05);

  Record bare;  // no segments: the whole border comes from the triangles
  bare.pointlist = {0, 0, 1, 0, 0, 1};
  bare.trianglelist = {0, 1, 2};
  bare.trianglearealist = {0.01};

  Record refined;
  triangulate("zQpraqn", two_regions(0.01, 0.004), refined);
  refined.segmentmarkerlist.assign(refined.segmentmarkerlist.size(), 3);
  for (double& limit : refined.trianglearealist) limit *= 0.3;

  Record graded = two_regions(0.05, 0.05);
  graded.area_limit_of = [](double ax, double ay, double, double, double, double) {
    return std::max(0.25 * (ax * ax + ay * ay), 1e-3);
  };

  const std::pair<const char*, Record> cases[] = {
      {"two regions", two_regions(0.003, 0.0007)}, {"hole", with_hole}, {"border without segments", bare},
      {"refined again", refined}, {"limit per new triangle", graded}};
  for (const auto& [name, in] : cases) {
    SCOPED_TRACE(name);
    Record whole;
    triangulate("zQpraqn", in, whole);
    PreparedRefinement prepared = prepared_elsewhere(in);
    EXPECT_TRUE(prepared.prepared());
    EXPECT_TRUE(prepared.prepared_from(in));
    const Record staged = prepared.finish(in.trianglearealist, in.area_limit_of);
    ASSERT_GT(staged.numberoftriangles(), 0);
    expect_same_record(staged, whole);
    EXPECT_THROW(prepared.finish(in.trianglearealist, in.area_limit_of), std::logic_error);
  }

  // Other geometry is told apart, the area limits are not looked at.
  Record moved = two_regions(0.01, 0.01);
  const PreparedRefinement prepared(moved);
  moved.trianglearealist.assign(moved.trianglearealist.size(), 1.0);
  EXPECT_TRUE(prepared.prepared_from(moved));
  moved.pointlist[0] += 1e-9;
  EXPECT_FALSE(prepared.prepared_from(moved));
}

// A broken input mesh found while preparing (on another thread) must come out
// of finish() as the one-call refinement's error, in the same order against
// a bad area limit, never lost on the preparing thread.
TEST(PreparedRefinement, FailuresComeOutOfFinishAsFromTheOneCall) {
  Record overlap;  // a third triangle on the edge 1-2
  overlap.pointlist = {0, 0, 1, 0, 0, 1, 1, 1, 0.8, 0.8};
  overlap.trianglelist = {0, 1, 2, 1, 3, 2, 1, 4, 2};
  overlap.trianglearealist = {0.1, 0.1, 0.1};
  Record flat = overlap;  // a triangle without area
  flat.pointlist = {0, 0, 1, 0, 2, 0};
  flat.trianglelist = {0, 1, 2};
  flat.trianglearealist = {0.1};
  Record bad_index = flat;  // found by the input check, before any area limit
  bad_index.trianglelist = {0, 1, 7};
  bad_index.trianglearealist = {NAN};
  Record bad_area = two_regions(0.1, 0.1);
  bad_area.trianglearealist[2] = NAN;
  Record bad_area_and_mesh = overlap;  // the area limit is checked before the mesh
  bad_area_and_mesh.trianglearealist[1] = NAN;

  const std::pair<const char*, Record> cases[] = {{"overlap", overlap},
                                                  {"no area", flat},
                                                  {"index", bad_index},
                                                  {"area limit", bad_area},
                                                  {"area limit and mesh", bad_area_and_mesh}};
  for (const auto& [name, in] : cases) {
    SCOPED_TRACE(name);
    Record out;
    const std::string whole = failure_of([&] { triangulate("zQpraqn", in, out); });
    ASSERT_FALSE(whole.empty());
    PreparedRefinement prepared = prepared_elsewhere(in);
    EXPECT_EQ(failure_of([&] { prepared.finish(in.trianglearealist, in.area_limit_of); }), whole);
  }
}

// A preparation that a stop ended half way must not leave a half-built mesh
// for finish() to refine: finish() starts over and gives the whole mesh.
TEST(PreparedRefinement, PreparationEndedByAStopIsRedoneByFinish) {
  const Record in = two_regions(0.003, 0.0007);
  Record whole;
  triangulate("zQpraqn", in, whole);
  const std::atomic<bool> stop{true};
  std::optional<PreparedRefinement> prepared;
  {
    const ci::StopScope scope(stop);
    prepared.emplace(in);
  }
  EXPECT_FALSE(prepared->prepared());
  expect_same_record(prepared->finish(in.trianglearealist, in.area_limit_of), whole);
}

// --- refused input --------------------------------------------------------

TEST(Triangulate, OnlyTheTwoSwitchStringsAreAccepted) {
  const Record in = square_with_hole();
  Record out;
  for (const char* s : {"", "zQ", "pQz", "zQpq", "zQpra", "zQpraqnc", "zqp", "zQpraqn "})
    EXPECT_THROW(triangulate(s, in, out), std::invalid_argument) << '"' << s << '"';
}

// NaN coordinates, limits or attributes used to reach the engine (and an
// integer conversion of the attribute, which is undefined for NaN).
TEST(Triangulate, BadValuesAreRefusedWithAnError) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    const char* switches;
    void (*spoil)(Record&, double);
  };
  const Case cases[] = {
      {"NaN coordinate", "zQp", [](Record& r, double v) { r.pointlist[3] = v; }},
      {"infinite coordinate", "zQp", [](Record& r, double) { r.pointlist[0] = INFINITY; }},
      {"NaN hole point", "zQp", [](Record& r, double v) { r.holelist[0] = v; }},
      {"segment index out of range", "zQp", [](Record& r, double) { r.segmentlist[1] = 99; }},
      {"negative segment index", "zQp", [](Record& r, double) { r.segmentlist[0] = -1; }},
      {"marker list too short", "zQp", [](Record& r, double) { r.segmentmarkerlist.pop_back(); }},
      {"odd point list", "zQp", [](Record& r, double) { r.pointlist.push_back(1); }},
      {"NaN area limit", "zQpraqn", [](Record& r, double v) { r.trianglearealist[2] = v; }},
      {"NaN attribute", "zQpraqn", [](Record& r, double v) { r.triangleattributelist[1] = v; }},
      {"attribute count", "zQpraqn", [](Record& r, double) { r.numberoftriangleattributes = 2; }},
      {"triangle index out of range", "zQpraqn", [](Record& r, double) { r.trianglelist[4] = 1000; }},
      {"no triangles", "zQpraqn",
       [](Record& r, double) {
         r.trianglelist.clear();
         r.triangleattributelist.clear();
         r.trianglearealist.clear();
       }},
      {"degenerate triangle", "zQpraqn", [](Record& r, double) { r.trianglelist[1] = r.trianglelist[0]; }},
  };
  for (const Case& c : cases) {
    Record in = std::string(c.switches) == "zQp" ? square_with_hole() : two_regions(0.1, 0.1);
    c.spoil(in, nan);
    Record out;
    EXPECT_THROW(triangulate(c.switches, in, out), TriangulationError) << c.what;
  }
}

// Input that CGAL crashes on or never finishes refining is refused before
// it gets there, with what is wrong and where: areas that overlap (their
// edges crossing, one triangle folded over its neighbour, one inside
// another) and points a rounding apart or a rounding from a segment.
Record refinement_of(std::vector<double> points, std::vector<int> triangles) {
  Record in;
  in.pointlist = std::move(points);
  in.trianglelist = std::move(triangles);
  in.numberoftriangleattributes = 1;
  in.triangleattributelist.assign(in.trianglelist.size() / 3, 0.0);
  in.trianglearealist.assign(in.trianglelist.size() / 3, 0.05);
  return in;
}

TEST(Triangulate, InputThatCannotBeMeshedIsRefusedWithWhereItFails) {
  struct Case {
    const char* what;
    const char* switches;
    Record in;
    const char* says;
  };
  Record outline_with_a_rounding_step;
  outline_with_a_rounding_step.pointlist = {0, 0, 1, 0, 1, 1, 1, 1 + 1e-13, 0, 1};
  outline_with_a_rounding_step.segmentlist = {0, 1, 1, 2, 2, 3, 3, 4, 4, 0};
  Record line_ending_a_rounding_from_the_outline;
  line_ending_a_rounding_from_the_outline.pointlist = {0, 0, 2, 0, 2, 2, 0, 2, 1, 1, 1, 1e-13};
  line_ending_a_rounding_from_the_outline.segmentlist = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5};
  Record point_a_rounding_from_the_inner_segment = two_regions(0.1, 0.1);
  point_a_rounding_from_the_inner_segment.pointlist.insert(point_a_rounding_from_the_inner_segment.pointlist.end(),
                                                          {1 + 1e-14, 0.5});
  const Case cases[] = {
      {"two squares overlapping by a quarter", "zQpraqn",
       refinement_of({0, 0, 1, 0, 1, 1, 0, 1, 0.5, 0.25, 1.5, 0.25, 1.5, 1.25, 0.5, 1.25},
                     {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}),
       "segments cross at (1, 0.25)"},
      {"a triangle folded over its neighbour", "zQpraqn", refinement_of({0, 0, 2, 0, 1, 2, 1, 1}, {0, 1, 2, 0, 1, 3}),
       "input triangles 0 and 1 overlap: they lie on the same side of the edge they share"},
      {"a triangle inside another", "zQpraqn",
       refinement_of({0, 0, 4, 0, 0, 4, 0.5, 0.5, 1, 0.5, 0.5, 1}, {0, 1, 2, 3, 4, 5}),
       "input triangles overlap: they cover 8 m² where their areas add up to 8.125 m²"},
      {"a corner of the outline split a rounding apart", "zQp", outline_with_a_rounding_step,
       "the points (1, 1) and (1, 1) lie a rounding apart"},
      {"a line ending a rounding from the outline", "zQp", line_ending_a_rounding_from_the_outline,
       "the point (1, 0) lies a rounding from the segment (0, 0) - (2, 0)"},
      {"a point a rounding from the segment between two areas", "zQpraqn", point_a_rounding_from_the_inner_segment,
       "the point (1, 0.5) lies a rounding from the segment"},
  };
  for (const Case& c : cases) {
    Record out;
    try {
      triangulate(c.switches, c.in, out);
      ADD_FAILURE() << c.what << ": meshed";
    } catch (const TriangulationError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

// The same sections far from the origin are no rounding apart: what counts
// is the last place of their own coordinates.
TEST(Triangulate, AShortEdgeFarFromTheOriginIsMeshed) {
  Record in = two_regions(0.1, 0.1);
  for (double& v : in.pointlist) v = v * 1e-3 + 1000.0;  // a 2 mm by 1 mm section 1 km out
  for (double& a : in.trianglearealist) a = 1e-8;
  Record out;
  ASSERT_NO_THROW(triangulate("zQpraqn", in, out));
  expect_valid_mesh(out);
  EXPECT_NEAR(total_area(out), 2e-6, 1e-15);
}

// Guards the release of a mesh record: every list's storage freed, the hole
// list only when asked (an output record shares the caller's), the
// attribute count kept, and a second release harmless.
TEST(Triangulate, ReleaseFreesEveryListAndTheHolesOnlyWhenAsked) {
  Record in = square_with_hole();
  Record out;
  triangulate("zQp", in, out);
  out.holelist = in.holelist;
  out.numberoftriangleattributes = 1;
  for (bool free_holes : {false, true}) {
    Record r = out;
    release_triangulateio(r, free_holes);
    for (std::size_t c : {r.pointlist.capacity(), r.segmentlist.capacity(), r.trianglelist.capacity(),
                          r.trianglearealist.capacity(), r.neighborlist.capacity(), r.triangleattributelist.capacity(),
                          r.pointmarkerlist.capacity(), r.segmentmarkerlist.capacity()})
      EXPECT_EQ(c, 0u);
    EXPECT_EQ(r.holelist.empty(), free_holes);
    EXPECT_EQ(r.numberoftriangleattributes, 1);
    release_triangulateio(r, true);
    EXPECT_EQ(r.holelist.capacity(), 0u);
    EXPECT_EQ(r.numberofpoints(), 0);
  }
}

}  // namespace triangulate_test
}  // namespace ci::geometry::mesher

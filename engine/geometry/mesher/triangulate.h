// The one door to the 2-D triangulator. The mesh code fills a Record the way
// the classic PSLG mesh records are filled (flat arrays, zero-based indices)
// and calls triangulate() with one of the two switch strings it uses; the
// triangulation engine behind it stays private to triangulate.cpp.
//
//   "zQp"      constrained Delaunay triangulation of the segments; triangles
//              outside the outer boundary and inside the holes are removed.
//              No vertex is added except where two segments cross.
//   "zQpraqn"  refinement of a given mesh: segments kept (split where needed,
//              each piece keeping its segment's marker), per-triangle area
//              limits (and the optional limit of each new triangle),
//              20 degree minimum angle, neighbour list.
//
// Output is deterministic: the same input gives the same mesh, bit for bit.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ci::geometry::mesher {

// An area limit from a triangle's corners (ax, ay, bx, by, cx, cy).
using AreaLimitOf = std::function<double(double, double, double, double, double, double)>;

// Flat mesh record. Sizes follow from the vectors; the counts below are
// there so that the filling code reads like the record it stands for.
struct Record {
  static constexpr int numberofcorners = 3;

  std::vector<double> pointlist;       // x, y per point
  std::vector<int> pointmarkerlist;    // one per point; may be empty on input
  std::vector<int> segmentlist;        // two point indices per segment
  std::vector<int> segmentmarkerlist;  // one per segment; may be empty on input
  std::vector<double> holelist;        // x, y per hole seed point
  std::vector<int> trianglelist;       // three point indices per triangle
  int numberoftriangleattributes = 0;
  std::vector<double> triangleattributelist;  // numberoftriangleattributes per triangle
  std::vector<double> trianglearealist;       // one per triangle; <= 0 means no limit
  // Refinement only, optional: a further area limit of each triangle the
  // refinement makes, from its corners (<= 0 or not finite: none). Lets one
  // refinement grade a mesh towards a point, which per-triangle limits of
  // the input cannot.
  AreaLimitOf area_limit_of;
  // Three per triangle ("n" only): entry 3t + j is the triangle across the edge
  // from corner j to corner (j + 1) mod 3, -1 on the border of the mesh.
  std::vector<int> neighborlist;
  // Refinement output: per triangle, the input triangle that holds its
  // centroid (the one its attributes and area limit come from).
  std::vector<int> trianglesourcelist;

  int numberofpoints() const { return static_cast<int>(pointlist.size() / 2); }
  int numberofsegments() const { return static_cast<int>(segmentlist.size() / 2); }
  int numberofholes() const { return static_cast<int>(holelist.size() / 2); }
  int numberoftriangles() const { return static_cast<int>(trianglelist.size() / 3); }
};

// Frees the storage of every list of the record; the hole list only when
// asked, since an output record hands the input's hole list through and
// only one of the two may free it. The attribute count stays. Releasing a
// record that is already empty does nothing.
inline void release_triangulateio(Record& record, bool free_holes) {
  std::vector<double>().swap(record.pointlist);
  std::vector<int>().swap(record.pointmarkerlist);
  std::vector<int>().swap(record.segmentlist);
  std::vector<int>().swap(record.segmentmarkerlist);
  if (free_holes) std::vector<double>().swap(record.holelist);
  std::vector<int>().swap(record.trianglelist);
  std::vector<double>().swap(record.triangleattributelist);
  std::vector<double>().swap(record.trianglearealist);
  std::vector<int>().swap(record.neighborlist);
  std::vector<int>().swap(record.trianglesourcelist);
  record.area_limit_of = nullptr;
}

// Any failure of a triangulation: bad input values (NaN, indices out of
// range, a hole seed outside the domain), a broken input mesh, a refinement
// that would exceed its point budget, or a failure inside the engine.
class TriangulationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Limits {
  // Upper bound on the number of output points of a refinement; 0 derives one
  // from the input size and its area limits (several times what they need).
  std::size_t max_points = 0;
};

// Triangulates `in` into `out` (out is overwritten entirely).
//
// Output of both modes: the input points first, in input order and with their
// markers (0 when the input has none), then the added points with marker 0,
// sorted by x then y (only those that some triangle uses);
// counter-clockwise triangles; the segments as pieces in input segment order,
// each piece running from the segment's first end towards its second and
// carrying the segment's marker (0 when the input has none). A piece shared by
// several input segments is listed once, with the first one's marker. Input
// points that coincide are merged into the first of them.
//
// "zQp": input points, segments, holes. A hole seed that lies outside the
// domain or on a segment is an error (it would otherwise be ignored and the
// hole meshed over).
//
// "zQpraqn": input points, segments, triangles with their attributes and area
// limits. The domain is the union of the input triangles; its border edges are
// kept as well (pieces of those that are no input segment have marker 0). Each
// output triangle takes the attributes and area limit of the input triangle
// that holds its centroid. Output also has `trianglearealist`,
// `neighborlist` and `trianglesourcelist`.
//
// Throws std::invalid_argument for any other switch string, std::bad_alloc
// when memory runs out, TriangulationError for any other failure.
void triangulate(const std::string& switches, const Record& in, Record& out,
                 const Limits& limits = {});

// A refinement ("zQpraqn") in two stages: what does not depend on the area
// limits (the input mesh checked and inserted, its border kept, the domain
// marked) is worked out first, possibly on another thread while the limits
// are still being computed; finish() then refines under the limits. The two
// stages give the output and the errors of triangulate("zQpraqn") on the
// same input with those limits, bit for bit.
//
// Threads: the stages may run on different threads, one after the other.
// A stop (stop_request.h) asked of the thread that prepares ends the
// preparation early; any failure of the preparation (a broken input mesh, a
// stop, no memory) is kept quiet, and finish() then refines from the start
// on its own thread, so that the error, or the stop, comes out there as a
// one-call refinement gives it.
class PreparedRefinement {
 public:
  // Takes the points with their markers, the segments with their markers,
  // the holes and the triangles with their attributes; the area limits of
  // `in` are dropped unread.
  explicit PreparedRefinement(Record in);
  ~PreparedRefinement();
  PreparedRefinement(PreparedRefinement&&) noexcept;
  PreparedRefinement& operator=(PreparedRefinement&&) noexcept;

  // The preparation ran to its end: finish() need not start over.
  bool prepared() const;
  // `in` has the geometry this was prepared from (all but its area limits).
  bool prepared_from(const Record& in) const;

  // The refinement under per-triangle limits (`trianglearealist`, as in a
  // Record) and the optional limit of each new triangle. Once only: a
  // second call throws std::logic_error. Throws as triangulate() does.
  Record finish(const std::vector<double>& trianglearealist, const AreaLimitOf& area_limit_of,
                const Limits& limits = {});

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Squared sine of the minimum angle that "q" asks for (20 degrees).
inline constexpr double kMinAngleSquaredSine = 0.11697777844051097;

}  // namespace ci::geometry::mesher

#include "engine/geometry/mesh/simulation_mesh.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/stop_request.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace ci::heat_conduction_2d {

namespace mesher = ci::geometry::mesher;

SimulationDataBase::SimulationDataBase(const SimulationDataBase& other, bool buildSearchTree)
    : positions(other.positions),
      cycles(other.cycles),
      triangles(other.triangles),
      segments(other.segments),
      nodes(other.nodes),
      boundary_solver(other.boundary_solver),
      build_search_tree(buildSearchTree),
      error_message(other.error_message) {
  AdoptTriangles();
  if (build_search_tree) BuildSearchTree();
}

SimulationDataBase& SimulationDataBase::operator=(const SimulationDataBase& other) {
  if (this == &other) return *this;
  // The old tree points into the triangle list being replaced.
  search_tree.reset();
  positions = other.positions;
  cycles = other.cycles;
  triangles = other.triangles;
  segments = other.segments;
  nodes = other.nodes;
  boundary_solver = other.boundary_solver;
  error_message = other.error_message;
  AdoptTriangles();
  if (build_search_tree) BuildSearchTree();
  return *this;
}

void SimulationDataBase::AdoptTriangles() {
  for (Triangle& t : triangles) t.owner = &positions;
}

void SimulationDataBase::Clear() {
  positions.clear();
  cycles.clear();
  triangles.clear();
  segments.clear();
  nodes.clear();
  if (search_tree) search_tree->Clear();
}

bool SimulationDataBase::IsInteriorNode(unsigned node) const {
  for (unsigned t : nodes[node].triangle_indices) {
    const Triangle& tri = triangles[t];
    for (int j = 0; j < 3; ++j) {
      if (tri.Index(j) != node) continue;
      if (tri.Neighbour(j) == -1 || tri.Neighbour((j + 2) % 3) == -1) return false;
    }
  }
  return true;
}

namespace {

// Triangles from which the per-triangle loops below run on several threads:
// below, starting them costs about what they save.
constexpr std::size_t kThreadedTrianglesFrom = 100000;

// Calls run(begin, end) over [0, n) in up to four runs of consecutive
// indices, each on a thread of its own (the caller takes the first, and any
// run a thread could not be started for). Each index is handled by one call
// alone, so a loop that writes only its own index's slots gives the same
// result as the loop in order.
template <class Run>
void for_index_runs(std::size_t n, const Run& run) {
  const unsigned cores = std::thread::hardware_concurrency();
  const std::size_t parts = n < kThreadedTrianglesFrom ? 1 : std::clamp<std::size_t>(cores, 1, 4);
  std::vector<std::thread> threads;
  std::size_t started = 1;
  for (; started < parts; ++started) {
    try {
      threads.emplace_back(run, n * started / parts, n * (started + 1) / parts);
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  run(std::size_t{0}, n / parts);
  for (std::size_t p = started; p < parts; ++p) run(n * p / parts, n * (p + 1) / parts);
  for (std::thread& t : threads) t.join();
}

}  // namespace

void SimulationDataBase::ComputeNeighbours() {
  for_index_runs(triangles.size(), [this](std::size_t begin, std::size_t end) {
    for (std::size_t t = begin; t < end; ++t) {
      Triangle& tri = triangles[t];
      for (int j = 0; j < 3; ++j) {
        tri.SetNeighbour(j, -1);
        const auto& la = nodes[tri.Index(j)].triangle_indices;
        const auto& lb = nodes[tri.Index((j + 1) % 3)].triangle_indices;
        bool found = false;
        for (unsigned u : la) {
          if (u == t) continue;
          for (unsigned v : lb)
            if (v == u) {
              tri.SetNeighbour(j, static_cast<int>(u));
              found = true;
              break;
            }
          if (found) break;
        }
      }
    }
  });
}

void SimulationDataBase::ComputeTriangleAreas() {
  for_index_runs(triangles.size(), [this](std::size_t begin, std::size_t end) {
    for (std::size_t u = begin; u < end; ++u) {
      Triangle& t = triangles[u];
      const point& p0 = positions[t.index_0];
      const point& p1 = positions[t.index_1];
      const point& p2 = positions[t.index_2];
      t.area = std::abs((p2.y - p0.y) * (p1.x - p0.x) - (p1.y - p0.y) * (p2.x - p0.x)) / 2;
    }
  });
}

void SimulationDataBase::LinkSegmentTriangles() {
  for (Segment& s : segments) s.triangles.clear();
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    ci::stop_point(t);  // stop_request.h
    const Triangle& tri = triangles[t];
    for (int j = 0; j < 3; ++j) {
      const auto& la = nodes[tri.Index(j)].segment_indices;
      const auto& lb = nodes[tri.Index((j + 1) % 3)].segment_indices;
      for (unsigned s : la)
        for (unsigned r : lb)
          if (r == s) {
            segments[s].triangles.push_back(static_cast<unsigned>(t));
            break;
          }
    }
  }
}

void SimulationDataBase::ApplyCavityDefaults(int defaultFlowDirection, int defaultCavityHeatTransmission) {
  for (Cycle& c : cycles) {
    if (c.material.flow_direction == kFlowNotSet) c.material.flow_direction = defaultFlowDirection;
    if (c.material.cavity_heat_transmission == 1) c.material.cavity_heat_transmission = defaultCavityHeatTransmission;
  }
}

void SimulationDataBase::BuildSearchTree() {
  if (search_tree) search_tree->Clear();
  search_tree = build_triangle_search_tree(triangles, positions);
}

unsigned SimulationDataBase::FindTriangle(const point& p, double tolerance) {
  if (!search_tree) BuildSearchTree();
  if (!search_tree->GetRoot()) return kNoTriangle;
  const Triangle* t = locate_triangle(*search_tree, p, tolerance);
  return t ? t->id : kNoTriangle;
}

namespace detail {

bool attribute_to_cycle(double attribute, std::size_t cycleCount, unsigned& cycle) {
  const float f = static_cast<float>(attribute);
  if (!std::isfinite(f)) return false;
  const double r = std::floor(static_cast<double>(f) + 0.5);
  if (r < 0 || r >= static_cast<double>(cycleCount)) return false;
  cycle = static_cast<unsigned>(r);
  return true;
}

}  // namespace detail

namespace {

bool fail(SimulationDataBase& data, const std::string& what) {
  data.error_message = ci::wide_to_utf8(ci::translate_filled("the mesh refinement failed: %s", {ci::utf8_to_wide(what)}));
  return false;
}

}  // namespace

double mesh_extent(const SimulationDataBase& data) {
  double lo_x = DBL_MAX, lo_y = DBL_MAX, hi_x = -DBL_MAX, hi_y = -DBL_MAX;
  for (const auto& p : data.positions) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    lo_x = std::min(lo_x, p.x);
    lo_y = std::min(lo_y, p.y);
    hi_x = std::max(hi_x, p.x);
    hi_y = std::max(hi_y, p.y);
  }
  if (lo_x > hi_x) return 0.0;
  return std::hypot(hi_x - lo_x, hi_y - lo_y);
}

double resolved_length(const SimulationDataBase& data) {
  // 2^-17 of the extent: the results keep a triangle's field relative to
  // the mesh's centre, so its quadratic terms, (2^17)^2 times its own
  // variation in size, lose about 4e-6 of it, under 1e-4 K where a field
  // goes from one condition's temperature to another's within the triangle
  // (a held face beside a good conductor's free one). Where the mesh lies
  // does not matter: a section moved 1 km keeps the mesh it has at home.
  return std::ldexp(mesh_extent(data), -17);
}

mesher::Record refinement_geometry(const SimulationDataBase& data) {
  const std::size_t nt = data.triangles.size();
  // The cycle that lists each triangle; a triangle no cycle lists keeps its own.
  std::vector<unsigned> owner(nt);
  for (std::size_t t = 0; t < nt; ++t) owner[t] = data.triangles[t].cycle_id;
  for (std::size_t c = data.cycles.size(); c-- > 0;)
    for (unsigned t : data.cycles[c].triangle_indices)
      if (t < nt) owner[t] = static_cast<unsigned>(c);

  mesher::Record in;
  in.pointlist.reserve(2 * data.positions.size());
  for (const auto& p : data.positions) {
    in.pointlist.push_back(p.x);
    in.pointlist.push_back(p.y);
  }
  in.segmentlist.reserve(2 * data.segments.size());
  in.segmentmarkerlist.reserve(data.segments.size());
  for (std::size_t s = 0; s < data.segments.size(); ++s) {
    in.segmentlist.push_back(static_cast<int>(data.segments[s].index0));
    in.segmentlist.push_back(static_cast<int>(data.segments[s].index1));
    in.segmentmarkerlist.push_back(static_cast<int>(s) + 1);
  }
  in.trianglelist.reserve(3 * nt);
  in.numberoftriangleattributes = 1;
  in.triangleattributelist.reserve(nt);
  for (std::size_t t = 0; t < nt; ++t) {
    const auto& tri = data.triangles[t];
    in.trianglelist.push_back(static_cast<int>(tri.index_0));
    in.trianglelist.push_back(static_cast<int>(tri.index_1));
    in.trianglelist.push_back(static_cast<int>(tri.index_2));
    in.triangleattributelist.push_back(static_cast<double>(owner[t]));
  }
  return in;
}

RefinementPreparation::RefinementPreparation(const SimulationDataBase& data, std::size_t minTriangles) {
  if (data.nodes.empty() || data.triangles.size() < minTriangles) return;
  try {
    thread_ = std::thread([this, geometry = refinement_geometry(data)]() mutable {
      // The destructor's flag ends a preparation nobody waits for.
      const ci::StopTraceStage stage("next mesh: prepared beside the solve", ci::StopTraceStage::kThisThread);
      const ci::StopScope scope(abandon_);
      try {
        prepared_ = std::make_unique<mesher::PreparedRefinement>(std::move(geometry));
      } catch (...) {
        // Out of memory (or abandoned): the refinement runs whole, after the
        // solve has given its memory back.
      }
      ended_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

RefinementPreparation::~RefinementPreparation() {
  abandon_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<mesher::PreparedRefinement> RefinementPreparation::Take() {
  // Waited for as a stop is looked for: the preparation looks at its own
  // flag only, and on a large mesh may still have some way to go.
  while (thread_.joinable() && !ended_.load(std::memory_order_acquire)) {
    if (ci::stop_requested()) {
      abandon_.store(true, std::memory_order_relaxed);
      thread_.join();
      ci::stop_point();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (thread_.joinable()) thread_.join();
  return std::move(prepared_);
}

bool refine_simulation_mesh(SimulationDataBase& data, const std::vector<double>& requiredAreas,
                            SegmentSplitLists& splits, const ci::geometry::mesher::AreaLimitOf& limitOf,
                            std::vector<unsigned>* sources, ci::geometry::mesher::PreparedRefinement* prepared) {
  splits.clear();
  if (data.nodes.empty()) return true;
  const std::size_t nt = data.triangles.size();
  if (requiredAreas.size() != nt)
    return fail(data, "there are " + std::to_string(requiredAreas.size()) + " area limits for " +
                          std::to_string(nt) + " triangles");
  for (std::size_t t = 0; t < nt; ++t)
    if (std::isnan(requiredAreas[t]))
      return fail(data, "the area limit of triangle " + std::to_string(t) + " is not a number");
  for (std::size_t i = 0; i < data.positions.size(); ++i)
    if (!std::isfinite(data.positions[i].x) || !std::isfinite(data.positions[i].y))
      return fail(data, "node " + std::to_string(i) + " has a coordinate that is not a finite number");

  mesher::Record in = refinement_geometry(data), out;
  // No limit finer than the coordinates resolve.
  const double resolved = resolved_length(data);
  const double finest = std::sqrt(3.0) / 4.0 * resolved * resolved;
  in.trianglearealist = requiredAreas;
  for (double& a : in.trianglearealist)
    if (a > 0.0 && a < finest) a = finest;
  if (limitOf)
    in.area_limit_of = [limitOf, finest](double ax, double ay, double bx, double by, double cx, double cy) {
      const double a = limitOf(ax, ay, bx, by, cx, cy);
      return a > 0.0 && a < finest ? finest : a;
    };

  try {
    if (prepared && prepared->prepared_from(in))
      out = prepared->finish(in.trianglearealist, in.area_limit_of);
    else
      mesher::triangulate("zQpraqn", in, out);
  } catch (const mesher::TriangulationError& e) {
    return fail(data, e.what());
  }

  // A stop asked meanwhile ends here: the mesh below is the run's own copy,
  // dropped with the stopped run.
  ci::stop_point();
  // Check everything that can still go wrong before touching the mesh.
  const int ntOut = out.numberoftriangles();
  std::vector<unsigned> triCycle(ntOut);
  for (int u = 0; u < ntOut; ++u)
    if (!detail::attribute_to_cycle(out.triangleattributelist[u], data.cycles.size(), triCycle[u]))
      return fail(data, "output triangle " + std::to_string(u) + " names no area");

  if (out.numberofpoints() < static_cast<int>(data.positions.size()))
    return fail(data, "the triangulator lost input points");
  if (sources) sources->assign(out.trianglesourcelist.begin(), out.trianglesourcelist.end());

  std::vector<std::vector<unsigned>> oldSegmentCycles(data.segments.size());
  for (std::size_t c = 0; c < data.cycles.size(); ++c)
    for (unsigned s : data.cycles[c].segment_indices)
      if (s < oldSegmentCycles.size() &&
          (oldSegmentCycles[s].empty() || oldSegmentCycles[s].back() != static_cast<unsigned>(c)))
        oldSegmentCycles[s].push_back(static_cast<unsigned>(c));
  const std::vector<SimulationDataSegment> oldSegments = std::move(data.segments);
  for (auto& c : data.cycles) {
    c.triangle_indices.clear();
    c.segment_indices.clear();
  }

  const int np = out.numberofpoints();
  data.positions.resize(np);
  for (int i = 0; i < np; ++i) data.positions[i] = SimulationDataBase::point(out.pointlist[2 * i], out.pointlist[2 * i + 1]);
  data.nodes.assign(np, SimulationDataNode{});
  ci::stop_point();

  // Pieces by old segment. A border piece that lies on no old segment
  // (marker 0) has no boundary data to carry; it is left out rather than read
  // as segment -1.
  std::vector<std::vector<int>> pieces(oldSegments.size());
  for (int e = 0; e < out.numberofsegments(); ++e) {
    const int marker = out.segmentmarkerlist[e];
    if (marker < 1 || static_cast<std::size_t>(marker) > oldSegments.size()) continue;
    pieces[static_cast<std::size_t>(marker - 1)].push_back(e);
  }

  splits.assign(oldSegments.size(), {});
  data.segments.clear();
  data.segments.reserve(out.numberofsegments());
  auto addSegment = [&](std::size_t g, std::uint32_t a, std::uint32_t b) {
    const unsigned idx = static_cast<unsigned>(data.segments.size());
    SimulationDataSegment seg = oldSegments[g];
    seg.index0 = a;
    seg.index1 = b;
    data.nodes[a].segment_indices.push_back(idx);
    data.nodes[b].segment_indices.push_back(idx);
    const auto& p0 = data.positions[a];
    const auto& p1 = data.positions[b];
    splits[g].emplace_back(idx, std::hypot(p1.x - p0.x, p1.y - p0.y));
    for (unsigned c : oldSegmentCycles[g]) data.cycles[c].segment_indices.push_back(idx);
    data.segments.push_back(std::move(seg));
  };
  for (std::size_t g = 0; g < oldSegments.size(); ++g) {
    ci::stop_point(g);
    for (int e : pieces[g])
      addSegment(g, static_cast<std::uint32_t>(out.segmentlist[2 * e]),
                 static_cast<std::uint32_t>(out.segmentlist[2 * e + 1]));
    // A segment outside every triangle (a boundary edge between unmeshed
    // areas) is not part of the refined domain; it goes over whole, its ends
    // being input points that keep their indices.
    if (pieces[g].empty()) addSegment(g, oldSegments[g].index0, oldSegments[g].index1);
  }

  data.search_tree.reset();
  ci::stop_point();
  // Each node's triangle list is sized once: grown a triangle at a time it
  // cost several allocations per node on every refinement.
  {
    std::vector<unsigned> uses(np, 0);
    for (const int v : out.trianglelist) ++uses[static_cast<std::size_t>(v)];
    for (int i = 0; i < np; ++i) {
      ci::stop_point(static_cast<std::size_t>(i));
      data.nodes[i].triangle_indices.reserve(uses[i]);
    }
  }
  // Each triangle is written once, whole: filling the list with empty
  // records first doubled the writes of the largest list of the mesh.
  data.triangles.clear();
  data.triangles.reserve(ntOut);
  for (int u = 0; u < ntOut; ++u) {
    ci::stop_point(static_cast<std::size_t>(u));
    auto& tri = data.triangles.emplace_back();
    tri.index_0 = static_cast<std::uint32_t>(out.trianglelist[3 * u]);
    tri.index_1 = static_cast<std::uint32_t>(out.trianglelist[3 * u + 1]);
    tri.index_2 = static_cast<std::uint32_t>(out.trianglelist[3 * u + 2]);
    tri.owner = &data.positions;
    for (int j = 0; j < 3; ++j) data.nodes[tri.Index(j)].triangle_indices.push_back(static_cast<unsigned>(u));
    tri.id = static_cast<unsigned>(u);
    tri.cycle_id = triCycle[u];
    data.cycles[triCycle[u]].triangle_indices.push_back(static_cast<unsigned>(u));
  }

  ci::stop_point();
  data.ComputeNeighbours();
  ci::stop_point();
  data.ComputeTriangleAreas();
  data.LinkSegmentTriangles();
  ci::stop_point();
  if (data.build_search_tree) data.BuildSearchTree();
  data.error_message.clear();
  return true;
}

}  // namespace ci::heat_conduction_2d

// The region fill validator ("pslg_fill"): repairs the areas graph after the
// planar lines graph changed. Areas outside the drawing's extent are
// dropped, and so are the generated areas of an earlier run (marked so)
// whose outline is no longer the drawing's; drawn areas whose outline no
// longer exists in the lines graph are found again from their contained
// points (on one worker per processor), each keeping its material and the
// materials of its own segments. Where a drawn area's lines merged into
// points (a drawing shrunk below the welding length), the areas stay as they
// were and the stage names it (GetLostArea). Then
// the additional fills of the "additional_fill_parameters" input are
// applied, in order, their regions searched ahead on helper threads when
// there are many, and marked generated.
//
// Wiring: input 0 holds the planar lines graph, output 0 the areas graph; an
// input bound as "additional_fill_parameters", when present, is a
// parameter-map validator with "fill_positions" (points) and
// "fill_base_cycles" (materials). Cancel() may come from another thread.
// Archive form: class version 1; only the base part, under "validator".
#pragma once

#include "engine/core/parameter_map.h"
#include "engine/core/validator/algorithm_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/idle_processors.h"
#include "engine/geometry/algorithms/fill_region.h"
#include "engine/geometry/algorithms/pslg.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/geometry/algorithms/refill_workers.h"
#include "engine/geometry/algorithms/region_search_ahead.h"
#include "engine/geometry/algorithms/worker_count.h"
#include "engine/geometry/contained_points.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph2d_cyclic.h"
#include "engine/geometry/model/material.h"

#include <boost/function.hpp>
#include <boost/serialization/base_object.hpp>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace ci::geometry {

// True when every outline arch of the area (and, recursively, of its holes)
// still has a lines-graph arch joining a node within d of its start node to
// a different node within d of its end node.
template <typename Cycle, typename LinesGraph>
bool area_matches_graph(const Cycle& area, const LinesGraph& lines, bool flag, double d) {
  using point = ci::math::vec2<double>;
  using LNode = typename LinesGraph::Node;
  std::vector<LNode*> from, to;
  for (const auto* a : area.path) {
    from.clear();
    to.clear();
    const point& s = a->startNode->position;
    const point& e = a->endNode->position;
    lines.GetNodesInBox(point(s.x - d, s.y - d), point(s.x + d, s.y + d), from);
    lines.GetNodesInBox(point(e.x - d, e.y - d), point(e.x + d, e.y + d), to);
    if (from.empty() || to.empty()) return false;
    bool joined = false;
    for (LNode* f : from) {
      for (const auto* x : f->outArches)
        if (x->endNode != f && std::find(to.begin(), to.end(), x->endNode) != to.end()) joined = true;
      for (const auto* x : f->inArches)
        if (x->startNode != f && std::find(to.begin(), to.end(), x->startNode) != to.end()) joined = true;
      if (joined) break;
    }
    if (!joined) return false;
  }
  for (const auto* h : area.holes)
    if (!area_matches_graph(*h, lines, flag, d)) return false;
  return true;
}

namespace detail {

// The first half of the plan: top-level areas whose box misses the lines
// graph's box, or meets it on an edge only, go on the drop list (drawn or
// generated: no line of the drawing bounds them, as with the generated
// adiabatic areas of an earlier place), and so do generated areas whose
// outline no longer matches the graph; drawn areas whose outline no longer
// matches go on the work list, in the areas' order, those without contained
// points given points of their outline first. Returns the total weight
// (contained points) of the work list.
template <typename LinesGraph, typename CycleList, typename Cycle>
std::size_t collect_area_refill(LinesGraph& lines, const CycleList& areas, std::vector<Cycle*>& work,
                                std::vector<Cycle*>& drop) {
  using point = ci::math::vec2<double>;
  point lmn(DBL_MAX, DBL_MAX), lmx(-DBL_MAX, -DBL_MAX);
  lines.GetBounds(lmn, lmx, true);
  std::size_t totalWeight = 0;
  for (Cycle* c : areas) {
    if (c->parent) continue;
    point mn, mx;
    extend_box_by_cycle(*c, mn, mx, true);
    if (mx.x <= lmn.x || mn.x >= lmx.x || mx.y <= lmn.y || mn.y >= lmx.y) {
      drop.push_back(c);
      continue;
    }
    if (area_matches_graph(*c, lines, false, 0.0)) continue;
    if (c->generated) {
      // A strip of an earlier run is the run's, not the user's: where its
      // outline is no longer the drawing's it goes (the run draws its own).
      // Kept, a transformed copy of it lay a rounding off the drawing's own
      // nodes and the mesher met near-coincident, overlapping outlines.
      drop.push_back(c);
      continue;
    }
    // A drawn area is found again, also where the planar graph stage put a
    // node of its outline a few units of rounding off (a split where lines
    // meet): so its outline takes the lines' very nodes, as its neighbours'
    // do. One without contained points (filled before areas kept them)
    // takes points of its own outline first, as a fill records them.
    if (c->containedPoints.empty()) record_fill_contained_points(*c);
    work.push_back(c);
    totalWeight += c->containedPoints.size();
  }
  return totalWeight;
}

// The second half: the work list spread over at most `workers` buckets,
// balanced by weight; `workers` becomes the number of buckets used.
template <typename Cycle>
void bucket_area_refill(const std::vector<Cycle*>& work, std::size_t totalWeight,
                        std::vector<std::deque<RefillItem<Cycle>>>& lists, unsigned& workers) {
  const unsigned n = std::max(1u, workers);
  const int W = static_cast<int>(std::ceil(static_cast<float>(totalWeight) / static_cast<float>(n)));
  const int Q = static_cast<int>(std::ceil(static_cast<float>(work.size()) / static_cast<float>(n)));
  lists.assign(n, {});
  std::size_t b = 0;
  int weight = 0;
  for (std::size_t i = 0; i < work.size(); ++i) {
    // Bucket b keeps taking items while its weight is below W; the last
    // item always finds a place.
    if (weight >= W && b + 1 < n && i + 1 < work.size()) {
      ++b;
      weight = 0;
    }
    std::size_t target = b;
    if (lists[b].size() > static_cast<std::size_t>(Q)) target = i % (b + 1);
    RefillItem<Cycle> item;
    item.area = work[i];
    item.points.assign(work[i]->containedPoints.begin(), work[i]->containedPoints.end());
    lists[target].push_back(std::move(item));
    weight += static_cast<int>(work[i]->containedPoints.size());
  }
  workers = static_cast<unsigned>(b + 1);
  lists.resize(workers);
}

}  // namespace detail

namespace detail {

// The mean number of outline arches (holes included) of the areas to re-fill,
// each counted once per contained point: about the size of the regions
// their searches walk.
template <typename Cycle>
double outline_arches(const std::vector<Cycle*>& work) {
  double arches = 0, points = 0;
  for (const Cycle* c : work) {
    double n = static_cast<double>(c->path.size());
    for (const auto* h : c->holes) n += static_cast<double>(h->path.size());
    const double k = static_cast<double>(c->containedPoints.size());
    arches += n * k;
    points += k;
  }
  return points > 0 ? arches / points : 0.0;
}

}  // namespace detail

// Plans the re-fill: areas go on the drop list as collect_area_refill
// says; the drawn areas whose outline no longer matches the graph are
// spread over at most `workers` buckets, balanced by
// their number of points. `workers` becomes the number of buckets used.
// True when at least one area needs a re-fill.
template <typename LinesGraph, typename CycleList, typename Cycle>
bool plan_area_refill(LinesGraph& lines, const CycleList& areas, std::vector<std::deque<RefillItem<Cycle>>>& lists,
                      unsigned& workers, std::vector<Cycle*>& drop) {
  std::vector<Cycle*> work;
  const std::size_t totalWeight = detail::collect_area_refill(lines, areas, work, drop);
  if (work.empty()) return false;
  detail::bucket_area_refill(work, totalWeight, lists, workers);
  return true;
}

// How many workers the re-fill starts for `searches` region searches (the
// contained points to place) whose regions have about `archesPerSearch`
// arches, with `processors` processors (see parallel_worker_count). The
// workers go in lockstep, one search per tick each, and every tick costs
// them six barriers: several workers pay only where a search takes longer
// than the barriers, on large regions. Costs in nanoseconds, as measured on
// the region fill benchmark. A tick's barriers took 100-400 us with two to
// eight workers on a busy machine: the tick cost is taken from that end, so
// that fills of mid-sized regions stay on one worker rather than run slower
// on several.
inline constexpr double kRefillSearchBaseNs = 5000;     // a search of a small region
inline constexpr double kRefillSearchArchNs = 300;      // and per arch of its region
inline constexpr double kRefillTickSyncNs = 250000;     // six barriers, sleeping workers woken
inline constexpr double kRefillWorkerStartNs = 100000;  // start, contexts and join of one worker
inline unsigned refill_worker_count(unsigned processors, std::size_t searches, double archesPerSearch) {
  ParallelWork work;
  work.items = searches;
  work.itemCost = kRefillSearchBaseNs + kRefillSearchArchNs * std::max(0.0, archesPerSearch);
  work.syncCost = kRefillTickSyncNs;
  work.startCost = kRefillWorkerStartNs;
  return parallel_worker_count(processors, work);
}

// Whether many region searches on a lines graph of `arches` arches pay for
// an arch grid: building it reads every arch once, while each search
// without it walks about the square root of the arch count of quadtree
// entries lodged near the root.
inline bool region_searches_want_grid(std::size_t searches, std::size_t arches) {
  return static_cast<double>(searches) * 4.0 >= std::sqrt(static_cast<double>(arches));
}

namespace detail {

// The arch grid of the re-fill's searches: over the part of the lines graph
// around the areas to re-fill (their boxes grown by half their size), so
// that re-filling a few areas of a large drawing does not index all of it;
// over the whole graph when that part is most of it. Searches that reach
// beyond the part ask the arch quadtree. False when no grid could be made.
template <typename LinesGraph, typename Cycle>
bool build_refill_grid(const LinesGraph& lines, const std::vector<Cycle*>& work, ArchGrid<LinesGraph>& grid) {
  using point = ci::math::vec2<double>;
  using Arch = typename LinesGraph::Arch;
  point mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
  for (const Cycle* c : work) extend_box_by_cycle(*c, mn, mx, false);
  const point lmn = lines.boundsMin, lmx = lines.boundsMax;
  const double w = mx.x - mn.x, h = mx.y - mn.y;
  const double lw = lmx.x - lmn.x, lh = lmx.y - lmn.y;
  const bool part = std::isfinite(w) && std::isfinite(h) && w >= 0 && h >= 0 && std::isfinite(lw) &&
                    std::isfinite(lh) && lw > 0 && lh > 0 && (2 * w) * (2 * h) < 0.25 * lw * lh;
  if (!part) return grid.BuildFixed(lines.arches);
  const point gmn(mn.x - 0.5 * w, mn.y - 0.5 * h), gmx(mx.x + 0.5 * w, mx.y + 0.5 * h);
  std::vector<Arch*> near;
  lines.GetArchesInBox(gmn, gmx, near, true);
  return grid.BuildWithin(near, gmn, gmx);
}

// Starts the workers and joins them all, whatever happens. A thread that
// cannot be started hands its items to the threads that did start; with
// fewer than two started, everything runs on the calling thread. Barriers
// are sized to the threads actually running. A worker's failure is rethrown
// here after every thread has been joined.
template <typename LinesGraph, typename Cycle>
void run_refill_workers(const LinesGraph& lines, RefillShared<Cycle>& shared, const ArchGrid<LinesGraph>* grid) {
  using Context = RefillThreadContext<LinesGraph, Cycle>;
  const std::size_t n = shared.size();
  auto runAlone = [&] {
    for (std::size_t j = 1; j < shared.size(); ++j)
      for (auto& item : shared.lists[j]) shared.lists[0].push_back(std::move(item));
    shared.lists.resize(1);
    shared.counts.assign(1, static_cast<int>(shared.lists[0].size()));
    shared.barriers.clear();
    Context(&lines, &shared, 0, grid).Run();
  };
  if (n < 2) {
    Context(&lines, &shared, 0, grid).Run();
  } else {
    struct Gate {
      std::mutex m;
      std::condition_variable cv;
      bool open = false, abort = false;
    } gate;
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<Context>> contexts;
    auto release = [&](bool abort) {
      {
        std::lock_guard<std::mutex> lock(gate.m);
        gate.open = true;
        gate.abort = abort;
      }
      gate.cv.notify_all();
    };
    // Joins on every way out, so no joinable thread is ever destroyed.
    struct Joiner {
      std::vector<std::thread>& t;
      std::function<void()> abort;
      ~Joiner() {
        abort();
        for (auto& x : t)
          if (x.joinable()) x.join();
      }
    } joiner{threads, [&] { release(true); }};

    threads.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      contexts.push_back(std::make_unique<Context>(&lines, &shared, static_cast<unsigned>(i), grid));
      try {
        if (auto& hook = refill_thread_start_hook()) hook(static_cast<unsigned>(i));
        Context* ctx = contexts.back().get();
        threads.emplace_back([&gate, ctx] {
          {
            std::unique_lock<std::mutex> lock(gate.m);
            gate.cv.wait(lock, [&] { return gate.open; });
            if (gate.abort) return;
          }
          ctx->Run();
        });
      } catch (const std::system_error&) {
        contexts.pop_back();
        break;
      }
    }
    const std::size_t m = threads.size();
    if (m < 2) {
      release(true);
      for (auto& x : threads) x.join();
      threads.clear();
      runAlone();
    } else {
      if (m < n) {
        // Items of workers that never started go to those that did.
        for (std::size_t j = m; j < n; ++j)
          for (auto& item : shared.lists[j]) shared.lists[j % m].push_back(std::move(item));
        shared.lists.resize(m);
        for (std::size_t j = 0; j < m; ++j) shared.counts[j] = static_cast<int>(shared.lists[j].size());
      }
      for (std::size_t j = 0; j < m; ++j) shared.finished[j] = shared.counts[j] == 0;
      shared.current.assign(m, {-1, -1});
      shared.errors.assign(m, nullptr);
      shared.barriers.clear();
      for (int b = 0; b < 6; ++b) {
        RefillBarrierStep step;
        if (b == 4) step = {&detail::hand_out_items<Cycle>, &shared};
        shared.barriers.push_back(std::make_unique<RefillBarrier>(static_cast<std::ptrdiff_t>(m), step));
      }
      release(false);
      for (auto& x : threads) x.join();
    }
  }
  for (const auto& e : shared.errors)
    if (e) std::rethrow_exception(e);
  if (shared.handOutError) std::rethrow_exception(shared.handOutError);
}

}  // namespace detail

// A drawn area that a re-fill would lose because its lines merged into
// points: the drawing has shrunk below the planar graph's welding length,
// the area thinner than the weld reach.
struct LostArea {
  bool any = false;
  ci::math::vec2<double> at{};  // a contained point of the area
  std::wstring material;        // the area's material name, when it has one
  double shortestEdge = 0.0;    // the shortest arch of its outline and holes
};

namespace detail {

template <typename Cycle>
LostArea lost_area_of(const Cycle& area) {
  LostArea lost;
  lost.any = true;
  if (!area.containedPoints.empty()) lost.at = area.containedPoints.front();
  else if (!area.path.empty()) lost.at = area.path.front()->startNode->position;
  if constexpr (requires { area.name; }) lost.material = area.name;
  double shortest = DBL_MAX;
  auto measure = [&](const Cycle& cycle) {
    for (const auto* a : cycle.path)
      shortest = std::min(shortest, std::hypot(a->endNode->position.x - a->startNode->position.x,
                                               a->endNode->position.y - a->startNode->position.y));
  };
  measure(area);
  for (const Cycle* h : area.holes) measure(*h);
  lost.shortestEdge = shortest;
  return lost;
}

// The first drawn area of the list thinner than the planar graph's weld
// reach across x or y: its lines merged into points (a drawing shrunk below
// the welding length), and whatever region its points find is another
// area's.
template <typename Cycle>
LostArea first_collapsed_area(const std::vector<Cycle*>& work) {
  for (const Cycle* c : work) {
    if (c->generated || c->path.empty()) continue;
    ci::math::vec2<double> mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
    for (const auto* a : c->path) {
      const auto& p = a->startNode->position;
      mn = ci::math::vec2<double>(std::min(mn.x, p.x), std::min(mn.y, p.y));
      mx = ci::math::vec2<double>(std::max(mx.x, p.x), std::max(mx.y, p.y));
    }
    if (mx.x - mn.x < kWeldingLength || mx.y - mn.y < kWeldingLength) return lost_area_of(*c);
  }
  return {};
}

}  // namespace detail

// Drops the areas outside the drawing, re-fills the areas whose outline is
// gone, and restores the segment materials of their old outlines. Where a
// drawn area's lines merged into points (see LostArea), nothing changes and
// `lost` (when given) names it: whatever region its points find is another
// area's, and a run must not throw away what the user drew. `workers`
// 0 lets refill_worker_count choose by the amount of work.
//
// With `reference`, the plain forms run: whole-graph region searches, and
// each point tested against every region found so far. The areas graph
// comes out the same; tests compare the two.
template <typename LinesGraph, typename AreasGraph, typename AreaCallback, typename Progress>
void refill_areas(LinesGraph& lines, AreasGraph& areas, AreaCallback areaCallback, Progress progress, int stepCount,
                  unsigned workers = 0, bool reference = false, LostArea* lost = nullptr) {
  using Cycle = typename AreasGraph::Cycle;
  using point = ci::math::vec2<double>;
  if (areas.cycles.empty()) return;
  const int u = stepCount / 10;
  std::ostream& log = algorithm_log();
  auto report = [&](int steps) {
    if (progress && steps > 0) progress(steps, std::wstring());
  };
  const auto start = std::chrono::steady_clock::now();

  std::vector<std::deque<RefillItem<Cycle>>> lists;
  std::vector<Cycle*> drop, work;
  const std::size_t searches = detail::collect_area_refill(lines, areas.cycles, work, drop);
  LostArea collapsed = detail::first_collapsed_area(work);
  if (!collapsed.any) collapsed = detail::first_collapsed_area(drop);
  if (collapsed.any) {
    log << "area at (" << collapsed.at.x << ", " << collapsed.at.y << ") merged away: nothing changed\n";
    if (lost) *lost = collapsed;
    return;
  }
  if (!drop.empty()) areas.RemoveCycles(drop);
  if (work.empty()) return;
  unsigned n = workers ? workers : refill_worker_count(idle_processors(), searches, detail::outline_arches(work));
  detail::bucket_area_refill(work, searches, lists, n);
  ArchGrid<LinesGraph> grid;
  const bool gridReady = !reference && region_searches_want_grid(searches, lines.arches.size()) &&
                         detail::build_refill_grid(lines, work, grid);

  report(u);
  RefillShared<Cycle> shared(n);
  shared.reference = reference;
  for (unsigned i = 0; i < n; ++i) {
    shared.counts[i] = static_cast<int>(lists[i].size());
    shared.lists[i] = std::move(lists[i]);
  }
  log << "build time: " << elapsed_ms(start) << "\n";
  log << "Parallelism: " << n << "\n";
  if (n >= 2)
    for (unsigned i = 0; i < n; ++i) log << "Thread " << i << " has " << shared.lists[i].size() << " cycles" << "\n";

  const auto solveStart = std::chrono::steady_clock::now();
  detail::run_refill_workers(lines, shared, gridReady ? &grid : nullptr);
  report(5 * u);
  log << "solve time: " << elapsed_ms(solveStart) << "\n";

  // Pass 1: keep the segment materials and the material of each old area,
  // then remove the old areas.
  const auto genStart = std::chrono::steady_clock::now();
  struct SegmentMaterial {
    RefillSegment segment;
    boost::shared_ptr<ci::heat_conduction_2d::Material> material;
  };
  std::vector<SegmentMaterial> segmentMaterials;
  std::vector<std::vector<typename AreasGraph::data_type>> oldData(shared.lists.size());
  std::vector<std::vector<std::list<point>>> oldPoints(shared.lists.size());
  for (std::size_t w = 0; w < shared.lists.size(); ++w) {
    for (auto& item : shared.lists[w]) {
      oldData[w].push_back(static_cast<const typename AreasGraph::data_type&>(*item.area));
      oldPoints[w].push_back(item.area->containedPoints);
      if (!areas.cycleIndices.count(item.area)) continue;  // a moved item's area went already
      for (const auto* a : item.area->path)
        if (a->material) segmentMaterials.push_back({RefillSegment(*a), a->material});
      Cycle* one[1] = {item.area};
      areas.RemoveCycles(one);
    }
  }
  // Pass 2: the regions found become areas with the old material.
  for (std::size_t w = 0; w < shared.lists.size(); ++w) {
    std::size_t k = 0;
    for (auto& item : shared.lists[w]) {
      const auto& data = oldData[w][k];
      const auto& points = oldPoints[w][k++];
      for (std::size_t r = 0; r < item.regions.size(); ++r) {
        typename AreasGraph::CycleSet collected;
        Cycle* c = areas.AddCycle(item.regions[r], &collected);
        if (!c) continue;
        areas.SetCycleData(c, data);
        if (!collected.empty()) {
          const std::vector<Cycle*> gone(collected.begin(), collected.end());
          areas.RemoveCycles(gone);
        }
        std::vector<Cycle*> holes;
        for (const auto& h : item.regionHoles[r])
          if (Cycle* hc = areas.AddCycle(h)) holes.push_back(hc);
        areas.AddHoles(c, holes);
        // The area found again is still the user's: it keeps the contained
        // points that lie in it, so that the next change of the drawing
        // finds it again too (without them it would pass for a generated
        // area and be dropped). Read from the area itself: the outlines the
        // workers found may have gone with an item handed to another worker.
        c->containedPoints.clear();
        for (const point& q : points)
          if (is_point_inside_cycle(*c, q, RefillThreadContext<LinesGraph, Cycle>::kTolerance))
            c->containedPoints.push_back(q);
        if (detail::callback_is_set(areaCallback)) areaCallback(c);
      }
    }
  }
  // Pass 3: segment materials go back to the arches along their old place.
  std::vector<typename AreasGraph::Arch*> found;
  for (const auto& rec : segmentMaterials) {
    const double e = 0.01 * rec.segment.length;
    found.clear();
    const point& s = rec.segment.v1;
    const point& t = rec.segment.v2;
    areas.GetArchesInBox(point(std::min(s.x, t.x) - e, std::min(s.y, t.y) - e),
                         point(std::max(s.x, t.x) + e, std::max(s.y, t.y) + e), found, false);
    for (auto* a : found)
      if (std::abs(a->v1.x - s.x) < e && std::abs(a->v1.y - s.y) < e)
        a->material.reset(new ci::heat_conduction_2d::Material(*rec.material));
  }
  report(3 * u);
  log << "generation time: " << elapsed_ms(genStart) << "\n";
}

template <typename LinesGraph, typename AreasGraph>
class PSLGFillAlgorithmValidator : public ci::AlgorithmValidator {
 public:
  using Cycle = typename AreasGraph::Cycle;
  static constexpr int kSteps = 10;

  boost::function<void(Cycle*)> areaCallback;
  std::atomic<bool> cancelFlag{false};
  // Workers of the re-fill and of the extra fills' region searches; 0:
  // chosen by the amount of work (refill_worker_count,
  // fill_search_worker_count).
  unsigned workers = 0;
  // The plain forms of every search, which the faster ones are checked
  // against in tests; not stored.
  bool reference = false;
  // The areas graph's tables sized for the drawing's lines before the extra
  // fills; benchmarks measure what that saves by turning it off.
  bool reserveTables = true;

  PSLGFillAlgorithmValidator() = default;
  explicit PSLGFillAlgorithmValidator(const std::string& name) : ci::AlgorithmValidator(name) {}

  bool IsCancellable() override { return true; }
  void Cancel() override { cancelFlag = true; }
  int GetOwnStepCount() override { return valid ? 0 : kSteps; }

  bool Validate() override {
    const std::vector<ci::AlgorithmValidatorWeakPtr> inputs = inValidators;
    for (const auto& input : inputs)
      if (!ci::AlgorithmValidatorPtr(input)->Validate()) return false;
    if (valid) return true;

    std::ostream& log = algorithm_log();
    log << "PSLG fill algorithm started" << "\n";
    cancelFlag = false;
    unfilled.clear();
    lost = {};
    const auto start = std::chrono::steady_clock::now();

    if (inValidators.empty() || outValidators.empty()) throw ci::AlgorithmValidator::ErrorInvalidLinks;
    auto lines = detail::graph_of<LinesGraph>(ci::AlgorithmValidatorPtr(inValidators[0]));
    auto areas = detail::graph_of<AreasGraph>(outValidators[0]);
    if (!lines || !areas) throw ci::AlgorithmValidator::ErrorInvalidLinks;

    refill_areas(*lines, *areas, areaCallback, progressFunction, GetOwnStepCount(), workers, reference, &lost);
    if (cancelFlag) return Cancelled();
    // The areas stay as the user drew them, and so do the generated ones:
    // the run is refused (GetLostArea) until the drawing closes them again.
    if (lost.any) return ci::AlgorithmValidator::Validate();

    if (auto extra = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
            GetInput("additional_fill_parameters").lock())) {
      std::vector<ci::math::vec2<double>> positions;
      std::vector<ci::heat_conduction_2d::Material> materials;
      const ci::ParameterMap& map = extra->GetParameterMap();
      if (!ci::get_parameter("fill_positions", map, positions)) positions.clear();
      if (!ci::get_parameter("fill_base_cycles", map, materials)) materials.clear();
      // A position without a material (or the reverse) is not filled.
      const std::size_t count = std::min(positions.size(), materials.size());
      std::unique_ptr<RegionFillIndex<LinesGraph, AreasGraph>> index;
      if (count > 0 && !reference) index = std::make_unique<RegionFillIndex<LinesGraph, AreasGraph>>(*lines, *areas, count);
      if (count > 0 && reserveTables) {
        // The areas follow the lines: about one node per line node and one
        // arch per line, so the graph's tables are sized once.
        areas->Reserve(areas->nodes.size() + lines->nodes.size(), areas->arches.size() + lines->arches.size());
        areas->ReserveCycles(areas->cycles.size() + count, areas->arches.size() + lines->arches.size());
      }
      const unsigned n = reference || count < 2 ? 1u
                         : workers           ? workers
                                             : fill_search_worker_count(idle_processors(), count, lines->arches.size());
      if (n >= 2) {
        if (!FillSearchingAhead(*lines, *areas, positions, materials, count, *index, n - 1)) return Cancelled();
      } else {
        for (std::size_t j = 0; j < count; ++j) {
          if (auto* c = fill_region_at_point(*lines, *areas, positions[j], materials[j], nullptr, index.get()))
            c->generated = true;
          else
            unfilled.push_back(positions[j]);
          if (cancelFlag) return Cancelled();
        }
      }
      for (const auto& q : unfilled) log << "Additional fill failed at (" << q.x << ", " << q.y << ")\n";
    }

    log << "total time: " << elapsed_ms(start) << "\n\n";
    log.flush();
    return ci::AlgorithmValidator::Validate();
  }

  // The points of the additional fills of the last validation that made no
  // area (the point lies in no closed region of the lines, or the area could
  // not be made), in their order. Such a fill is a generated area missing
  // from the drawing: a run must not go on without it. Not stored.
  const std::vector<ci::math::vec2<double>>& GetUnfilledPositions() const { return unfilled; }
  // The drawn area the last validation would have lost, when it left the
  // areas as they were for that reason (LostArea::any). Not stored.
  const LostArea& GetLostArea() const { return lost; }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar & boost::serialization::make_nvp("validator", boost::serialization::base_object<ci::AlgorithmValidator>(*this));
  }

 private:
  std::vector<ci::math::vec2<double>> unfilled;
  LostArea lost;

  bool Cancelled() {
    ci::AlgorithmValidator::Validate();
    valid = false;
    return false;
  }

  // The additional fills in order, their regions searched ahead by up to
  // `helpers` threads; false when cancelled. The areas come out as with the
  // searches made one by one, and so do the unfilled positions.
  bool FillSearchingAhead(const LinesGraph& lines, AreasGraph& areas,
                          const std::vector<ci::math::vec2<double>>& positions,
                          const std::vector<ci::heat_conduction_2d::Material>& materials, std::size_t count,
                          RegionFillIndex<LinesGraph, AreasGraph>& index, unsigned helpers) {
    RegionSearchAhead<LinesGraph> ahead(lines, positions, count, index.Grid(), helpers, &cancelFlag);
    algorithm_log() << "Fill searches ahead: " << ahead.Helpers() << " helpers" << "\n";
    for (std::size_t j = 0; j < count && !cancelFlag; ++j) {
      auto* region = ahead.Take(j);
      if (!region) break;
      auto* c = region->found ? fill_found_region(areas, positions[j], region->outline, region->holes, materials[j],
                                                  nullptr, &index)
                              : nullptr;
      if (c)
        c->generated = true;
      else
        unfilled.push_back(positions[j]);
      ahead.Release(j);
    }
    ahead.Finish();  // a helper's failure is thrown from here
    return !cancelFlag;
  }
};

}  // namespace ci::geometry

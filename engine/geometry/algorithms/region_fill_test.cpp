// Guards the region fill: areas outside the drawing go, matching areas stay,
// generated areas off the lines go, drawn ones are found again (also
// without contained points), a drawn area whose lines merged into points
// leaves every area as it was, split areas are found again from their points with the old
// material and segment materials, progress adds up, cancelling leaves the stage out of
// date, extra fills use the shorter of their two lists, the result is the
// same for any number of workers, and failing or unstartable workers end
// the run cleanly instead of hanging it.
#include "engine/geometry/algorithms/region_fill.h"

#include "engine/core/text_codec.h"
#include "engine/geometry/algorithms/test_graphs.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/testing/failed_thread_start.h"

#include <gtest/gtest.h>

#include <cmath>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace region_fill_test {

using namespace ci::geometry::testing;
using ci::geometry::Graph2DAlgorithmValidator;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::Material;
using Fill = ci::geometry::PSLGFillAlgorithmValidator<LinesGraph, areas_graph_t>;
using Cycle = areas_graph_t::Cycle;

Material material(const std::wstring& name) {
  Material m;
  m.name = name;
  return m;
}

struct FillChain {
  boost::shared_ptr<LinesGraph> lines = boost::make_shared<LinesGraph>(P(64, 64), false, true);
  boost::shared_ptr<areas_graph_t> areas = boost::make_shared<areas_graph_t>(P(64, 64), true);
  ci::AlgorithmValidatorPtr in = boost::make_shared<Graph2DAlgorithmValidator>("pslg_graph", lines);
  boost::shared_ptr<Fill> fill = boost::make_shared<Fill>("pslg_fill");
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> extra;
  std::vector<int> steps;
  std::ostringstream log;

  explicit FillChain(unsigned workers = 1) {
    fill->workers = workers;
    ci::connect_validators(in, fill);
    ci::connect_validators(fill, boost::make_shared<Graph2DAlgorithmValidator>("areas", areas));
    fill->SetFunctionRecursive([this](int n, const std::wstring&) { steps.push_back(n); });
    ci::geometry::set_algorithm_log(&log);
  }
  ~FillChain() { ci::geometry::set_algorithm_log(nullptr); }

  Cycle* Area(std::vector<P> outline, const std::wstring& name, std::vector<P> points) {
    Cycle* c = areas->AddCycle(outline);
    areas->SetCycleData(c, material(name));
    c->containedPoints.assign(points.begin(), points.end());
    return c;
  }
  void AddExtra(std::vector<P> positions, std::vector<Material> mats) {
    extra = boost::make_shared<ci::ParameterMapAlgorithmValidator>();
    extra->GetParameterMap()["fill_positions"] = positions;
    extra->GetParameterMap()["fill_base_cycles"] = mats;
    ci::connect_validators(extra, fill, "additional_fill_parameters", "pslg_fill");
  }
  int Total() const {
    int s = 0;
    for (int n : steps) s += n;
    return s;
  }
  // Each area as (area, material name, holes), the area rounded, for
  // comparing results independently of arch order.
  std::multiset<std::tuple<long, std::wstring, std::size_t>> Summary() const {
    std::multiset<std::tuple<long, std::wstring, std::size_t>> out;
    for (Cycle* c : areas->cycles) {
      double a = 0;
      for (auto* x : c->path) a += x->v1.x * x->v2.y - x->v2.x * x->v1.y;
      out.insert({std::lround(a * 500), c->name, c->holes.size()});
    }
    return out;
  }
};

TEST(RegionFill, EmptyAreasGraphLogsOnlyStartAndTotal) {
  FillChain c;
  add_rect(*c.lines, 0, 0, 4, 4);
  ASSERT_TRUE(c.fill->Validate());
  const std::string log = c.log.str();
  EXPECT_EQ(log.rfind("PSLG fill algorithm started\ntotal time: ", 0), 0u);
  EXPECT_TRUE(c.steps.empty());
}

TEST(RegionFill, MatchingAreasStayAndAreasOutsideTheDrawingGo) {
  FillChain c;
  add_rect(*c.lines, 0, 0, 4, 4);
  Cycle* kept = c.Area({P(0, 0), P(4, 0), P(4, 4), P(0, 4)}, L"kept", {P(1, 1)});
  c.Area({P(10, 10), P(12, 10), P(12, 12), P(10, 12)}, L"far", {P(11, 11)});
  ASSERT_TRUE(c.fill->Validate());
  ASSERT_EQ(c.areas->cycles.size(), 1u);
  EXPECT_EQ(c.areas->cycles[0], kept);
  EXPECT_EQ(c.log.str().find("Parallelism"), std::string::npos);  // nothing to re-fill
}

// A generated area (a strip of an earlier run, marked so) stays while its
// outline is the drawing's, exactly, and goes where it lies a rounding off
// it (turned with the drawing after a run, it met the drawing's own
// outlines in the mesher as near-coincident, overlapping ones); the
// additional fill makes it again from the lines. A drawn area is never
// taken for one by its want of contained points (as areas were filled
// before they kept them): a rounding off the lines, it is found again from
// points of its own outline, with its material, on the lines' nodes.
TEST(RegionFill, GeneratedAreaGoesAndDrawnAreaIsFoundAgainWhereTheyLieARoundingOff) {
  for (const double off : {0.0, 4 * 2.220446049250313e-16, 1e-9})
    for (const bool generated : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "off " << off << (generated ? ", generated" : ", drawn"));
      FillChain c;
      add_rect(*c.lines, 0, 0, 4, 1);
      add_rect(*c.lines, 0, 1, 4, 2);
      Cycle* drawn = c.Area({P(0, 0), P(4, 0), P(4, 1), P(0, 1)}, L"drawn", {P(2, 0.5)});
      Cycle* upper = c.Area({P(0, 1), P(4, 1), P(4, 2 + off), P(0, 2 + off)}, L"upper", {});
      upper->generated = generated;
      ASSERT_TRUE(c.fill->Validate());
      EXPECT_FALSE(c.fill->GetLostArea().any);
      if (generated && off != 0.0) {
        ASSERT_EQ(c.areas->cycles.size(), 1u);
        EXPECT_EQ(c.areas->cycles[0], drawn);
        continue;
      }
      ASSERT_EQ(c.areas->cycles.size(), 2u);
      EXPECT_EQ(c.areas->cycles[0], drawn);
      const Cycle* found = c.areas->cycles[1];
      EXPECT_EQ(found->name, L"upper");
      EXPECT_EQ(found->generated, generated);
      for (const auto* a : found->path) EXPECT_LE(a->startNode->position.y, 2.0) << "on the lines' nodes";
      if (off != 0.0) EXPECT_FALSE(found->containedPoints.empty()) << "found again from points it keeps";
    }
}

// An area to re-fill with an edge shorter than the planar graph's weld
// reach lost its lines to the weld (a drawing shrunk below the welding
// length): whatever region its points find is another area's, which it
// took over (a thin layer of the plain wall scaled by 4e-4 took its
// neighbour's place). The areas stay as they were and the stage names it.
TEST(RegionFill, AreaShorterThanTheWeldReachLeavesEveryAreaAsItWas) {
  FillChain c;
  add_rect(*c.lines, 0, 0, 4, 2);
  Cycle* thin = c.Area({P(0, 1), P(4, 1), P(4, 1.00001), P(0, 1.00001)}, L"thin", {P(2, 1.000005)});
  Cycle* below = c.Area({P(0, 0), P(4, 0), P(4, 1), P(0, 1)}, L"below", {P(2, 0.5)});
  Cycle* strip = c.Area({P(0, 1), P(4, 1), P(4, 2 + 1e-9), P(0, 2 + 1e-9)}, L"strip", {});
  strip->generated = true;
  ASSERT_TRUE(c.fill->Validate());
  const auto& lost = c.fill->GetLostArea();
  ASSERT_TRUE(lost.any);
  EXPECT_EQ(lost.material, L"thin");
  EXPECT_LT(lost.shortestEdge, ci::geometry::kWeldingLength);
  ASSERT_EQ(c.areas->cycles.size(), 3u) << "the generated strip stays too";
  EXPECT_EQ(c.areas->cycles[0], thin);
  EXPECT_EQ(c.areas->cycles[1], below);
  EXPECT_EQ(below->path.size(), 4u);
}

TEST(RegionFill, SplitAreaWithAPointInEachHalfGivesTwoAreasWithTheOldMaterials) {
  for (bool bothHalves : {true, false}) {
    FillChain c;
    add_polygon(*c.lines, {P(0, 0), P(2, 0), P(4, 0), P(4, 4), P(2, 4), P(0, 4)});
    add_line(*c.lines, P(2, 0), P(2, 4));
    std::vector<P> points{P(1, 1)};
    if (bothHalves) points.push_back(P(3, 3));
    Cycle* old = c.Area({P(0, 0), P(4, 0), P(4, 4), P(0, 4)}, L"brick", points);
    Material seg = material(L"layer");
    seg.type = ci::heat_conduction_2d::kMaterialStandardSegment;
    old->path.front()->material.reset(new Material(seg));  // the bottom edge
    ASSERT_TRUE(c.fill->Validate());
    ASSERT_EQ(c.areas->cycles.size(), bothHalves ? 2u : 1u);
    // Each area found again keeps the old points that lie in it: without
    // them it would pass for a generated area at the next change.
    std::vector<P> kept;
    for (Cycle* a : c.areas->cycles) {
      EXPECT_EQ(a->name, L"brick");
      ASSERT_EQ(a->containedPoints.size(), 1u);
      kept.push_back(a->containedPoints.front());
    }
    std::sort(kept.begin(), kept.end(), [](const P& a, const P& b) { return a.x < b.x; });
    EXPECT_EQ(kept, points);
    int withLayer = 0;
    for (auto* a : c.areas->arches)
      if (a->material) {
        ++withLayer;
        EXPECT_EQ(a->material->name, L"layer");
        EXPECT_EQ(a->v1, P(0, 0));  // the new arch starting where the old one started
      }
    EXPECT_EQ(withLayer, 1);
    EXPECT_EQ(c.Total(), 9);  // one before the search, five after it, three after writing
    EXPECT_NE(c.log.str().find("Parallelism: 1\n"), std::string::npos);
    EXPECT_EQ(c.log.str().find("Thread "), std::string::npos);
  }
}

TEST(RegionFill, CancelLeavesTheStageOutOfDate) {
  FillChain c;
  add_polygon(*c.lines, {P(0, 0), P(2, 0), P(4, 0), P(4, 4), P(2, 4), P(0, 4)});
  add_line(*c.lines, P(2, 0), P(2, 4));
  c.Area({P(0, 0), P(4, 0), P(4, 4), P(0, 4)}, L"brick", {P(1, 1)});
  c.fill->SetFunctionRecursive([&](int, const std::wstring&) { c.fill->Cancel(); });
  EXPECT_FALSE(c.fill->Validate());
  EXPECT_FALSE(c.fill->IsValid());
  EXPECT_EQ(c.fill->GetOwnStepCount(), 10);
  EXPECT_EQ(c.log.str().find("total time"), std::string::npos);
  // The next run starts with the flag cleared.
  c.fill->SetFunctionRecursive({});
  EXPECT_TRUE(c.fill->Validate());
}

TEST(RegionFill, ExtraFillsApplyTheShorterOfTheTwoLists) {
  FillChain c;
  add_rect(*c.lines, 0, 0, 2, 2);
  add_rect(*c.lines, 5, 0, 7, 2);
  c.AddExtra({P(1, 1), P(6, 1)}, {material(L"only")});
  ASSERT_TRUE(c.fill->Validate());
  ASSERT_EQ(c.areas->cycles.size(), 1u);
  EXPECT_EQ(c.areas->cycles[0]->name, L"only");
  EXPECT_TRUE(c.fill->GetUnfilledPositions().empty()) << "a point without a material is no fill";
}

// The lines of an n x n grid of unit cells.
void grid_lines(LinesGraph& lines, int n) {
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j < n; ++j) {
      add_line(lines, P(i, j), P(i, j + 1));
      add_line(lines, P(j, i), P(j + 1, i));
    }
}

// Each area in graph order: material name, parent (or -1) and outline.
std::vector<std::tuple<std::wstring, int, std::vector<P>>> described(const areas_graph_t& g) {
  std::vector<std::tuple<std::wstring, int, std::vector<P>>> out;
  for (const Cycle* c : g.cycles) {
    std::vector<P> outline;
    for (const auto* a : c->path) outline.push_back(a->v1);
    out.emplace_back(c->name, c->parent ? static_cast<int>(c->parent->index) : -1, outline);
  }
  return out;
}

// Many extra fills, their regions searched ahead by helper threads: the
// areas come out as with one worker, made in the same order. The points
// visit every cell of a grid, every fifth cell twice (the later fill
// replaces the earlier area); one lies outside the drawing and one on a
// line, and neither fills anything: the stage names both, in order, for a
// run to refuse (a generated area missing).
TEST(RegionFill, ExtraFillsSearchedAheadGiveTheAreasOfOneWorker) {
  const int n = 12;
  std::vector<P> positions;
  std::vector<Material> materials;
  for (int k = 0; k < n * n; ++k) positions.push_back(P(k % n + 0.5, k / n + 0.5));
  for (int k = 0; k < n * n; k += 5) positions.push_back(P(k % n + 0.3, k / n + 0.6));
  positions.push_back(P(-5, -5));
  positions.push_back(P(3, 2.5));
  for (std::size_t j = 0; j < positions.size(); ++j) materials.push_back(material(L"f" + std::to_wstring(j)));

  std::vector<std::tuple<std::wstring, int, std::vector<P>>> one;
  for (unsigned workers : {1u, 2u, 3u, 8u}) {
    FillChain c(workers);
    grid_lines(*c.lines, n);
    c.AddExtra(positions, materials);
    ASSERT_TRUE(c.fill->Validate());
    EXPECT_EQ(c.areas->cycles.size(), static_cast<std::size_t>(n * n));
    EXPECT_EQ(c.log.str().find("Fill searches ahead: ") != std::string::npos, workers > 1);
    EXPECT_EQ(c.fill->GetUnfilledPositions(), (std::vector<P>{P(-5, -5), P(3, 2.5)})) << workers << " workers";
    if (workers == 1)
      one = described(*c.areas);
    else
      EXPECT_EQ(described(*c.areas), one) << workers << " workers";
  }
  auto named = [&](const std::wstring& name) {
    return std::count_if(one.begin(), one.end(), [&](const auto& d) { return std::get<0>(d) == name; });
  };
  EXPECT_EQ(named(L"f0"), 0) << "the first cell was filled again";
  EXPECT_EQ(named(L"f144"), 1);
}

// Searches ahead stop when the run is cancelled: the caller gets no region
// after a cancel before the start, and the searches end without a hang or
// an error when cancelled on the way; every region handed out is found.
TEST(RegionFill, SearchesAheadStopWhenCancelled) {
  LinesGraph lines(P(64, 64), false, true);
  grid_lines(lines, 8);
  std::vector<P> points;
  for (int k = 0; k < 64; ++k) points.push_back(P(k % 8 + 0.5, k / 8 + 0.5));
  std::atomic<bool> cancel{true};
  {
    ci::geometry::RegionSearchAhead<LinesGraph> ahead(lines, points, points.size(), nullptr, 3, &cancel);
    EXPECT_EQ(ahead.Take(0), nullptr);
    EXPECT_NO_THROW(ahead.Finish());
  }
  cancel = false;
  ci::geometry::RegionSearchAhead<LinesGraph> ahead(lines, points, points.size(), nullptr, 3, &cancel);
  std::size_t j = 0;
  for (; j < points.size(); ++j) {
    auto* r = ahead.Take(j);
    if (!r) break;
    EXPECT_TRUE(r->found) << j;
    ahead.Release(j);
    if (j == 3) cancel = true;
  }
  EXPECT_GE(j, 4u);
  EXPECT_NO_THROW(ahead.Finish());
}

// Helpers that cannot be started leave their points to those started and
// to the caller: every region comes out as searched on its own.
TEST(RegionFill, SearchHelpersThatFailToStartLeaveTheirPointsToTheOthers) {
  LinesGraph lines(P(64, 64), false, true);
  grid_lines(lines, 8);
  std::vector<P> points;
  for (int k = 0; k < 64; ++k) points.push_back(P(k % 8 + 0.5, k / 8 + 0.5));
  points.push_back(P(-5, -5));  // outside: no region
  for (unsigned failAt : {0u, 1u, 2u}) {
    ci::geometry::detail::search_ahead_start_hook() = ci::geometry::testing::fail_thread_start(failAt);
    ci::geometry::RegionSearchAhead<LinesGraph> ahead(lines, points, points.size(), nullptr, 3);
    ci::geometry::detail::search_ahead_start_hook() = nullptr;
    EXPECT_EQ(ahead.Helpers(), failAt);
    for (std::size_t j = 0; j < points.size(); ++j) {
      auto* r = ahead.Take(j);
      ASSERT_NE(r, nullptr) << failAt << " started, point " << j;
      std::list<P> outline;
      std::list<std::list<P>> holes;
      EXPECT_EQ(r->found, ci::geometry::find_region_at_point(lines, points[j], outline, holes)) << j;
      EXPECT_EQ(r->outline, outline) << j;
      EXPECT_EQ(r->holes, holes) << j;
      ahead.Release(j);
    }
    EXPECT_NO_THROW(ahead.Finish());
  }
}

// A search ahead that fails on a helper ends the fill with its error and
// without a hang, the stage left out of date; the next run, without the
// failure, gives the areas of a run that never failed.
TEST(RegionFill, SearchAheadThatFailsEndsTheFillWithItsError) {
  const int n = 12;
  std::vector<P> positions;
  std::vector<Material> materials;
  for (int k = 0; k < n * n; ++k) {
    positions.push_back(P(k % n + 0.5, k / n + 0.5));
    materials.push_back(material(L"f" + std::to_wstring(k)));
  }
  FillChain reference(1);
  grid_lines(*reference.lines, n);
  reference.AddExtra(positions, materials);
  ASSERT_TRUE(reference.fill->Validate());

  FillChain c(4);
  grid_lines(*c.lines, n);
  c.AddExtra(positions, materials);
  // The caller waits in its first search until a helper has failed, so
  // that the failure is a helper's whatever the threads' timing.
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> failed{false};
  ci::geometry::detail::search_ahead_search_hook() = [&](std::size_t) {
    if (std::this_thread::get_id() != caller) {
      if (!failed.exchange(true)) throw std::runtime_error("search failed");
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!failed && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  };
  EXPECT_THROW(c.fill->Validate(), std::runtime_error);
  ci::geometry::detail::search_ahead_search_hook() = nullptr;
  EXPECT_TRUE(failed);
  EXPECT_FALSE(c.fill->IsValid());
  ASSERT_TRUE(c.fill->Validate());
  EXPECT_EQ(described(*c.areas), described(*reference.areas));
}

// The worker rule of the searches ahead: many fills of a large drawing take
// all processors; a few fills, or one fill of a huge region, stay on one.
TEST(RegionFill, SearchesAheadTakeWorkersByTheNumberOfFills) {
  const struct {
    unsigned processors;
    std::size_t fills, arches;
    unsigned workers;
  } cases[] = {{8, 0, 1000, 1},       {8, 1, 1000000, 1}, {8, 20, 160, 1},          {8, 2000, 16000, 8},
               {8, 14400, 115200, 8}, {4, 14400, 115200, 4}, {1, 14400, 115200, 1}, {0, 14400, 115200, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(ci::geometry::fill_search_worker_count(c.processors, c.fills, c.arches), c.workers)
        << c.processors << " processors, " << c.fills << " fills of " << c.arches << " arches";
}

// A grid of cells whose old areas cover two cells each, every cell holding a
// point: each old area splits in two, giving as many areas as cells.
void grid_drawing(FillChain& c, int n) {
  grid_lines(*c.lines, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x + 1 < n; x += 2)
      c.Area({P(x, y), P(x + 2, y), P(x + 2, y + 1), P(x, y + 1)}, L"m" + std::to_wstring(x + 10 * y),
             {P(x + 0.5, y + 0.5), P(x + 1.5, y + 0.5)});
}

TEST(RegionFill, SameResultWithAnyNumberOfWorkersAndOnEveryRun) {
  std::multiset<std::tuple<long, std::wstring, std::size_t>> reference;
  for (unsigned workers : {1u, 2u, 8u, 2u, 8u}) {
    FillChain c(workers);
    grid_drawing(c, 8);
    ASSERT_TRUE(c.fill->Validate());
    EXPECT_EQ(c.areas->cycles.size(), 64u);
    if (reference.empty())
      reference = c.Summary();
    else
      EXPECT_EQ(c.Summary(), reference) << workers << " workers";
    if (workers >= 2) {
      EXPECT_NE(c.log.str().find("Thread 1 has "), std::string::npos);
    }
  }
}

// Items pass between workers while they run; the givers take turns in
// worker order, so a second run with the same workers makes the very same
// areas graph (node and cycle order included), not just the same areas.
TEST(RegionFill, SameWorkersGiveTheSameGraphOnEveryRun) {
  auto ordered = [](const FillChain& c) {
    std::vector<std::tuple<double, double, std::wstring>> out;
    for (const auto* n : c.areas->nodes) out.emplace_back(n->position.x, n->position.y, L"");
    for (const Cycle* cy : c.areas->cycles) out.emplace_back(cy->path.front()->v1.x, cy->path.front()->v1.y, cy->name);
    return out;
  };
  // The first areas hold many points, the last few: the workers that got
  // the light ones run dry and are handed items by the others.
  auto drawing = [](FillChain& c) {
    grid_drawing(c, 8);
    int k = 0;
    for (Cycle* cy : c.areas->cycles) {
      const P first = cy->containedPoints.front();
      if (k++ < 8)
        for (int extra = 1; extra < 6; ++extra) cy->containedPoints.push_back(P(first.x + 0.05 * extra, first.y));
    }
  };
  for (unsigned workers : {2u, 8u}) {
    FillChain first(workers);
    drawing(first);
    ASSERT_TRUE(first.fill->Validate());
    EXPECT_NE(first.log.str().find(" sent to thread "), std::string::npos) << workers;
    for (int run = 0; run < 3; ++run) {
      FillChain again(workers);
      drawing(again);
      ASSERT_TRUE(again.fill->Validate());
      EXPECT_EQ(ordered(again), ordered(first)) << workers << " workers, run " << run;
    }
  }
}

// The worker rule: searches of small regions (a few arches) cost less than
// the barriers of a lockstep tick, so they stay on one worker however many
// there are; large regions take as many workers as the processors and the
// searches allow, and a few searches never pay for the starts.
TEST(RegionFill, WorkerCountFollowsTheAmountOfWork) {
  const struct {
    unsigned processors;
    std::size_t searches;
    double arches;
    unsigned workers;
  } cases[] = {{8, 0, 4, 1},         {8, 1, 1000, 1},       {8, 100000, 4, 1},  {8, 100000, 12, 1},
               {8, 100000, 1000, 8}, {4, 100000, 1000, 4},  {8, 4, 10000, 4},   {8, 2, 50, 1},
               {0, 100000, 1000, 1}, {1, 100000, 1000, 1},  {8, 100000, -5, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(ci::geometry::refill_worker_count(c.processors, c.searches, c.arches), c.workers)
        << c.processors << " processors, " << c.searches << " searches of " << c.arches << " arches";
}

// The processors the rules count on: those the load leaves idle, at least
// one, all of them when the load is no number.
TEST(RegionFill, IdleProcessorsLeaveTheLoadOut) {
  const struct {
    unsigned processors;
    double load;
    unsigned idle;
  } cases[] = {{8, 0, 8},   {8, 0.5, 7}, {8, 3.9, 4}, {8, 7.2, 1},         {8, 30, 1},
               {0, 0, 1},   {1, 0, 1},   {8, -1, 8},  {8, std::nan(""), 8}};
  for (const auto& c : cases)
    EXPECT_EQ(ci::geometry::idle_processors(c.processors, c.load), c.idle) << c.processors << " " << c.load;
  EXPECT_GE(ci::geometry::idle_processors(), 1u);
}

TEST(RegionFill, RegionFoundByTwoWorkersIsKeptByTheLowerIndex) {
  for (unsigned workers : {1u, 2u}) {
    FillChain c(workers);
    add_rect(*c.lines, 0, 0, 4, 4);
    // Two stale areas whose points lie in the one remaining region.
    c.Area({P(0, 0), P(2, 0), P(2, 4), P(0, 4)}, L"first", {P(1, 1)});
    c.Area({P(2, 0), P(4, 0), P(4, 4), P(2, 4)}, L"second", {P(3, 3)});
    ASSERT_TRUE(c.fill->Validate());
    ASSERT_EQ(c.areas->cycles.size(), 1u) << workers;
    EXPECT_EQ(c.areas->cycles[0]->name, L"first") << workers;
  }
}

TEST(RegionFill, ThreadThatFailsToStartHandsItsItemsOn) {
  FillChain reference(1);
  grid_drawing(reference, 6);
  ASSERT_TRUE(reference.fill->Validate());
  for (unsigned failAt : {1u, 3u}) {
    FillChain c(4);
    grid_drawing(c, 6);
    ci::geometry::detail::refill_thread_start_hook() = ci::geometry::testing::fail_thread_start(failAt);
    const bool ok = c.fill->Validate();
    ci::geometry::detail::refill_thread_start_hook() = nullptr;
    ASSERT_TRUE(ok);
    EXPECT_EQ(c.Summary(), reference.Summary()) << failAt;
  }
}

TEST(RegionFill, WorkerThatThrowsEndsTheRunWithItsErrorAndNoHang) {
  FillChain c(4);
  grid_drawing(c, 6);
  const std::size_t before = c.areas->cycles.size();
  std::atomic<int> ticks{0};
  ci::geometry::detail::refill_worker_tick_hook() = [&](unsigned i) {
    if (i == 2 && ticks.fetch_add(1) == 1) throw std::runtime_error("worker failed");
  };
  EXPECT_THROW(c.fill->Validate(), std::runtime_error);
  ci::geometry::detail::refill_worker_tick_hook() = nullptr;
  EXPECT_FALSE(c.fill->IsValid());
  EXPECT_EQ(c.areas->cycles.size(), before);  // the old areas are still there
}

}  // namespace region_fill_test

namespace region_fill_test {

// Drawn areas whose outline nodes lie off the lines' nodes by less than the
// joining length (rounding, or a node the planar graph moved to a line),
// with nodes the lines split their sides at since (adiabatic rectangles
// drawn at a wall's cut ends before its layers) and with a node on a side
// where the lines have none: each is found again with its own material,
// none taken by a neighbour or lost, on the lines' very nodes, so that no
// node of the areas lies within the welding length of another; with and
// without contained points (the latter found from points of their own
// outline). Seeded: cells of 12.5 mm x 10 mm moved along x by whole
// millimetres, each corner of each area moved on its own.
TEST(RegionFill, DrawnAreasOffTheLinesWithinTheJoiningLengthAreFoundOnTheLinesNodes) {
  constexpr int kColumns = 4, kRows = 3;
  constexpr double w = 0.0125, h = 0.01;
  const double d = ci::geometry::kJoiningLength;
  for (unsigned seed = 1; seed <= 12; ++seed)
    for (const bool points : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << (points ? ", points" : ", no points"));
      std::uint64_t state = seed * 0x9E3779B97F4A7C15ull;
      auto unit = [&] {  // in [-1, 1)
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0;
      };
      // Most corners a rounding off, some up to nine tenths of the joining length.
      auto off = [&](P p) { return p + P(unit(), unit()) * (unit() > 0 ? 0.9 * d : 1e-15); };
      FillChain c;
      const P origin(0.001 * static_cast<double>(seed), 0.0);
      auto corner = [&](int i, int j) { return origin + P(i * w, j * h); };
      for (int i = 0; i <= kColumns; ++i)
        for (int j = 0; j <= kRows; ++j) {
          if (j < kRows) add_line(*c.lines, corner(i, j), corner(i, j + 1));
          if (i < kColumns) add_line(*c.lines, corner(i, j), corner(i + 1, j));
        }
      // The rectangles at both ends, their inner sides the grid's, split by
      // the rows.
      for (const int i : {-1, kColumns + 1}) {
        const int inner = i < 0 ? 0 : kColumns;
        add_line(*c.lines, corner(inner, 0), corner(i, 0));
        add_line(*c.lines, corner(i, 0), corner(i, kRows));
        add_line(*c.lines, corner(i, kRows), corner(inner, kRows));
      }
      auto area = [&](std::vector<P> outline, const std::wstring& name, P middle) {
        for (P& p : outline) p = off(p);
        c.Area(outline, name, points ? std::vector<P>{middle} : std::vector<P>{});
      };
      for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j)
          area({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)},
               L"m" + std::to_wstring(i) + L"," + std::to_wstring(j), corner(i, j) + P(w / 2, h / 2));
      const P middleOf[] = {corner(-1, 0) + P(w / 2, kRows * h / 2), corner(kColumns, 0) + P(w / 2, kRows * h / 2)};
      area({corner(-1, 0), corner(0, 0), corner(0, kRows), corner(-1, kRows)}, L"left", middleOf[0]);
      // A node half way up the outer side, where the lines have none.
      area({corner(kColumns, 0), corner(kColumns + 1, 0), corner(kColumns + 1, 0) + P(0, kRows * h / 2),
            corner(kColumns + 1, kRows), corner(kColumns, kRows)},
           L"right", middleOf[1]);
      ASSERT_TRUE(c.fill->Validate());
      ASSERT_FALSE(c.fill->GetLostArea().any);
      ASSERT_EQ(c.areas->cycles.size(), static_cast<std::size_t>(kColumns * kRows + 2));
      auto expect_held = [&](P middle, const std::wstring& name) {
        int holding = 0;
        for (const Cycle* a : c.areas->cycles)
          if (ci::geometry::is_point_inside_cycle(*a, middle, 0.0)) {
            ++holding;
            EXPECT_EQ(a->name, name);
            EXPECT_EQ(a->path.size(), name[0] == L'm' ? 4u : 4u + kRows - 1) << "the lines' nodes";
          }
        EXPECT_EQ(holding, 1) << ci::wide_to_utf8(name);
      };
      for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j)
          expect_held(corner(i, j) + P(w / 2, h / 2), L"m" + std::to_wstring(i) + L"," + std::to_wstring(j));
      expect_held(middleOf[0], L"left");
      expect_held(middleOf[1], L"right");
      for (const auto* n : c.areas->nodes) {
        EXPECT_NE(node_at(*c.lines, n->position, 0.0), nullptr)
            << "(" << n->position.x << ", " << n->position.y << ") is no node of the lines";
        for (const auto* m : c.areas->nodes)
          if (m != n) EXPECT_FALSE(ci::geometry::points_weld(n->position, m->position));
      }
    }
}

}  // namespace region_fill_test

// The whole geometry chain on frame-like drawings (see frame_drawing.h):
// drawn lines -> planar graph -> region fill -> boundary extraction (paths,
// cuts, cavity regions, screw rules, id carry-over) -> increased-resistance
// boundaries. About 72 lines per profile: from 14 profiles (about 1000
// lines) to 13900 (about a million). The stage times of the last iteration
// are reported as counters (ms); run with --benchmark_repetitions=3 and read
// the medians. Each stage's processor time comes split into user time (the
// stage's own work) and system time (mostly the kernel clearing the fresh
// memory the stage touches, which on some virtual machines costs more than
// the work itself).
//
// BM_GeometryChain/profiles/workers: the validators as the project wires
// them; workers 1, 2, 4 or 8 run the region fill and the cut search on that
// many workers, 0 lets them choose by the amount of work.
// BM_BoundaryStages/profiles/workers: the boundary extraction's steps
// called one by one on the filled areas of the chain, each timed (copy: the
// areas into a new boundary graph; transfer: the id carry-over; replace: the
// held boundary graph takes the new one's content, as the validator does;
// held copy: the increased-resistance stage's copy of the held graph;
// increased: the increased-resistance passes), after one untimed pass.
// BM_FillTables/profiles/reserve: the region fill alone, its extra fills on
// one worker, with the areas graph's tables sized for the drawing's lines
// first (reserve 1, as the program fills) or grown as the fills add to them
// (reserve 0).
// BM_FreshMemory/megabytes: what this machine charges for memory, to read the
// chain's system times by (see there).
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/heap_reuse.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/boundary/boundary_extraction.h"
#include "engine/geometry/boundary/boundary_paths.h"
#include "engine/geometry/boundary/cavity_cuts.h"
#include "engine/geometry/boundary/cavity_regions.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/boundary/screw_rules.h"
#include "engine/geometry/testing/frame_drawing.h"
#include "engine/geometry/testing/geometry_chain.h"

namespace {

using P = ci::math::vec2<double>;
using ci::heat_conduction_2d::boundary_graph_t;

struct Chain : ci::geometry::testing::GeometryChainWiring {
  explicit Chain(int profiles) {
    const auto d = ci::geometry::testing::draw_frame_rows(*lines, profiles);
    fills->GetParameterMap()["fill_positions"] = d.fillPoints;
    fills->GetParameterMap()["fill_base_cycles"] = d.fillMaterials;
  }
};

std::ostringstream sink;

// The allocator set up as the program sets it up.
// Large heap pages first: this may run the benchmark anew with them.
const bool large_pages = ci::restart_with_large_heap_pages();
const bool heap_reuse = ci::keep_freed_memory_for_reuse();

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// One stage's cost: wall time, the processor time of the process (user
// and system: the system's share is mostly the kernel clearing fresh memory
// for it), its page faults (fresh memory touched, or given back and touched
// again) and the process's peak resident memory after it.
struct StageCost {
  double ms = 0, userMs = 0, systemMs = 0, faults = 0, peakMb = 0;
};

class StageMeter {
 public:
  StageMeter() : wall_(std::chrono::steady_clock::now()) { getrusage(RUSAGE_SELF, &start_); }
  StageCost Stop() const {
    rusage end{};
    getrusage(RUSAGE_SELF, &end);
    StageCost c;
    c.ms = ms_since(wall_);
    c.userMs = ms_between(start_.ru_utime, end.ru_utime);
    c.systemMs = ms_between(start_.ru_stime, end.ru_stime);
    c.faults = static_cast<double>((end.ru_minflt + end.ru_majflt) - (start_.ru_minflt + start_.ru_majflt));
    c.peakMb = static_cast<double>(end.ru_maxrss) / 1024.0;
    return c;
  }

 private:
  static double ms_between(const timeval& a, const timeval& b) {
    return (static_cast<double>(b.tv_sec - a.tv_sec) * 1e6 + static_cast<double>(b.tv_usec - a.tv_usec)) / 1e3;
  }
  std::chrono::steady_clock::time_point wall_;
  rusage start_{};
};

void BM_GeometryChain(benchmark::State& state) {
  ci::geometry::set_algorithm_log(&sink);
  Chain chain(static_cast<int>(state.range(0)));
  chain.fill->workers = static_cast<unsigned>(state.range(1));
  chain.extraction->workers = static_cast<unsigned>(state.range(1));
  StageCost pslg, fill, extraction, increased;
  for (auto _ : state) {
    state.PauseTiming();
    chain.areas->Init(P(1, 1), true, true);  // cleared and ready for new areas
    chain.pslg->Invalidate();
    sink.str("");
    state.ResumeTiming();
    {
      StageMeter m;
      chain.planarHolder->Validate();
      pslg = m.Stop();
    }
    {
      StageMeter m;
      chain.areasHolder->Validate();
      fill = m.Stop();
    }
    {
      StageMeter m;
      if (!chain.extraction->Validate()) state.SkipWithError("boundary extraction failed");
      extraction = m.Stop();
    }
    {
      StageMeter m;
      if (!chain.increasedHolder->Validate()) state.SkipWithError("increased resistance failed");
      increased = m.Stop();
    }
  }
  int cavities = 0;
  for (const auto* c : chain.boundary->cycles) cavities += c->type == ci::heat_conduction_2d::kMaterialCavity;
  state.counters["lines"] = static_cast<double>(chain.lines->arches.size());
  state.counters["areas"] = static_cast<double>(chain.areas->cycles.size());
  state.counters["boundary_arches"] = static_cast<double>(chain.boundary->arches.size());
  state.counters["cavities"] = cavities;
  state.counters["cut_records"] = static_cast<double>(chain.increased->GetClosures().size());
  const std::pair<const char*, const StageCost*> stages[] = {
      {"pslg", &pslg}, {"fill", &fill}, {"extraction", &extraction}, {"increased", &increased}};
  for (const auto& [name, c] : stages) {
    const std::string n = name;
    state.counters[n + "_ms"] = c->ms;
    state.counters[n + "_user_ms"] = c->userMs;
    state.counters[n + "_system_ms"] = c->systemMs;
    state.counters[n + "_faults"] = c->faults;
    state.counters[n + "_peak_mb"] = c->peakMb;
  }
  // The extraction's cut searches (wall time), from its log.
  {
    const std::string log = sink.str();
    const auto at = log.rfind("Cut search time: ");
    if (at != std::string::npos) state.counters["cut_search_ms"] = std::stod(log.substr(at + 17));
  }
  ci::geometry::set_algorithm_log(nullptr);
}

// The extraction's steps in the validator's order (default settings:
// EN ISO 10077-2, mode 1), then the increased-resistance passes.
void BM_BoundaryStages(benchmark::State& state) {
  using namespace ci::geometry;
  set_algorithm_log(&sink);
  Chain chain(static_cast<int>(state.range(0)));
  const unsigned workers = static_cast<unsigned>(state.range(1));
  chain.areasHolder->Validate();
  const CavityMaterials materials = make_cavity_materials("en_iso_10077_2", ci::ParameterMap());
  const int mode = 1;
  boundary_graph_t previous(true);
  double copyMs = 0, pathsMs = 0, cutsMs = 0, regionsMs = 0, screwMs = 0, transferMs = 0, replaceMs = 0,
         heldCopyMs = 0, increasedMs = 0;
  std::size_t pathCount = 0;
  // One pass of the stages; the graphs it makes go when it returns.
  auto stages = [&] {
    auto t = std::chrono::steady_clock::now();
    boundary_graph_t fresh(true);
    fresh = *chain.areas;
    copyMs = ms_since(t);
    t = std::chrono::steady_clock::now();
    std::list<BoundaryPath<boundary_graph_t>> paths;
    find_boundary_paths(fresh, paths);
    pathsMs = ms_since(t);
    pathCount = paths.size();
    regionsMs = 0;
    std::list<PathClosureSimple> records;
    CavityCycleSet createdSet;
    CavityCycleList created;
    // The cut search's look-ups as the validator gives them: a grid of the
    // arches (those the cavity regions add listed after each path) and the
    // glazing boxes.
    t = std::chrono::steady_clock::now();
    ArchGrid<boundary_graph_t> grid;
    const bool gridReady = grid.Build(fresh.arches);
    const CavityGlazing glazing = cavity_glazing_boxes(fresh);
    std::size_t listed = fresh.archPool->size();
    cutsMs = ms_since(t);
    for (const auto& path : paths) {
      std::vector<boundary_graph_t::Arch*> arches(path.arches.begin(), path.arches.end());
      std::list<CavityCut> tree;
      t = std::chrono::steady_clock::now();
      find_cavity_cuts(fresh, arches, !path.outer, tree, 0.3, mode, 0.0001, nullptr, workers,
                       {gridReady && grid.ready() ? &grid : nullptr, &glazing});
      cutsMs += ms_since(t);
      t = std::chrono::steady_clock::now();
      created.clear();
      build_cut_regions(fresh, tree, arches, created, materials);
      createdSet.insert(created.begin(), created.end());
      if (!path.outer) {
        created.clear();
        build_cavity_remainder(fresh, path, tree, created, materials);
        createdSet.insert(created.begin(), created.end());
      }
      append_cut_records(tree, records);
      regionsMs += ms_since(t);
      t = std::chrono::steady_clock::now();
      for (; gridReady && listed < fresh.archPool->size(); ++listed) {
        auto* a = fresh.archPool->Get(listed);
        if (a->index < fresh.arches.size() && fresh.arches[a->index] == a) grid.Add(a);
      }
      cutsMs += ms_since(t);
    }
    t = std::chrono::steady_clock::now();
    apply_screw_rules(fresh, 0.002, 0.01, materials[1], 0.0001, createdSet, mode, records);
    screwMs = ms_since(t);
    t = std::chrono::steady_clock::now();
    transfer_boundary_ids(previous, fresh, 0.0001, true);
    transferMs = ms_since(t);
    t = std::chrono::steady_clock::now();
    previous = std::move(fresh);
    replaceMs = ms_since(t);
    // The increased-resistance stage works on a copy of the held graph
    // (made outside the timing), which keeps its ids for the next pass.
    boundary_graph_t worked(true);
    t = std::chrono::steady_clock::now();
    worked = previous;
    heldCopyMs = ms_since(t);
    t = std::chrono::steady_clock::now();
    assign_unset_boundary_ids(worked, 0);
    increase_boundary_resistance(worked, 0, 1, P(0, -1), 0.0014, 2, records, {{7, 1}});
    increase_boundary_resistance(worked, 2, -1, P(0, -1), 0.0014, 2, records, {{8, 3}});
    increasedMs = ms_since(t);
    sink.str("");
  };
  // A first pass outside the timing: the sizes that run once would otherwise
  // report the page faults of memory the heap has not held yet, which the
  // sizes that run many times do not.
  stages();
  for (auto _ : state) stages();
  state.counters["paths"] = static_cast<double>(pathCount);
  state.counters["copy_ms"] = copyMs;
  state.counters["paths_ms"] = pathsMs;
  state.counters["cuts_ms"] = cutsMs;
  state.counters["regions_ms"] = regionsMs;
  state.counters["screw_ms"] = screwMs;
  state.counters["transfer_ms"] = transferMs;
  state.counters["replace_ms"] = replaceMs;
  state.counters["held_copy_ms"] = heldCopyMs;
  state.counters["increased_ms"] = increasedMs;
  set_algorithm_log(nullptr);
}

// The boundary graph as the extraction leaves it: the filled areas copied
// in, then the cut and cavity regions of every boundary path built (one
// worker).
void extract_regions(const Chain& chain, const ci::geometry::CavityMaterials& materials, boundary_graph_t& graph) {
  using namespace ci::geometry;
  graph = *chain.areas;
  std::list<BoundaryPath<boundary_graph_t>> paths;
  find_boundary_paths(graph, paths);
  CavityCycleList created;
  for (const auto& path : paths) {
    std::vector<boundary_graph_t::Arch*> arches(path.arches.begin(), path.arches.end());
    std::list<CavityCut> tree;
    find_cavity_cuts(graph, arches, !path.outer, tree, 0.3, 1, 0.0001, nullptr, 1, {});
    build_cut_regions(graph, tree, arches, created, materials);
    if (!path.outer) build_cavity_remainder(graph, path, tree, created, materials);
  }
}

// BM_HeldGraphReplacement/profiles/take: only the replacement of the held
// boundary graph by a new one as the extraction leaves it (cut and cavity
// regions built), by copy (take 0) or by taking the new graph's objects
// (take 1, what the extraction does). The held graph holds the previous
// replacement's result, as between two runs.
void BM_HeldGraphReplacement(benchmark::State& state) {
  using namespace ci::geometry;
  set_algorithm_log(&sink);
  Chain chain(static_cast<int>(state.range(0)));
  const bool take = state.range(1) != 0;
  chain.areasHolder->Validate();
  const CavityMaterials materials = make_cavity_materials("en_iso_10077_2", ci::ParameterMap());
  auto extracted = [&](boundary_graph_t& graph) { extract_regions(chain, materials, graph); };
  boundary_graph_t held(true);
  extracted(held);
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<boundary_graph_t>(true);
    extracted(*fresh);
    sink.str("");
    state.ResumeTiming();
    if (take)
      held = std::move(*fresh);
    else
      held = *fresh;
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
  state.counters["boundary_arches"] = static_cast<double>(held.arches.size());
  set_algorithm_log(nullptr);
}

// BM_GraphCopies/profiles/kind: the whole-graph copies the chain makes, alone,
// into a target that holds the previous copy (as the chain's held graphs
// do): kind 0 the drawn lines into the working graph of the planar graph
// construction; 1 the filled areas into a new boundary graph; 2 a boundary
// graph as the extraction leaves it (cut and cavity regions built) into the
// held one; 3 the held boundary graph (itself a copy, so its trees are
// replicated) into the increased-resistance graph.
void BM_GraphCopies(benchmark::State& state) {
  using namespace ci::geometry;
  set_algorithm_log(&sink);
  Chain chain(static_cast<int>(state.range(0)));
  const int kind = static_cast<int>(state.range(1));
  chain.areasHolder->Validate();
  const CavityMaterials materials = make_cavity_materials("en_iso_10077_2", ci::ParameterMap());
  boundary_graph_t extracted(true);
  if (kind >= 2)
    extract_regions(chain, materials, extracted);
  else
    extracted = *chain.areas;
  boundary_graph_t held(true);
  held = extracted;
  ci::heat_conduction_2d::lines_graph_t working(P(1, 1), false, true);
  boundary_graph_t target(true);
  auto copy = [&] {
    switch (kind) {
      case 0: working = *chain.lines; break;
      case 1: target = *chain.areas; break;
      case 2: target = extracted; break;
      default: target = held; break;
    }
  };
  copy();
  for (auto _ : state) copy();
  state.counters["arches"] =
      static_cast<double>(kind == 0 ? working.arches.size() : target.arches.size());
  set_algorithm_log(nullptr);
}

void BM_FillTables(benchmark::State& state) {
  ci::geometry::set_algorithm_log(&sink);
  Chain chain(static_cast<int>(state.range(0)));
  chain.fill->workers = 1;
  chain.fill->reserveTables = state.range(1) != 0;
  chain.planarHolder->Validate();
  StageCost fill;
  for (auto _ : state) {
    state.PauseTiming();
    chain.areas->Init(P(1, 1), true, true);  // cleared and ready for new areas
    chain.fill->Invalidate();
    sink.str("");
    state.ResumeTiming();
    StageMeter m;
    chain.areasHolder->Validate();
    fill = m.Stop();
  }
  state.counters["areas"] = static_cast<double>(chain.areas->cycles.size());
  state.counters["fill_user_ms"] = fill.userMs;
  state.counters["fill_system_ms"] = fill.systemMs;
  state.counters["fill_faults"] = fill.faults;
  ci::geometry::set_algorithm_log(nullptr);
}

// BM_FreshMemory/megabytes: the cost of memory the process has never touched,
// in large pages as the allocator asks for them (fresh_ms_per_mb), and of
// the same amount unmapped and mapped again at once (again_ms_per_mb). The
// chain's system time is about its peak memory times the first figure. On
// virtual machines whose host takes back the guest's free memory, the first
// figure is up to twenty times the second and depends on what ran before:
// memory another process freed a few seconds ago comes cheaper (so this
// probe, too, makes the next process's memory cheaper). Run it alone.
void BM_FreshMemory(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  auto touch = [bytes](double& ms) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    madvise(p, bytes, MADV_HUGEPAGE);
    const auto t = std::chrono::steady_clock::now();
    auto* c = static_cast<volatile unsigned char*>(p);
    for (std::size_t i = 0; i < bytes; i += 4096) c[i] = 1;
    ms = ms_since(t);
    munmap(p, bytes);
    return true;
  };
  double fresh = 0, again = 0;
  for (auto _ : state)
    if (!touch(fresh) || !touch(again)) state.SkipWithError("no memory");
  const double mb = static_cast<double>(state.range(0));
  state.counters["fresh_ms_per_mb"] = fresh / mb;
  state.counters["again_ms_per_mb"] = again / mb;
}

// Profiles: about 1k, 2.9k, 11.5k, 29k, 115k, 288k and 1M lines.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int profiles : {14, 40, 160, 400, 1600, 4000, 13900})
    for (int workers : {1, 2, 4, 8, 0}) b->Args({profiles, workers});
}

BENCHMARK(BM_GeometryChain)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundaryStages)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphCopies)->ArgsProduct({{160, 1600, 4000}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTables)->ArgsProduct({{400, 1600, 4000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshMemory)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldGraphReplacement)
    ->ArgsProduct({{14, 160, 1600, 4000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

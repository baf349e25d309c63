/*
 * Runs the cut searches of many boundary paths at once on the still unchanged graph, then hands
 * each one out at its path's turn if nothing nearby has changed. PathCutSearches drives this: its
 * constructor decides whether searching ahead pays, and for each path Search comes first, then
 * BeforeRegions, the building of the regions and AfterRegions. The last two calls feed the boxes
 * of changed arches into an index owned by CutSearchesAhead, and Take checks a path's widened box
 * against that index. A refused path is searched again on the current graph, so skipping a note
 * could let an outdated cut tree through.
 */
#include "engine/geometry/boundary/cut_search_ahead.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/idle_processors.h"
#include "engine/geometry/algorithms/search_ahead_hooks.h"
#include "engine/geometry/algorithms/worker_count.h"

namespace ci::geometry {

namespace {

using vec = ci::math::vec2<double>;

// Starting from the inverted box (DBL_MAX, -DBL_MAX), the first point sets both corners.
void extend(vec& mn, vec& mx, const vec& p) {
  mn = vec(std::min(mn.x, p.x), std::min(mn.y, p.y));
  mx = vec(std::max(mx.x, p.x), std::max(mx.y, p.y));
}

void arch_box(const boundary_graph_t::Arch* a, vec& mn, vec& mx) {
  mn = vec(std::min(a->v1.x, a->v2.x), std::min(a->v1.y, a->v2.y));
  mx = vec(std::max(a->v1.x, a->v2.x), std::max(a->v1.y, a->v2.y));
}

// The first and second arch of every cut of the tree, children included.
void cut_end_arches(const std::list<CavityCut>& tree, std::vector<int>& out) {
  for (const CavityCut& c : tree) {
    out.push_back(c.firstArch);
    out.push_back(c.secondArch);
    cut_end_arches(c.children, out);
  }
}

}  // namespace

unsigned cut_paths_worker_count(unsigned processors, std::size_t paths, std::size_t arches) {
  // A path is searched by one thread, so a single path leaves nothing to share.
  if (paths < 2) return 1;
  ParallelWork work = shared_size_work(paths, arches, 1.0, kAheadCutPathNs, kAheadCutArchNs);
  work.syncCost = kAheadCutClaimNs;
  work.startCost = kAheadCutStartNs;
  return parallel_worker_count(processors, work);
}

CutSearchesAhead::CutSearchesAhead(const boundary_graph_t& graph, std::vector<Path> paths, double maxCut, int mode,
                                   double tolerance, unsigned workers, CavityCutIndex index,
                                   const std::atomic<bool>* cancel)
    : paths_(std::move(paths)),
      boxes_(paths_.size()),
      searches_(paths_.size()),
      made_(paths_.size(), 0),
      margin_(4 * tolerance + kGeomEps) {
  // Each path's box, widened so that it holds every box its search looks
  // into (a chord's box is widened by the tolerance).
  double extent = 0;
  std::size_t finite = 0;
  for (std::size_t j = 0; j < paths_.size(); ++j) {
    vec mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
    for (const Arch* a : *paths_[j].arches) {
      extend(mn, mx, a->v1);
      extend(mn, mx, a->v2);
    }
    // A path without arches keeps an inverted box here, with its lower corner above its upper one.
    boxes_[j] = {vec(mn.x - margin_, mn.y - margin_), vec(mx.x + margin_, mx.y + margin_)};
    const double size = std::max(mx.x - mn.x, mx.y - mn.y);
    // An empty path gives -DBL_MAX - DBL_MAX, which is minus infinity, and is left out of the mean
    // along with boxes of no extent.
    if (std::isfinite(size) && size > 0) {
      extent += size;
      ++finite;
    }
  }
  // The index is set up with the mean larger side of the boxes: sides of 0.3 and 0.1 give 0.2. The
  // fallback of 1.0 avoids a division by zero.
  changes_ = BoxIndex<int>(finite ? extent / static_cast<double>(finite) : 1.0);

  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (;;) {
      // The atomic claim gives each index to one thread, so the result slots need no lock. Relaxed
      // order is enough because the joins below publish the results to the caller.
      const std::size_t j = next.fetch_add(1, std::memory_order_relaxed);
      if (j >= paths_.size() || (cancel && cancel->load(std::memory_order_relaxed))) return;
      const Path& p = paths_[j];
      if (!p.searched || p.arches->size() >= kAheadCutLongPath) continue;
      // An exception leaving a helper's thread function would end the program, so it must be
      // caught inside the loop.
      try {
        if (const auto& hook = detail::search_ahead_search_hook()) hook(j);
        CavityCutSearch s = search_cavity_cuts(graph, *p.arches, p.hole, maxCut, mode, tolerance, cancel, 1, index);
        if (s.cancelled || s.quadtreeOrder) continue;  // searched again at its turn
        searches_[j] = std::move(s);
        // Set last, so a search that throws stays unmade. The flags are chars because threads may
        // write neighbouring chars at once, which the packed bits of vector<bool> do not allow.
        made_[j] = 1;
      } catch (...) {
        // Searched again at its turn, where a failure stops the extraction.
      }
    }
  };
  std::vector<std::thread> helpers;
  const unsigned count = std::max(1u, workers);
  // Reserving first means no reallocation can fail while started threads are still unjoined.
  helpers.reserve(count - 1);
  for (unsigned i = 1; i < count; ++i) {
    try {
      if (const auto& hook = detail::search_ahead_start_hook()) hook(i - 1);
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // those started and the caller share the paths
    }
  }
  workers_ = static_cast<unsigned>(helpers.size()) + 1;
  work();
  for (std::thread& t : helpers) t.join();
}

// The pointer leads into this object's own storage, and the caller may empty the tree it finds
// there.
CavityCutSearch* CutSearchesAhead::Take(std::size_t j) {
  bool holds = j < made_.size() && made_[j] && !changedEverywhere_;
  if (holds)
    changes_.ForEachMeeting(boxes_[j].mn, boxes_[j].mx, [&](int) { holds = false; });
  ++(holds ? taken_ : refused_);
  return holds ? &searches_[j] : nullptr;
}

// Once a box cannot be stored, the flag makes Take refuse every later path, since the index no
// longer knows all changes.
void CutSearchesAhead::Note(const vec& mn, const vec& mx) {
  if (!changes_.Insert(mn, mx, 0)) changedEverywhere_ = true;
}

// Outer paths answer false, so their added arches are always noted. For a hole path NoteSplits has
// already noted the whole box, which covers the arches inside it.
bool CutSearchesAhead::Inside(const Arch* a, std::size_t j) const {
  if (!paths_[j].hole) return false;
  const Box& b = boxes_[j];
  for (const vec& p : {a->v1, a->v2})
    if (!(p.x >= b.mn.x && p.x <= b.mx.x && p.y >= b.mn.y && p.y <= b.mx.y)) return false;
  return true;
}

// Must run before the regions are built, while the arches still have their full length. Cuts
// joining arches 0 and 1, and 0 and 2, give the ends 0, 1, 0, 2, which are noted once each as 0,
// 1, 2.
void CutSearchesAhead::NoteSplits(std::size_t j, const std::list<CavityCut>& tree, const std::vector<Arch*>& arches) {
  if (paths_[j].hole) {
    Note(boxes_[j].mn, boxes_[j].mx);
    return;
  }
  std::vector<int> ends;
  cut_end_arches(tree, ends);
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  for (int i : ends) {
    if (i < 0 || static_cast<std::size_t>(i) >= arches.size()) continue;
    vec mn, mx;
    arch_box(arches[static_cast<std::size_t>(i)], mn, mx);
    Note(mn, mx);
  }
}

void CutSearchesAhead::NoteAdded(std::size_t j, const boundary_graph_t& graph, std::size_t firstNew) {
  for (std::size_t i = firstNew; i < graph.archPool->size(); ++i) {
    const Arch* a = graph.archPool->Get(i);
    if (Inside(a, j)) continue;
    vec mn, mx;
    arch_box(a, mn, mx);
    Note(mn, mx);
  }
}

PathCutSearches::PathCutSearches(const boundary_graph_t& graph, const std::vector<std::vector<Arch*>>& arches,
                                 const std::vector<char>& outer, int mode, double maxCut, double tolerance,
                                 unsigned workers, CavityCutIndex index, bool reference, const std::atomic<bool>& cancel)
    : graph_(graph),
      arches_(arches),
      outer_(outer),
      mode_(mode),
      maxCut_(maxCut),
      tolerance_(tolerance),
      workers_(workers),
      index_(index),
      reference_(reference),
      cancel_(cancel) {
  if (reference || !index.grid) return;
  const auto started = std::chrono::steady_clock::now();
  std::vector<CutSearchesAhead::Path> list;
  list.reserve(arches.size());
  std::size_t searched = 0, archCount = 0;
  for (std::size_t j = 0; j < arches.size(); ++j) {
    const bool search = Searched(j) && arches[j].size() < kAheadCutLongPath;
    // Unsearched paths are listed too, so that index j means the same path in both classes and
    // each has a box for NoteSplits.
    list.push_back({&arches[j], !outer[j], search});
    if (search) {
      ++searched;
      archCount += arches[j].size();
    }
  }
  // A requested count is capped by the paths to search: 8 workers for 3 paths become 3. With none
  // to search it becomes 1, and nothing runs ahead.
  const unsigned count = workers ? std::min<std::size_t>(workers, std::max<std::size_t>(1, searched))
                                 : cut_paths_worker_count(idle_processors(), searched, archCount);
  if (count >= 2)
    ahead_ = std::make_unique<CutSearchesAhead>(graph, std::move(list), maxCut, mode, tolerance, count, index, &cancel);
  time_ += std::chrono::steady_clock::now() - started;
}

bool PathCutSearches::Searched(std::size_t j) const { return !(mode_ == 2 && !outer_[j]); }

void PathCutSearches::Search(std::size_t j, std::list<CavityCut>& tree) {
  if (!Searched(j)) return;
  if (CavityCutSearch* found = ahead_ ? ahead_->Take(j) : nullptr) {
    algorithm_log() << "solve time: " << found->solveMs << "\n";
    algorithm_log() << "peeling time: " << found->peelingMs << "\n";
    // Splicing moves the cuts without copying and leaves the stored tree empty, so a second Take
    // of this path would yield no cuts.
    tree.splice(tree.end(), found->tree);
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  find_cavity_cuts(graph_, arches_[j], !outer_[j], tree, maxCut_, mode_, tolerance_, &cancel_, workers_, index_,
                   reference_);
  time_ += std::chrono::steady_clock::now() - started;
}

void PathCutSearches::BeforeRegions(std::size_t j, const std::list<CavityCut>& tree) {
  // AfterRegions reads this pool size back, so the two calls must enclose the building of one
  // path's regions before the next path begins.
  firstNew_ = graph_.archPool->size();
  if (ahead_) ahead_->NoteSplits(j, tree, arches_[j]);
}

void PathCutSearches::AfterRegions(std::size_t j) {
  if (ahead_) ahead_->NoteAdded(j, graph_, firstNew_);
}

void PathCutSearches::Log(std::ostream& log) const {
  log << "Cut search time: " << std::chrono::duration<double, std::milli>(time_).count() << "\n";
  if (ahead_)
    log << "Cut searches ahead: " << ahead_->Workers() << " workers, " << ahead_->Taken() << " taken, "
        << ahead_->Refused() << " searched at their turn\n";
}

}  // namespace ci::geometry

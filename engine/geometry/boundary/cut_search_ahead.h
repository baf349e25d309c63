// The cut searches of a drawing's boundary paths, run ahead of the paths'
// regions. The extraction works through the paths one by one: each path's
// cut search reads the boundary graph, and the regions of its cuts then
// change the graph. A drawing of many frames has thousands of short paths,
// whose searches are most of that work; here they all run at once, on
// helper threads, on the graph as it stands before the first region.
//
// Building a path's regions changes the graph only along that path: it
// splits the path's arches at the cut ends and adds arches (the cut chords,
// and the outlines of the regions and of the islands inside them) along
// them. A search reads the graph only near its own path (its arches and
// their nodes, and the arches across its chords, which join two points of
// the path). So a search made ahead still holds when no change made since
// lies near its path; otherwise the path is searched again at its turn, on
// the graph as it stands then. Either way every path gets the cuts of a
// search at its turn, as when the paths are worked through one by one.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/boundary/cavity_cuts.h"
#include "engine/geometry/graph_types.h"

namespace ci::geometry {

// How many threads (the caller included) search `paths` paths of `arches`
// arches in all at once, with `processors` processors (the geometry chain's
// worker rule). A path's search costs about 1 us plus 0.4 us per arch (the
// short cavity paths of a frame take 3 to 4 us; longer paths compare more
// pairs per arch, so the estimate errs low); each path costs a little more
// in the shared claims and in the check at its turn, and each helper its
// start.
inline constexpr double kAheadCutPathNs = 1000;
inline constexpr double kAheadCutArchNs = 400;
inline constexpr double kAheadCutClaimNs = 500;
inline constexpr double kAheadCutStartNs = 100000;
unsigned cut_paths_worker_count(unsigned processors, std::size_t paths, std::size_t arches);

// Paths of this many arches or more are left out of the searches ahead: a
// search of such a path is worth several workers of its own
// (cut_search_worker_count), which it gets at its turn.
inline constexpr std::size_t kAheadCutLongPath = 1000;

class CutSearchesAhead {
 public:
  using Arch = boundary_graph_t::Arch;

  struct Path {
    const std::vector<Arch*>* arches = nullptr;  // in walking order; not owned
    bool hole = false;
    bool searched = false;  // by the searches ahead (mode 2 leaves hole paths unsearched)
  };

  // Searches the listed paths of `graph` on `workers` threads (the caller's
  // among them) with the settings of find_cavity_cuts, each path on one
  // thread; long paths (above) are left to their turn. The graph and the
  // index must stay as they are until the constructor returns; `cancel`,
  // when set, stops the searches (those not done count as not made).
  CutSearchesAhead(const boundary_graph_t& graph, std::vector<Path> paths, double maxCut, int mode, double tolerance,
                   unsigned workers, CavityCutIndex index, const std::atomic<bool>* cancel);

  // The search of path j made ahead, when it was made and no change noted
  // since (NoteSplits, NoteAdded) lies near the path; null otherwise. Paths
  // are taken in order, each once.
  CavityCutSearch* Take(std::size_t j);

  // Notes the changes building the regions of path j will make along its
  // arches: called with its cut tree before the regions are built, it
  // takes the boxes of the arches the cuts will split (a hole path's
  // regions all lie in the hole: its box is taken instead). `arches` are
  // the path's arches in walking order; every path is noted, searched or not.
  void NoteSplits(std::size_t j, const std::list<CavityCut>& tree, const std::vector<Arch*>& arches);

  // Notes the arches the regions of path j added: those of `graph`'s pool
  // from `firstNew` on (the pool's size before the regions were built).
  void NoteAdded(std::size_t j, const boundary_graph_t& graph, std::size_t firstNew);

  // The searches made ahead that Take gave out, and those it did not
  // (made again at their turn, or never made).
  std::size_t Taken() const { return taken_; }
  std::size_t Refused() const { return refused_; }
  unsigned Workers() const { return workers_; }

 private:
  struct Box {
    ci::math::vec2<double> mn, mx;
  };
  void Note(const ci::math::vec2<double>& mn, const ci::math::vec2<double>& mx);
  bool Inside(const Arch* a, std::size_t j) const;  // the arch lies in hole path j's box

  std::vector<Path> paths_;
  std::vector<Box> boxes_;  // each path's box before any change, widened by the chord tolerance
  std::vector<CavityCutSearch> searches_;
  std::vector<char> made_;  // 1 where the search ahead finished
  BoxIndex<int> changes_;   // the boxes of the changes noted so far
  bool changedEverywhere_ = false;  // a change whose box could not be stored
  double margin_ = 0;
  unsigned workers_ = 1;
  std::size_t taken_ = 0, refused_ = 0;
};

// The cut searches of the extraction's paths, one path after another: each
// path's tree from the search made ahead while it holds, else searched at
// its turn. Searches ahead run when `workers` (0: cut_paths_worker_count on
// the idle processors) gives more than one, and never with `reference` or
// without the grid of `index`. Mode 2 searches no hole path.
class PathCutSearches {
 public:
  using Arch = boundary_graph_t::Arch;

  PathCutSearches(const boundary_graph_t& graph, const std::vector<std::vector<Arch*>>& arches,
                  const std::vector<char>& outer, int mode, double maxCut, double tolerance, unsigned workers,
                  CavityCutIndex index, bool reference, const std::atomic<bool>& cancel);

  // Appends the cut tree of path j to `tree` (nothing when cancelled, or
  // for a hole path in mode 2) and logs the search's times; then notes what
  // building the path's regions changes (see CutSearchesAhead), around the
  // building.
  void Search(std::size_t j, std::list<CavityCut>& tree);
  void BeforeRegions(std::size_t j, const std::list<CavityCut>& tree);
  void AfterRegions(std::size_t j);

  // "Cut search time: " (all searches, ahead and at their turn, in ms) and,
  // with searches ahead, how many were taken.
  void Log(std::ostream& log) const;

 private:
  bool Searched(std::size_t j) const;  // mode 2 searches no hole path

  const boundary_graph_t& graph_;
  const std::vector<std::vector<Arch*>>& arches_;
  const std::vector<char>& outer_;
  int mode_;
  double maxCut_, tolerance_;
  unsigned workers_;
  CavityCutIndex index_;
  bool reference_;
  const std::atomic<bool>& cancel_;
  std::unique_ptr<CutSearchesAhead> ahead_;
  std::chrono::steady_clock::duration time_{};
  std::size_t firstNew_ = 0;
};

}  // namespace ci::geometry

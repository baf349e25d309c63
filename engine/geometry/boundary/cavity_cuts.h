// Cavity cut search. For one boundary path, the short chords ("cuts") that
// close its narrow parts: the slits of a cavity, and the grooves and slots of
// the section's outer surface. Each cut joins two points of the path across
// free space (or across glazing) and gets a kind from its opening width and
// the cavity mode:
//   0 / 1  narrow slit (below w1), filled as an unventilated cavity
//          (1 in modes 3 and 5);
//   4 / 5  outer groove below w2 (5 in mode 3, which is not filled);
//   6      r.s.b. groove below w3 in mode 3 (4 in the other modes);
//   7      wide outer opening (at least w2) at least ten times as deep;
//   8      wide r.s.b. opening.
// The result is a tree: a cut's children are the cuts nested in the part it
// cuts off.
//
// Every pair of arches of the path whose boxes come within the maximum cut
// length of each other is compared; paths of 20 arches or more are split
// over workers as cut_search_worker_count decides. The result does not
// depend on the number of workers.
#pragma once

#include <atomic>
#include <list>
#include <vector>

#include "engine/geometry/algorithms/arch_grid.h"
#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/graph_types.h"

namespace ci::geometry {

struct CavityCut {
  int firstArch = 0;   // position in the path's arch array
  int secondArch = 0;
  boundary_graph_t::Node* firstNode = nullptr;  // set when the arches are split at the cut
  boundary_graph_t::Node* secondNode = nullptr;
  int kind = 1;
  double firstOffset = 0;   // metres from the start of the first arch along it
  double secondOffset = 0;
  double chordLength = 0;
  double opening = 0;  // chord length less the part inside glazing
  double depth = 0;    // path length from the first end forwards to the second
  bool nested = false;
  void* work = nullptr;
  std::list<CavityCut> children;
};

struct CavityWidthLimits {
  double w1, w2, w3;
};

// Modes 1 to 3: 0.002, 0.01, 0.035; modes 4 and 5: 0.002 and no limit
// (DBL_MAX) for the other two; any other mode: no limits at all.
CavityWidthLimits cavity_width_limits(int mode);

// How many workers the cut search of a path of `arches` arches starts, for
// `pairs` pairs of arches near enough to be compared, with `processors`
// processors: one below 20 arches; otherwise the geometry chain's worker rule
// (parallel_worker_count) over the path's arches as items, each costing its
// share of the pairs, a worker's start costing kCutPairsPerWorker pairs and
// every claim of an arch under the shared lock kCutClaimPairs pairs more.
inline constexpr std::size_t kCutPairsPerWorker = 20000;
inline constexpr double kCutClaimPairs = 4;
unsigned cut_search_worker_count(unsigned processors, std::size_t arches, std::size_t pairs);

// What the cut search may look things up in (neither owned): `grid` holds
// every arch of the graph, and maybe arches no longer in it, which are
// skipped; without it the free-chord test asks the arch quadtree.
// `glazing` holds the boxes of the graph's glazing regions (top-level
// regions of transparent material; see cavity_glazing_boxes); with it, a
// chord far from all of them is classified before its free-chord test.
struct CavityGlazing {
  BoxIndex<int> boxes;
  bool everywhere = false;  // a region whose box cannot be told
};
struct CavityCutIndex {
  const ArchGrid<boundary_graph_t>* grid = nullptr;
  const CavityGlazing* glazing = nullptr;
};

// The boxes of the glazing regions of the graph, for CavityCutIndex.
CavityGlazing cavity_glazing_boxes(const boundary_graph_t& graph);

// The cut tree of one path with what the search took, for a caller that
// logs it itself (see search_cavity_cuts).
struct CavityCutSearch {
  std::list<CavityCut> tree;
  long long solveMs = 0;    // the pair comparisons
  long long peelingMs = 0;  // the tree built from the accepted cuts
  bool cancelled = false;   // stopped by the cancel flag: no tree
  // A tie between crossings of a glazing region at one point of a chord
  // was settled by the order of the graph's arch quadtree, which arches
  // added anywhere in the quadtree's cell may change.
  bool quadtreeOrder = false;
};

// Searches the cuts of one boundary path (its arches in walking order) and
// appends the cut tree to `tree`. `hole` is true for a path that is not
// outer. Logs "solve time: " and "peeling time: ". `threads` 0 lets
// cut_search_worker_count choose. A set cancel flag ends the search early
// with nothing appended. An exception of a worker is passed on to the
// caller once every worker has been joined. With `reference`, every pair of
// arches is looked at and the free-chord test asks the arch quadtree (the
// plain form tests compare with); `index` then goes unused.
void find_cavity_cuts(const boundary_graph_t& graph, const std::vector<boundary_graph_t::Arch*>& arches, bool hole,
                      std::list<CavityCut>& tree, double maxCut, int mode, double tolerance,
                      const std::atomic<bool>* cancel = nullptr, unsigned threads = 0, CavityCutIndex index = {},
                      bool reference = false);

// find_cavity_cuts without the log lines: the tree and the times in the
// result.
CavityCutSearch search_cavity_cuts(const boundary_graph_t& graph, const std::vector<boundary_graph_t::Arch*>& arches,
                                   bool hole, double maxCut, int mode, double tolerance,
                                   const std::atomic<bool>* cancel = nullptr, unsigned threads = 0,
                                   CavityCutIndex index = {}, bool reference = false);

// The post-processing of the search on its accepted cuts: sort by first
// arch and offset (stable), resolve conflicts and nesting, build the tree,
// and drop wide openings (kinds 5, 7, 8) whose depth, less that of the
// filled cuts inside them, falls below ten times their opening. Arch lengths
// are those of the path, in order.
void build_cavity_cut_tree(std::vector<CavityCut> cuts, const std::vector<double>& archLengths, int mode,
                           double tolerance, std::list<CavityCut>& tree);

}  // namespace ci::geometry

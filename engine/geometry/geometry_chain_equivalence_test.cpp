// Guards the local forms of the geometry chain (grid-indexed weld and split,
// region searches and fills that look near their point, the worker rules,
// box-indexed boundary paths, cut searches that compare near arches only,
// grid-indexed id carry-over and record ranges) against the plain forms they
// replace: on random sections with nested holes, islands, crossings without
// nodes, coincident nodes, cavities, screws and glazing, every stage's output
// (planar and residual graphs, areas with their materials and holes,
// boundary graph with ids and cavity regions, cut records, increased-
// resistance graph) must be identical, node for node and arch for arch, for
// 1, 2 and 8 workers. A second round edits the drawing and the assigned
// boundaries, so that stale areas are re-filled from their points and ids
// are carried over.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <random>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/fill_region.h"
#include "engine/geometry/algorithms/search_ahead_hooks.h"
#include "engine/geometry/boundary/boundary_paths.h"
#include "engine/geometry/boundary/cavity_cuts.h"
#include "engine/geometry/testing/geometry_chain.h"
#include "engine/geometry/testing/failed_thread_start.h"
#include "engine/geometry/testing/random_sections.h"

namespace ci::geometry {
namespace geometry_chain_equivalence_test {

using P = ci::math::vec2<double>;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::boundary_graph_t;
using ci::heat_conduction_2d::lines_graph_t;
using ci::heat_conduction_2d::Material;

// The plane parts of two graphs: node positions, and each arch's end
// nodes, in index order.
template <typename G>
::testing::AssertionResult same_plane(const G& x, const G& y) {
  if (x.nodes.size() != y.nodes.size() || x.arches.size() != y.arches.size())
    return ::testing::AssertionFailure() << "sizes " << x.nodes.size() << "/" << x.arches.size() << " vs "
                                         << y.nodes.size() << "/" << y.arches.size();
  for (std::size_t i = 0; i < x.nodes.size(); ++i)
    if (!(x.nodes[i]->position == y.nodes[i]->position)) return ::testing::AssertionFailure() << "node " << i;
  for (std::size_t i = 0; i < x.arches.size(); ++i)
    if (x.arches[i]->startNode->index != y.arches[i]->startNode->index ||
        x.arches[i]->endNode->index != y.arches[i]->endNode->index)
      return ::testing::AssertionFailure() << "arch " << i;
  return ::testing::AssertionSuccess();
}

// The indices of the listed graph objects, in list order.
template <typename List>
std::vector<unsigned> indices(const List& list) {
  std::vector<unsigned> out;
  for (const auto* e : list) out.push_back(e->index);
  return out;
}

template <typename Arch>
bool same_segment_material(const Arch* a, const Arch* b) {
  if (!a->material || !b->material) return !a->material && !b->material;
  return *a->material == *b->material;
}

// Cyclic graphs: the plane part, each arch's segment material (and
// boundary id where there is one), each cycle's data, path, holes, parent
// and contained points, and the arch adjacency records.
template <typename G>
::testing::AssertionResult same_cyclic(const G& x, const G& y) {
  if (auto r = same_plane(x, y); !r) return r;
  for (std::size_t i = 0; i < x.arches.size(); ++i) {
    if (!same_segment_material(x.arches[i], y.arches[i]))
      return ::testing::AssertionFailure() << "segment material of arch " << i;
    if constexpr (requires { x.arches[i]->boundaryID; })
      if (x.arches[i]->boundaryID != y.arches[i]->boundaryID)
        return ::testing::AssertionFailure() << "boundary id of arch " << i;
  }
  if (x.cycles.size() != y.cycles.size())
    return ::testing::AssertionFailure() << "cycles " << x.cycles.size() << " vs " << y.cycles.size();
  for (std::size_t i = 0; i < x.cycles.size(); ++i) {
    const auto* a = x.cycles[i];
    const auto* b = y.cycles[i];
    if (!(static_cast<const Material&>(*a) == static_cast<const Material&>(*b)))
      return ::testing::AssertionFailure() << "material of cycle " << i;
    if (indices(a->path) != indices(b->path)) return ::testing::AssertionFailure() << "path of cycle " << i;
    if (indices(a->holes) != indices(b->holes)) return ::testing::AssertionFailure() << "holes of cycle " << i;
    if ((a->parent ? a->parent->index : ~0u) != (b->parent ? b->parent->index : ~0u))
      return ::testing::AssertionFailure() << "parent of cycle " << i;
    if (a->containedPoints != b->containedPoints) return ::testing::AssertionFailure() << "points of cycle " << i;
  }
  for (std::size_t i = 0; i < x.arches.size(); ++i) {
    auto ra = x.archAdjacencyMap.find(static_cast<unsigned>(i));
    auto rb = y.archAdjacencyMap.find(static_cast<unsigned>(i));
    if ((ra == x.archAdjacencyMap.end()) != (rb == y.archAdjacencyMap.end()))
      return ::testing::AssertionFailure() << "adjacency record of arch " << i;
    if (ra == x.archAdjacencyMap.end()) continue;
    std::vector<std::pair<unsigned, unsigned>> pa, pb;
    for (const auto& [c, arch] : ra->second->pairs) pa.emplace_back(c->index, arch->index);
    for (const auto& [c, arch] : rb->second->pairs) pb.emplace_back(c->index, arch->index);
    if (pa != pb) return ::testing::AssertionFailure() << "adjacency of arch " << i;
  }
  return ::testing::AssertionSuccess();
}

struct Chain : testing::GeometryChainWiring {
  std::ostringstream log;
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> increasedSettings =
      boost::make_shared<ci::ParameterMapAlgorithmValidator>();

  // Odd seeds run the increased-resistance stage without its recess search,
  // so that the ranges of the cut records show in the ids they clear.
  Chain(unsigned seed, int profiles, unsigned workers, bool reference) {
    if (seed % 2) {
      increasedSettings->GetParameterMap()["increased_boundary"] = -1;
      ci::connect_validators(increasedSettings, increased, "parameters", "increased_resistance");
    }
    const auto s = testing::draw_random_section(*lines, seed, profiles);
    fills->GetParameterMap()["fill_positions"] = s.fillPoints;
    fills->GetParameterMap()["fill_base_cycles"] = s.fillMaterials;
    fill->workers = workers;
    extraction->workers = workers;
    pslg->reference = fill->reference = extraction->reference = increased->reference = reference;
  }
  bool Run() {
    log.str("");
    set_algorithm_log(&log);
    const bool ok = increasedHolder->Validate();
    set_algorithm_log(nullptr);
    return ok;
  }

  // What a user does between two runs, the same in every chain: the areas
  // keep the points they were filled from and some edges get a segment
  // material (r.s.b. on some); the outline gets boundary conditions; some
  // lines go (areas merge, lines are left dangling) and new ones cut
  // through profiles; the extra fills are a few new positions and some old
  // ones, inside areas left out of date.
  void Edit(unsigned seed) {
    // The extra fills stand for the user's fills: the areas given points
    // are drawn. Every third area keeps no point and stays generated: it
    // stays as it is while the lines do, and the new fills land in some of
    // these.
    std::vector<P> positions, again;
    ci::get_parameter("fill_positions", fills->GetParameterMap(), positions);
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const P& p = positions[i];
      if (i % 3 == 2) {
        if (i % 2) again.push_back(p);
        continue;
      }
      for (auto* c : areas->cycles)
        if (!c->parent && is_point_inside_cycle(*c, p, kGeomEps)) {
          c->generated = false;  // drawn, as the window's fill tool draws it
          c->containedPoints.push_back(p);
          c->containedPoints.push_back(P(p.x + 1e-4, p.y + 1e-4));  // often in the same region: one search
          break;
        }
    }
    for (std::size_t i = 0; i < areas->arches.size(); i += 7) {
      Material m;
      m.type = i % 14 == 0 ? ci::heat_conduction_2d::kMaterialRollingShutterBoxSegment
                           : ci::heat_conduction_2d::kMaterialStandardSegment;
      areas->arches[i]->material = boost::make_shared<Material>(m);
    }
    for (auto* a : boundary->arches)
      if (a->index % 3 == 0) a->boundaryID = static_cast<int>(a->index % 4);

    std::vector<lines_graph_t::Arch*> gone;
    for (auto* a : lines->arches)
      if (a->index % 13 == 5) gone.push_back(a);
    lines->RemoveArches(gone, true);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> x(-0.01, 0.2), y(-0.01, 0.25);
    for (int k = 0; k < 4; ++k) {
      const P a(x(rng), y(rng)), b(x(rng), y(rng));
      lines->AddArch(lines->AddNode(a, true, 0.0), lines->AddNode(b, true, 0.0));
    }
    std::vector<P> extra = again;
    for (int k = 0; k < 3; ++k) extra.emplace_back(x(rng), y(rng));
    std::vector<Material> materials;
    for (std::size_t k = 0; k < extra.size(); ++k)
      materials.push_back(testing::random_section_material(0, 1.0 + static_cast<double>(k), L"extra"));
    fills->GetParameterMap()["fill_positions"] = extra;
    fills->GetParameterMap()["fill_base_cycles"] = materials;
    pslg->Invalidate();
    fill->Invalidate();
  }
};

::testing::AssertionResult same_chain(const Chain& x, const Chain& y) {
  if (auto r = same_plane(*x.planar, *y.planar); !r) return r << " (planar graph)";
  if (auto r = same_plane(*x.residual, *y.residual); !r) return r << " (residual graph)";
  if (auto r = same_cyclic(*x.areas, *y.areas); !r) return r << " (areas)";
  if (auto r = same_cyclic(*x.boundary, *y.boundary); !r) return r << " (boundary graph)";
  if (!(x.increased->GetClosures() == y.increased->GetClosures())) return ::testing::AssertionFailure() << "cut records";
  if (auto r = same_cyclic(*x.increasedBoundary, *y.increasedBoundary); !r) return r << " (increased resistance)";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_orders(boundary_graph_t& x, boundary_graph_t& y);

struct Case {
  unsigned seed;
  int profiles;
};

class ChainEquivalence : public ::testing::TestWithParam<Case> {};

// The worker count decides how the re-fill's items are spread and so the
// order in which areas are made; each local run is compared with the
// plain run of as many workers.
TEST_P(ChainEquivalence, EveryStageMatchesThePlainForms) {
  const Case c = GetParam();
  for (unsigned workers : {1u, 2u, 8u}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    Chain reference(c.seed, c.profiles, workers, true);
    Chain local(c.seed, c.profiles, workers, false);
    ASSERT_TRUE(reference.Run());
    ASSERT_TRUE(local.Run());
    // Something to compare: regions, cavities and cut records were made.
    ASSERT_GT(reference.areas->cycles.size(), 0u);
    int cavities = 0;
    for (const auto* cy : reference.boundary->cycles) cavities += cy->type == ci::heat_conduction_2d::kMaterialCavity;
    EXPECT_GT(cavities, 0);
    ASSERT_TRUE(same_chain(local, reference)) << "first run";
    // The increased-resistance stage copies the held graph (its trees
    // replicated here, filled item by item in the plain run) and edits it.
    ASSERT_TRUE(same_orders(*local.increasedBoundary, *reference.increasedBoundary)) << "first run";
    if (workers > 1) {
      EXPECT_NE(local.log.str().find("Cut searches ahead: "), std::string::npos) << "cuts searched ahead";
    }

    reference.Edit(c.seed + 1);
    local.Edit(c.seed + 1);
    ASSERT_TRUE(reference.Run());
    ASSERT_TRUE(local.Run());
    EXPECT_NE(reference.log.str().find("Parallelism: "), std::string::npos) << "stale areas were re-filled";
    ASSERT_TRUE(same_chain(local, reference)) << "second run";
    ASSERT_TRUE(same_orders(*local.increasedBoundary, *reference.increasedBoundary)) << "second run";
  }
}

INSTANTIATE_TEST_SUITE_P(RandomSections, ChainEquivalence,
                         ::testing::Values(Case{1, 4}, Case{2, 6}, Case{3, 9}, Case{4, 9}, Case{5, 12}, Case{6, 12},
                                           Case{7, 15}, Case{8, 6}));

// Helpers of the searches ahead that cannot be started, and cut searches
// ahead that fail, leave their work to the other threads and to its turn:
// the chain comes out as the plain chain's. (A region search that fails
// ends the fill with its error instead; see the region fill's tests.)
TEST(ChainEquivalenceWithFailures, SearchesAheadThatCannotStartOrFailChangeNothing) {
  Chain reference(2, 6, 8, true);
  ASSERT_TRUE(reference.Run());
  for (unsigned failAt : {0u, 2u}) {
    SCOPED_TRACE("helper " + std::to_string(failAt) + " not started");
    Chain local(2, 6, 8, false);
    detail::search_ahead_start_hook() = ci::geometry::testing::fail_thread_start(failAt);
    const bool filled = local.areasHolder->Validate();
    detail::search_ahead_search_hook() = [](std::size_t j) {
      if (j % 3 == 1) throw std::runtime_error("search failed");
    };
    const bool ok = filled && local.Run();
    detail::search_ahead_start_hook() = nullptr;
    detail::search_ahead_search_hook() = nullptr;
    ASSERT_TRUE(ok);
    EXPECT_NE(local.log.str().find("Cut searches ahead: "), std::string::npos);
    EXPECT_TRUE(same_chain(local, reference));
  }
}

// The boundary paths and the cuts of each path, stage by stage, on the
// boundary graph of a random section: the box-indexed nesting test and the
// near-pair cut search with a grid give the very walks and cut trees of
// the plain forms, whatever the number of workers.
void expect_same_cuts(const std::list<CavityCut>& x, const std::list<CavityCut>& y, const std::string& where) {
  ASSERT_EQ(x.size(), y.size()) << where;
  auto a = x.begin();
  auto b = y.begin();
  for (; a != x.end(); ++a, ++b) {
    EXPECT_EQ(a->firstArch, b->firstArch) << where;
    EXPECT_EQ(a->secondArch, b->secondArch) << where;
    EXPECT_EQ(a->kind, b->kind) << where;
    EXPECT_EQ(a->firstOffset, b->firstOffset) << where;
    EXPECT_EQ(a->secondOffset, b->secondOffset) << where;
    EXPECT_EQ(a->chordLength, b->chordLength) << where;
    EXPECT_EQ(a->opening, b->opening) << where;
    EXPECT_EQ(a->depth, b->depth) << where;
    EXPECT_EQ(a->nested, b->nested) << where;
    expect_same_cuts(a->children, b->children, where + " child");
  }
}

TEST(BoundaryStagesEquivalence, PathsAndCutsMatchThePlainForms) {
  int paths = 0, cuts = 0;
  for (unsigned seed : {11u, 12u, 13u}) {
    Chain chain(seed, 9, 1, false);
    ASSERT_TRUE(chain.areasHolder->Validate());
    boundary_graph_t graph(true);
    graph = *chain.areas;
    std::list<BoundaryPath<boundary_graph_t>> local, plain;
    find_boundary_paths(graph, local);
    find_boundary_paths(graph, plain, true);
    ASSERT_EQ(local.size(), plain.size()) << "seed " << seed;
    ArchGrid<boundary_graph_t> grid;
    ASSERT_TRUE(grid.Build(graph.arches));
    const CavityGlazing glazing = cavity_glazing_boxes(graph);
    auto p = plain.begin();
    for (const auto& path : local) {
      ASSERT_EQ(path.outer, p->outer);
      ASSERT_EQ(path.arches, p->arches);
      ++p;
      ++paths;
      const std::vector<boundary_graph_t::Arch*> arches(path.arches.begin(), path.arches.end());
      for (int mode : {1, 3, 4}) {
        std::list<CavityCut> expected;
        find_cavity_cuts(graph, arches, !path.outer, expected, 0.3, mode, 0.0001, nullptr, 1, {}, true);
        cuts += static_cast<int>(expected.size());
        for (unsigned workers : {1u, 2u, 8u}) {
          std::list<CavityCut> found;
          find_cavity_cuts(graph, arches, !path.outer, found, 0.3, mode, 0.0001, nullptr, workers,
                           {&grid, workers == 2 ? nullptr : &glazing});
          expect_same_cuts(found, expected,
                           "seed " + std::to_string(seed) + " mode " + std::to_string(mode) + " workers " +
                               std::to_string(workers));
        }
      }
    }
  }
  EXPECT_GT(paths, 20);
  EXPECT_GT(cuts, 20);
}

// The held boundary graph takes the new graph's objects instead of copying
// them; later stages follow its quadtree walks and its nodes' arch sets, so
// the result must be the copy's in every order a caller can see, not the
// orders the cut regions' edits left in the new graph.
template <typename Tree, typename Item>
std::pair<std::vector<unsigned char>, std::size_t> walk_key(const Tree& tree, const Item* item) {
  std::pair<std::vector<unsigned char>, std::size_t> key;
  if (!tree.GetWalkKey(item, key.first, key.second)) key.second = ~std::size_t{0};
  return key;
}

::testing::AssertionResult same_orders(boundary_graph_t& x, boundary_graph_t& y) {
  if (auto r = same_cyclic(x, y); !r) return r;
  for (std::size_t i = 0; i < x.nodes.size(); ++i) {
    const auto* a = x.nodes[i];
    const auto* b = y.nodes[i];
    if (indices(a->inArches) != indices(b->inArches) || indices(a->outArches) != indices(b->outArches))
      return ::testing::AssertionFailure() << "arch sets of node " << i;
    if (a->userData != b->userData) return ::testing::AssertionFailure() << "user data of node " << i;
    if (walk_key(*x.nodeQuadtree, a) != walk_key(*y.nodeQuadtree, b))
      return ::testing::AssertionFailure() << "quadtree place of node " << i;
  }
  for (std::size_t i = 0; i < x.arches.size(); ++i) {
    if (x.arches[i]->userData != y.arches[i]->userData) return ::testing::AssertionFailure() << "user data of arch " << i;
    if (walk_key(*x.archQuadtree, x.arches[i]) != walk_key(*y.archQuadtree, y.arches[i]))
      return ::testing::AssertionFailure() << "quadtree place of arch " << i;
  }
  for (std::size_t i = 0; i < x.cycles.size(); ++i) {
    if (x.cycles[i]->mark != y.cycles[i]->mark) return ::testing::AssertionFailure() << "mark of cycle " << i;
    if (walk_key(*x.cycleQuadtree, x.cycles[i]) != walk_key(*y.cycleQuadtree, y.cycles[i]))
      return ::testing::AssertionFailure() << "quadtree place of cycle " << i;
  }
  if (x.nodeQuadtree->GetItemCount() != y.nodeQuadtree->GetItemCount() ||
      x.archQuadtree->GetItemCount() != y.archQuadtree->GetItemCount() ||
      x.cycleQuadtree->GetItemCount() != y.cycleQuadtree->GetItemCount())
    return ::testing::AssertionFailure() << "quadtree item counts";
  // Arches whose entries share one record share it in both.
  auto sharing = [](const boundary_graph_t& g) {
    std::map<const void*, unsigned> first;
    std::vector<unsigned> out;
    for (unsigned i = 0; i < g.arches.size(); ++i) {
      auto it = g.archAdjacencyMap.find(i);
      out.push_back(it == g.archAdjacencyMap.end() ? ~0u : first.emplace(it->second, i).first->second);
    }
    return out;
  };
  if (sharing(x) != sharing(y)) return ::testing::AssertionFailure() << "record sharing";
  if (x.archAdjacencyMap.size() != y.archAdjacencyMap.size()) return ::testing::AssertionFailure() << "record count";
  P xmn, xmx, ymn, ymx;
  for (bool exact : {false, true}) {
    x.boundsDirty = y.boundsDirty = false;
    x.GetBounds(xmn, xmx, exact);
    y.GetBounds(ymn, ymx, exact);
    if (!(xmn == ymn && xmx == ymx)) return ::testing::AssertionFailure() << "cached box";
    x.boundsDirty = y.boundsDirty = true;
    x.GetBounds(xmn, xmx, exact);
    y.GetBounds(ymn, ymx, exact);
    if (!(xmn == ymn && xmx == ymx)) return ::testing::AssertionFailure() << "box, exact " << exact;
  }
  if (!(x.startSize == y.startSize) || x.dynamicQuadtrees != y.dynamicQuadtrees)
    return ::testing::AssertionFailure() << "start size or quadtree mode";
  auto keys = [](const ci::ParameterMap& m) {
    std::vector<std::string> out;
    for (const auto& entry : m) out.push_back(entry.first);
    return out;
  };
  if (keys(*x.parameterMap) != keys(*y.parameterMap)) return ::testing::AssertionFailure() << "parameter map";
  return ::testing::AssertionSuccess();
}

// A boundary graph as the extraction leaves it before the replacement: the
// areas copied in, cut and cavity regions built path by path (arches
// split, cycles removed and added), plus the per-run marks algorithms park
// on nodes and cycles.
void extract_regions(const Chain& chain, boundary_graph_t& graph) {
  graph = *chain.areas;
  std::list<BoundaryPath<boundary_graph_t>> paths;
  find_boundary_paths(graph, paths);
  const CavityMaterials materials = make_cavity_materials("en_iso_10077_2", ci::ParameterMap());
  CavityCycleList created;
  for (const auto& path : paths) {
    const std::vector<boundary_graph_t::Arch*> arches(path.arches.begin(), path.arches.end());
    std::list<CavityCut> tree;
    if (!path.outer) find_cavity_cuts(graph, arches, true, tree, 0.3, 1, 0.0001, nullptr, 1, {});
    build_cut_regions(graph, tree, arches, created, materials);
    if (!path.outer) build_cavity_remainder(graph, path, tree, created, materials);
  }
  static int parked;
  for (std::size_t i = 0; i < graph.nodes.size(); i += 3) graph.nodes[i]->userData = &parked;
  for (std::size_t i = 0; i < graph.arches.size(); i += 4) graph.arches[i]->userData = &parked;
  for (std::size_t i = 0; i < graph.cycles.size(); i += 2) graph.cycles[i]->mark = 7;
  (*graph.parameterMap)["extracted"] = 1;
}

TEST(BoundaryStagesEquivalence, HeldGraphTakesTheNewGraphAsACopyWould) {
  for (unsigned seed : {21u, 22u, 23u, 24u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Chain chain(seed, 6 + static_cast<int>(seed % 4) * 3, 1, false);
    ASSERT_TRUE(chain.areasHolder->Validate());
    boundary_graph_t made(true), taken(true);
    extract_regions(chain, made);
    extract_regions(chain, taken);
    ASSERT_TRUE(same_orders(made, taken)) << "the two builds agree";
    std::size_t cavities = 0;
    for (const auto* c : made.cycles) cavities += c->type == ci::heat_conduction_2d::kMaterialCavity;
    ASSERT_GT(cavities, 0u) << "regions were built";

    // Held graphs with content of their own, as after an earlier run; the
    // second pair shares one parameter map between held and new graph.
    for (bool sharedMap : {false, true}) {
      SCOPED_TRACE(sharedMap ? "shared parameter map" : "own parameter maps");
      boundary_graph_t copyHeld(true), moveHeld(true);
      copyHeld = *chain.areas;
      moveHeld = *chain.areas;
      (*copyHeld.parameterMap)["old"] = 2;
      (*moveHeld.parameterMap)["old"] = 2;
      boundary_graph_t source(true), moved(true);
      extract_regions(chain, source);
      extract_regions(chain, moved);
      if (sharedMap) {
        source.parameterMap = copyHeld.parameterMap;
        moved.parameterMap = moveHeld.parameterMap;
      }
      copyHeld = source;
      moveHeld = std::move(moved);
      ASSERT_TRUE(same_orders(copyHeld, moveHeld));
      EXPECT_EQ(moveHeld.parameterMap->count("old"), sharedMap ? 1u : 0u);
      EXPECT_EQ(moveHeld.parameterMap->count("extracted"), sharedMap ? 0u : 1u);
      EXPECT_TRUE(moved.nodes.empty() && moved.arches.empty() && moved.cycles.empty());
      EXPECT_TRUE(moved.archAdjacencyMap.empty());
      EXPECT_EQ(moved.nodeQuadtree->GetItemCount() + moved.archQuadtree->GetItemCount(), 0u);
      EXPECT_EQ(moved.cycleQuadtree->GetItemCount(), 0u);

      // The held graph keeps working: a later cut region edits it as it
      // edits a copy.
      const CavityMaterials materials = make_cavity_materials("en_iso_10077_2", ci::ParameterMap());
      for (boundary_graph_t* g : {&copyHeld, &moveHeld}) {
        std::list<BoundaryPath<boundary_graph_t>> paths;
        find_boundary_paths(*g, paths);
        ASSERT_FALSE(paths.empty());
        CavityCycleList created;
        const auto& path = paths.back();
        const std::vector<boundary_graph_t::Arch*> arches(path.arches.begin(), path.arches.end());
        std::list<CavityCut> tree;
        find_cavity_cuts(*g, arches, !path.outer, tree, 0.3, 3, 0.0001, nullptr, 1, {});
        build_cut_regions(*g, tree, arches, created, materials);
      }
      ASSERT_TRUE(same_orders(copyHeld, moveHeld)) << "after a further edit";
    }
  }
}

// A copy of a graph whose trees are as a copy's fill leaves them (the held
// graph after taking the new one) replicates them; an edit that touches a
// tree or the order a copy fills them in (a reversed arch changes a node's
// arch set and no tree, a reordered path no tree either) makes the next
// copy fill its own. Either way the copy is the plain copy, order for order.
TEST(BoundaryStagesEquivalence, CopiesReplicateTreesOnlyWhileACopyWouldFillThemSo) {
  Chain chain(25, 9, 1, false);
  ASSERT_TRUE(chain.areasHolder->Validate());
  struct Edit {
    const char* what;
    std::function<void(boundary_graph_t&)> apply;
    bool replicates;
  };
  auto splittable = [](boundary_graph_t& g) {
    for (auto* a : g.arches)
      if (a->length > 1e-3 && g.archAdjacencyMap.count(a->index)) return a;
    return static_cast<boundary_graph_t::Arch*>(nullptr);
  };
  const Edit edits[] = {
      {"as taken", [](boundary_graph_t&) {}, true},
      {"boundary ids set", [](boundary_graph_t& g) { for (auto* a : g.arches) a->boundaryID = 3; }, true},
      {"an arch reversed", [](boundary_graph_t& g) { g.ReverseArch(g.arches[g.arches.size() / 2]); }, false},
      {"a node moved",
       [](boundary_graph_t& g) {
         auto* n = g.nodes[g.nodes.size() / 3];
         n->position.x += 1e-3;
         g.UpdateNodes(std::vector<boundary_graph_t::Node*>{n});
       },
       false},
      {"an arch split", [&](boundary_graph_t& g) { ASSERT_NE(g.SplitArch(splittable(g), 1e-4), nullptr); }, false},
      {"a cycle removed",
       [](boundary_graph_t& g) { g.RemoveCycles(std::vector<boundary_graph_t::Cycle*>{g.cycles.back()}); }, false},
      {"a path begun elsewhere",
       [](boundary_graph_t& g) {
         auto& path = g.cycles.front()->path;
         path.splice(path.end(), path, path.begin());
       },
       false},
      {"indexing forgotten", [](boundary_graph_t& g) { g.ForgetCopyIndexing(); }, false},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    boundary_graph_t made(true), held(true);
    extract_regions(chain, made);
    held = *chain.areas;
    held = std::move(made);
    ASSERT_TRUE(held.CopyReplicatesQuadtrees());
    e.apply(held);
    EXPECT_EQ(held.CopyReplicatesQuadtrees(), e.replicates);
    // A target whose cycle tree keeps the start size of its first Init
    // (another one) refuses the replica of that tree and fills it.
    const P otherStart(7, 3);
    ASSERT_FALSE(held.startSize == otherStart);
    boundary_graph_t fast(true), plain(true), fastOther(otherStart, true), plainOther(otherStart, true);
    fast = held;
    fastOther = held;
    held.ForgetCopyIndexing();
    plain = held;
    plainOther = held;
    ASSERT_TRUE(same_orders(fast, plain));
    ASSERT_TRUE(same_orders(fastOther, plainOther)) << "cycle tree of another start size";
    EXPECT_TRUE(fast.CopyReplicatesQuadtrees()) << "a copy's trees are as a copy fills them";
    boundary_graph_t again(true);
    again = fast;
    ASSERT_TRUE(same_orders(again, plain)) << "a copy of the copy";
  }
}

}  // namespace geometry_chain_equivalence_test
}  // namespace ci::geometry

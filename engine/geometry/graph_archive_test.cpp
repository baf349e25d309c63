// Guards the graph archive format: what each graph kind writes and in which
// order, the version checks (before anything of the target is touched), what
// loading rebuilds (overlap rule, merged arch records, holes, shared records,
// stored box, quadtree settings), and equal graphs from text and binary.
#include "engine/geometry/graph_archive.h"

#include "engine/geometry/algorithms/auto_adiabatic.h"

#include <gtest/gtest.h>

#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace graph_archive_test {

using namespace ci::heat_conduction_2d;
using ci::geometry::Graph2DBase;
using P = ci::math::vec2<double>;
using GraphPtr = boost::shared_ptr<Graph2DBase>;

// Registers the graph types with the four archive kinds once, before the first test runs. Saving
// or loading a graph through a base pointer looks its class up by key, so the pointer tests below
// depend on this having happened.
struct RegistryEnvironment : ::testing::Environment {
  void SetUp() override {
    ci::SerializationTypesWrapper<ci::archive::binary_oarchive>::Init();
    ci::SerializationTypesWrapper<ci::archive::binary_iarchive>::Init();
    ci::SerializationTypesWrapper<ci::archive::text_oarchive>::Init();
    ci::SerializationTypesWrapper<ci::archive::text_iarchive>::Init();
  }
};
// The initialiser runs before main, which is early enough for the environment to be known when the
// tests start. GoogleTest takes ownership of the object, so nothing here may delete it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new RegistryEnvironment);

template <class OArchive, class T>
std::string Save(const T& value) {
  // Binary mode keeps the platform from translating line ends, which would damage a binary
  // archive.
  std::ostringstream os(std::ios::binary);
  {
    // The inner block ends the archive's life before the string is taken: a Boost archive may
    // still write to its stream in its destructor, so reading the buffer earlier could give
    // truncated data.
    OArchive ar(os);
    ar << value;
  }
  return os.str();
}

template <class IArchive, class T>
void Load(const std::string& data, T& value) {
  // The archive kind must match the one that wrote the data. Exceptions from reading pass straight
  // through to the caller, and the refusal tests below rely on that.
  std::istringstream is(data, std::ios::binary);
  IArchive ar(is);
  ar >> value;
}

// Splits at any run of white space, so a token's position does not depend on where the text
// archive breaks its lines.
std::vector<std::string> Tokens(const std::string& text) {
  std::istringstream is(text);
  return {std::istream_iterator<std::string>(is), std::istream_iterator<std::string>()};
}

// Puts one space after each token, the last included. Together with Tokens this turns line breaks
// into single spaces, so patterns such as " 1 0 1 0 0 " can be searched for with a space at both
// ends.
std::string Join(const std::vector<std::string>& tokens) {
  std::string s;
  for (const auto& t : tokens) s += t + " ";
  return s;
}

// ---- Comparison of two graphs of one kind, by indices.

template <typename G>
void ExpectSamePlane(const G& a, const G& b) {
  // Here a is the source and b the loaded graph. Their nodes and arches are different objects, so
  // links are compared through indices, while the lookup structures are checked on b alone, since
  // loading has to rebuild them.
  EXPECT_EQ(a.startSize, b.startSize);
  EXPECT_EQ(a.dynamicQuadtrees, b.dynamicQuadtrees);
  EXPECT_EQ(a.boundsMin, b.boundsMin);
  EXPECT_EQ(a.boundsMax, b.boundsMax);
  // A failed ASSERT leaves just this helper, which prevents indexing past the shorter list; the
  // calling test carries on.
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  for (std::size_t i = 0; i < a.nodes.size(); ++i) {
    EXPECT_EQ(a.nodes[i]->position, b.nodes[i]->position);
    EXPECT_EQ(b.nodes[i]->index, i);
    // The list, the stored index and the reverse map have to agree: node i is at place i, carries
    // index i and is found under i.
    EXPECT_EQ(b.nodeIndices.at(b.nodes[i]), i);
  }
  ASSERT_EQ(a.arches.size(), b.arches.size());
  for (std::size_t i = 0; i < a.arches.size(); ++i) {
    const auto* x = a.arches[i];
    const auto* y = b.arches[i];
    EXPECT_EQ(x->startNode->index, y->startNode->index);
    EXPECT_EQ(x->endNode->index, y->endNode->index);
    EXPECT_EQ(x->v1, y->v1);
    EXPECT_EQ(x->v2, y->v2);
    EXPECT_EQ(x->length, y->length);
    // The map's keys are pointers to non-const arches, hence the cast; the arch is not changed.
    EXPECT_EQ(b.archIndices.at(const_cast<typename G::Arch*>(y)), i);
    EXPECT_TRUE(b.archQuadtree->Contains(y));
    // Loading must also enter the arch at both of its nodes, as an outgoing arch at the start and
    // an incoming one at the end.
    EXPECT_TRUE(y->startNode->outArches.contains(y));
    EXPECT_TRUE(y->endNode->inArches.contains(y));
    // Some arch types have no material or boundaryID member. The requires test drops the block for
    // those, so one helper serves the plane graph and the cyclic ones.
    if constexpr (requires { x->material; }) {
      // Both must be set or both empty before either is dereferenced. The materials are then
      // compared by value, because the loaded graph owns its own copies.
      ASSERT_EQ(bool(x->material), bool(y->material));
      if (x->material) {
        EXPECT_EQ(*x->material, *y->material);
      }
    }
    if constexpr (requires { x->boundaryID; }) {
      EXPECT_EQ(x->boundaryID, y->boundaryID);
    }
  }
  ASSERT_TRUE(a.parameterMap && b.parameterMap);
  // Compares the number of entries and not their keys or values; RoundTripKind looks for the key
  // "area" itself.
  EXPECT_EQ(a.parameterMap->size(), b.parameterMap->size());
}

template <typename G>
void ExpectSameCyclic(const G& a, const G& b) {
  ExpectSamePlane(a, b);
  // Checked on the loaded graph alone, because loading a cyclic graph switches overlap on whatever
  // the source had.
  EXPECT_TRUE(b.allowArchesOverlap);
  ASSERT_EQ(a.cycles.size(), b.cycles.size());
  for (std::size_t i = 0; i < a.cycles.size(); ++i) {
    const auto* x = a.cycles[i];
    const auto* y = b.cycles[i];
    // The casts reduce both cycles to their data part, so the comparison leaves out the links,
    // which hold pointers into different graphs.
    EXPECT_TRUE(static_cast<const typename G::data_type&>(*x) == static_cast<const typename G::data_type&>(*y));
    EXPECT_EQ(x->containedPoints, y->containedPoints);
    // Index lists in stored order: a path that starts at another arch, or holes in another order,
    // count as a difference.
    std::vector<unsigned> px, py, hx, hy;
    for (auto* arch : x->path) px.push_back(arch->index);
    for (auto* arch : y->path) py.push_back(arch->index);
    for (auto* h : x->holes) hx.push_back(h->index);
    for (auto* h : y->holes) hy.push_back(h->index);
    EXPECT_EQ(px, py);
    EXPECT_EQ(hx, hy);
    // Index 0 is a valid parent, so -1 stands for a cycle without one.
    EXPECT_EQ(x->parent ? int(x->parent->index) : -1, y->parent ? int(y->parent->index) : -1);
    EXPECT_EQ(y->index, i);
    EXPECT_EQ(y->mark, 0);
  }
  ASSERT_EQ(a.archAdjacencyMap.size(), b.archAdjacencyMap.size());
  for (const auto& [i, rx] : a.archAdjacencyMap) {
    // A missing key makes at() throw, so together with the equal sizes above this shows that both
    // maps have the same keys.
    const auto* ry = b.archAdjacencyMap.at(i);
    std::vector<std::pair<unsigned, unsigned>> qx, qy;
    for (const auto& [c, arch] : rx->pairs) qx.emplace_back(c->index, arch->index);
    for (const auto& [c, arch] : ry->pairs) qy.emplace_back(c->index, arch->index);
    EXPECT_EQ(qx, qy);
    // Tests which arches share a record, not just what the records contain: two keys must lead to
    // the same object in b exactly when they do in a. Two equal but separate records in b would
    // pass the pair comparison and fail here.
    for (const auto& [j, rx2] : a.archAdjacencyMap) EXPECT_EQ(rx == rx2, ry == b.archAdjacencyMap.at(j));
  }
}

// Corners run counter-clockwise with y pointing up: Square(1, 1, 1) gives (1,1), (2,1), (2,2),
// (1,2). Neighbouring squares therefore pass along their common edge in opposite directions.
std::vector<P> Square(double x0, double y0, double s) {
  return {P(x0, y0), P(x0 + s, y0), P(x0 + s, y0 + s), P(x0, y0 + s)};
}

// Two areas sharing an edge, the first with two holes, one of them added
// before its holder so that its index is lower.
template <typename G>
void FillCyclic(G& g) {
  // The order of the calls fixes the cycle indices that tests use: 0 is the early hole, 1 the
  // holder, 2 the late hole and 3 the neighbour, which meets the holder along x = 10 from y = 0 to
  // 10.
  auto* early = g.AddCycle(Square(1, 1, 1));
  auto* outer = g.AddCycle(Square(0, 0, 10));
  auto* late = g.AddCycle(Square(5, 5, 2));
  g.AddCycle(Square(10, 0, 10));
  // Listed against index order, 2 before 0, so that a loader that sorted the holes would be
  // noticed.
  std::vector<typename G::Cycle*> holes = {late, early};
  g.AddHoles(outer, holes);
  outer->containedPoints = {P(0.5, 0.5), P(9, 9)};
  (*g.parameterMap)["area"] = 3.5;
}

template <class OA, class IA, typename G>
GraphPtr RoundTrip(const GraphPtr& g) {
  GraphPtr out;
  Load<IA>(Save<OA>(g), out);
  return out;
}

TEST(GraphArchive, ExportKeysAndTwinsAreRegistered) {
  for (const char* key : {"boundary_graph_t", "areas_graph_t", "elements_graph_t", "lines_graph_t",
                          "__shared_ptr_boundary_graph_t", "__shared_ptr_areas_graph_t",
                          "__shared_ptr_elements_graph_t", "__shared_ptr_lines_graph_t",
                          "__shared_ptr_ci_graph2D_base"})
    EXPECT_NE(boost::serialization::extended_type_info::find(key), nullptr) << key;
  // The base class is known through its shared pointer twin, and its plain key must stay
  // unregistered.
  EXPECT_EQ(boost::serialization::extended_type_info::find("ci_graph2D_base"), nullptr);
}

// The four kinds come back as themselves through a base pointer, equal on
// text and on binary archives.
template <typename G>
void RoundTripKind(const char* key) {
  SCOPED_TRACE(key);
  GraphPtr g;
  if constexpr (std::is_same_v<G, boundary_graph_t>) {
    g.reset(new G(P(20, 20), false));
  } else if constexpr (std::is_same_v<G, lines_graph_t>) {
    g.reset(new G(P(20, 20), false, false));
  } else {
    g.reset(new G(P(20, 20), false));
  }
  G& src = static_cast<G&>(*g);
  if constexpr (requires { src.cycles; }) {
    FillCyclic(src);
    if constexpr (std::is_same_v<typename G::data_type, Material>) {
      // Cycle 1 is the holder, so changed data, holes and contained points all meet in one record.
      src.cycles[1]->name = L"Concrete";
      src.cycles[1]->conductivity = P(2.0, 2.0);
      boost::shared_ptr<Material> shared(new Material);
      shared->name = L"Seal";
      // Two arches hold the same object. Equal values after loading would not be enough: the
      // pointers are compared below to see that it did not come back as two copies.
      src.arches[0]->material = shared;
      src.arches[1]->material = shared;
    } else {
      src.cycles[1]->value = 42;
    }
    if constexpr (requires { src.arches[0]->boundaryID; }) src.arches[2]->boundaryID = 5;
  } else {
    auto* a = src.AddNode(P(0, 0));
    auto* b = src.AddNode(P(3, 4));
    // This arch runs from node 1 to node 0, so a loader that swapped the ends would give different
    // indices. The nodes are 3 and 4 apart along the axes, which makes the length exactly 5.
    src.AddArch(b, a);
    src.AddArch(a, b);
  }
  const std::string text = Save<ci::archive::text_oarchive>(g);
  // The graph is saved through a base pointer, so its class key has to be written for the loader
  // to know what to create.
  EXPECT_NE(text.find(key), std::string::npos);
  GraphPtr t, b;
  Load<ci::archive::text_iarchive>(text, t);
  Load<ci::archive::binary_iarchive>(Save<ci::archive::binary_oarchive>(g), b);
  for (const GraphPtr& loaded : {t, b}) {
    // The cast gives null if loading created another kind of graph, which a static cast would
    // hide.
    G* y = dynamic_cast<G*>(loaded.get());
    ASSERT_NE(y, nullptr);
    if constexpr (requires { src.cycles; }) {
      ExpectSameCyclic(src, *y);
      EXPECT_EQ(y->parameterMap->count("area"), 1u);
      if constexpr (std::is_same_v<typename G::data_type, Material>) {
        EXPECT_EQ(y->arches[0]->material, y->arches[1]->material) << "a shared material reloads shared";
      }
    } else {
      ExpectSamePlane(src, *y);
    }
  }
  // Saving a loaded graph again writes the same text.
  EXPECT_EQ(Save<ci::archive::text_oarchive>(t), text);
}

TEST(GraphArchive, FourKindsRoundTrip) {
  RoundTripKind<boundary_graph_t>("boundary_graph_t");
  RoundTripKind<areas_graph_t>("areas_graph_t");
  RoundTripKind<elements_graph_t>("elements_graph_t");
  RoundTripKind<lines_graph_t>("lines_graph_t");
}

TEST(GraphArchive, ItemOrderOfAPlaneGraph) {
  // Saved by value and not through a pointer, so no class name is written and the version sits at
  // a fixed place.
  lines_graph_t g(P(4, 4), true, false);
  auto* a = g.AddNode(P(0, 0));
  auto* b = g.AddNode(P(1, 0));
  g.AddArch(b, a);
  const std::vector<std::string> tok = Tokens(Save<ci::archive::text_oarchive>(g));
  // Header, then the graph's class information (untracked by value: tracking
  // 0, version 1), then the base part's class information (version 1).
  ASSERT_GT(tok.size(), 8u);
  // The archive header takes tokens 0 to 2 and the graph's tracking level token 3, which puts its
  // version at 4. The version tests below patch the same token.
  EXPECT_EQ(tok[4], "1") << "lines graph version";
  // After the parameter map: start size, the two flags, the box, the nodes,
  // the arch count and the arch record 1 -> 0.
  const std::string s = Join(tok);
  // Class information is written with the first object of a type: "2" nodes is followed by "0 1 0
  // 0" and position (0,0), while the second node is just its position (1,0). The arch part reads
  // the same way: count 1, start 1, end 0, then "0 1 0 0" and the payload's first number.
  const std::string tail =
      "4.00000000000000000e+00 4.00000000000000000e+00 1 0 0.00000000000000000e+00 0.00000000000000000e+00 "
      "1.00000000000000000e+00 0.00000000000000000e+00 2 0 1 0 0 0.00000000000000000e+00 0.00000000000000000e+00 "
      "1.00000000000000000e+00 0.00000000000000000e+00 1 1 0 0 1 0 0 1.00000000000000000e+00";
  EXPECT_NE(s.find(tail), std::string::npos) << s;

  lines_graph_t loaded;
  Load<ci::archive::text_iarchive>(Save<ci::archive::text_oarchive>(g), loaded);
  ASSERT_EQ(loaded.arches.size(), 1u);
  EXPECT_EQ(loaded.arches[0]->startNode, loaded.nodes[1]);
  EXPECT_EQ(loaded.arches[0]->endNode, loaded.nodes[0]);
}

TEST(GraphArchive, EmptyGraphsLoadInitialisedWithTheStoredBox) {
  lines_graph_t g(P(2, 2), true, true);
  // There are no nodes to derive this box from, so finding it after loading proves that it came
  // from the archive.
  g.boundsMin = P(-5, -6);
  g.boundsMax = P(7, 8);
  lines_graph_t loaded;
  // A default-constructed graph is not initialised yet; loading has to do that even when there are
  // no nodes to add.
  EXPECT_FALSE(loaded.initialised);
  Load<ci::archive::binary_iarchive>(Save<ci::archive::binary_oarchive>(g), loaded);
  EXPECT_TRUE(loaded.initialised);
  EXPECT_EQ(loaded.boundsMin, P(-5, -6));
  EXPECT_EQ(loaded.boundsMax, P(7, 8));
  EXPECT_FALSE(loaded.boundsDirty);

  areas_graph_t empty(P(3, 3), true);
  const std::vector<std::string> tok = Tokens(Save<ci::archive::text_oarchive>(empty));
  ASSERT_GT(tok.size(), 5u);
  // With nothing to store, each list is reduced to its count, so the text ends in five zeros.
  EXPECT_EQ(std::vector<std::string>(tok.end() - 5, tok.end()), std::vector<std::string>(5, "0"))
      << "nodes, arches, cycles, connections, records";
}

TEST(GraphArchive, StoredBoxIsUsedAsStored) {
  areas_graph_t g(P(8, 8), false);
  g.AddCycle(Square(0, 0, 1));
  g.boundsMin = P(100, 100);  // does not enclose the nodes
  g.boundsMax = P(101, 101);
  areas_graph_t loaded;
  Load<ci::archive::text_iarchive>(Save<ci::archive::text_oarchive>(g), loaded);
  EXPECT_EQ(loaded.boundsMin, P(100, 100));
  EXPECT_EQ(loaded.boundsMax, P(101, 101));
  EXPECT_FALSE(loaded.boundsDirty);
}

TEST(GraphArchive, OverlapRuleOnLoading) {
  // A cyclic graph whose stored flag is false still allows overlap.
  areas_graph_t c(P(8, 8), false);
  c.AddCycle(Square(0, 0, 1));
  // Cleared after the cycle is added, so that a false flag reaches the archive.
  c.allowArchesOverlap = false;
  areas_graph_t lc;
  Load<ci::archive::text_iarchive>(Save<ci::archive::text_oarchive>(c), lc);
  EXPECT_TRUE(lc.allowArchesOverlap);

  // A plane graph that does not allow overlap merges repeated arch records
  // into the earlier arch; its line data is derived from the nodes, not
  // taken from either record.
  lines_graph_t g(P(8, 8), true, false);
  auto* a = g.AddNode(P(0, 0));
  auto* b = g.AddNode(P(2, 0));
  g.AddArch(a, b);
  // Added while overlap is still allowed, which gives a second arch with the same ends. The flag
  // is cleared afterwards, so the archive holds two records that its own flag forbids.
  auto* second = g.AddArch(a, b);
  second->c = 123;  // a payload value that the node positions do not give
  g.allowArchesOverlap = false;
  lines_graph_t lg;
  Load<ci::archive::binary_iarchive>(Save<ci::archive::binary_oarchive>(g), lg);
  EXPECT_FALSE(lg.allowArchesOverlap);
  ASSERT_EQ(lg.arches.size(), 1u);
  // The line through (0,0) and (2,0) passes through the origin, so its constant term is 0; 123
  // here would mean the stored payload had been used.
  EXPECT_EQ(lg.arches[0]->c, 0);
  EXPECT_EQ(lg.arches[0]->dir, P(1, 0));
}

TEST(GraphArchive, HolesAndSharedRecordsAreRebuilt) {
  areas_graph_t g(P(32, 32), false);
  FillCyclic(g);
  ASSERT_LT(g.cycles[0]->index, g.cycles[1]->index);
  areas_graph_t loaded;
  Load<ci::archive::text_iarchive>(Save<ci::archive::text_oarchive>(g), loaded);
  ExpectSameCyclic(g, loaded);
  EXPECT_EQ(loaded.cycles[0]->parent, loaded.cycles[1]) << "a hole stored before its holder";
  // Counts map entries, not records. The edge at x = 10 has one arch from each square, and both
  // keys lead to the same record of two pairs, so one shared edge counts as 2. The holes touch no
  // other area's edges and add nothing.
  int shared = 0;
  for (const auto& [i, rec] : loaded.archAdjacencyMap) shared += rec->pairs.size() == 2;
  EXPECT_EQ(shared, 2) << "both arches of the shared edge lead to one record";
  for (auto* c : loaded.cycles) EXPECT_TRUE(loaded.cycleQuadtree->Contains(c));
}

TEST(GraphArchive, BoundaryGraphKeepsTheCycleQuadtreeOfItsConstruction) {
  GraphPtr g(new boundary_graph_t(P(10, 10), false));
  static_cast<boundary_graph_t&>(*g).AddCycle(Square(0, 0, 3));
  GraphPtr loaded;
  Load<ci::archive::text_iarchive>(Save<ci::archive::text_oarchive>(g), loaded);
  auto& b = static_cast<boundary_graph_t&>(*loaded);
  EXPECT_EQ(b.startSize, P(10, 10));
  EXPECT_FALSE(b.dynamicQuadtrees);
  // The node and arch quadtrees follow the stored start size, while the cycle quadtree keeps (1,
  // 1) and depth 5. The size 10 differs from 1, so the two sources cannot be confused.
  EXPECT_EQ(b.nodeQuadtree->GetStartSize(), P(10, 10));
  EXPECT_EQ(b.nodeQuadtree->GetCollapseDepth(), 0);
  EXPECT_EQ(b.archQuadtree->GetStartSize(), P(10, 10));
  EXPECT_EQ(b.cycleQuadtree->GetStartSize(), P(1, 1));
  EXPECT_EQ(b.cycleQuadtree->GetCollapseDepth(), 5);
}

TEST(GraphArchive, SharedGraphsAndSeparateIndices) {
  GraphPtr areas(new areas_graph_t(P(8, 8), false));
  GraphPtr bound(new boundary_graph_t(P(8, 8), false));
  static_cast<areas_graph_t&>(*areas).AddCycle(Square(0, 0, 1));
  static_cast<boundary_graph_t&>(*bound).AddCycle(Square(5, 5, 1));
  // The first and last entries are the same pointer, so the loaded list must again hold one graph
  // twice.
  const std::vector<GraphPtr> list = {areas, bound, areas};
  std::vector<GraphPtr> loaded;
  Load<ci::archive::binary_iarchive>(Save<ci::archive::binary_oarchive>(list), loaded);
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0], loaded[2]) << "a graph reached twice is stored once";
  auto& b = static_cast<boundary_graph_t&>(*loaded[1]);
  ASSERT_EQ(b.nodes.size(), 4u);
  // Indices start again at 0 for each graph. If the areas graph's four nodes were counted on, the
  // boundary graph's references would be off by four.
  EXPECT_EQ(b.nodes[0]->position, P(5, 5));
  EXPECT_EQ(b.cycles[0]->path.front()->index, 0u);
}

// ---- Versions.

std::string WithToken(const std::string& text, std::size_t at, const char* expected, const char* value) {
  std::vector<std::string> tok = Tokens(text);
  EXPECT_EQ(tok.at(at), expected);
  tok[at] = value;
  return Join(tok);
}

TEST(GraphArchive, NewerVersionIsRefusedBeforeAnythingIsCleared) {
  lines_graph_t src(P(4, 4), true, false);
  src.AddNode(P(1, 1));
  const std::string text = Save<ci::archive::text_oarchive>(src);

  // The target differs from the archive, with two nodes against one and a parameter of its own, so
  // a load that cleared or filled anything before refusing would show.
  lines_graph_t target(P(4, 4), true, false);
  target.AddNode(P(2, 2));
  target.AddNode(P(3, 3));
  (*target.parameterMap)["keep"] = 1;
  try {
    Load<ci::archive::text_iarchive>(WithToken(text, 4, "1", "2"), target);
    FAIL() << "version 2 was read";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
  EXPECT_EQ(target.nodes.size(), 2u);
  EXPECT_EQ(target.parameterMap->count("keep"), 1u);

  // Version 0 reads like version 1.
  lines_graph_t old;
  Load<ci::archive::text_iarchive>(WithToken(text, 4, "1", "0"), old);
  ASSERT_EQ(old.nodes.size(), 1u);
  EXPECT_EQ(old.nodes[0]->position, P(1, 1));
}

TEST(GraphArchive, NewerVersionThroughAPointerIsRefused) {
  GraphPtr g(new boundary_graph_t(P(4, 4), false));
  std::string text = Save<ci::archive::text_oarchive>(g);
  // The 16 is the length of the class key, followed by the tracking level 1 and the version 1. The
  // key in the marker makes sure that this class's version is the one changed.
  const std::string marker = "16 boundary_graph_t 1 1";
  const auto at = text.find(marker);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, marker.size(), "16 boundary_graph_t 1 2");
  GraphPtr loaded;
  EXPECT_THROW(Load<ci::archive::text_iarchive>(text, loaded), std::runtime_error);
}

TEST(GraphArchive, NodeFormChecksItsVersion) {
  lines_graph_t g(P(4, 4), true, false);
  g.AddNode(P(1, 1));
  const std::string s = Join(Tokens(Save<ci::archive::text_oarchive>(g)));
  // The node count, the node form's class information (tracking 0, version
  // 1), the vertex's, then the position.
  const std::string node = " 1 0 1 0 0 1.00000000000000000e+00 1.00000000000000000e+00 ";
  const auto at = s.find(node);
  ASSERT_NE(at, std::string::npos) << s;
  std::string newer = s;
  // Only the node form's version goes from 1 to 2. The graph's own version stays readable, so the
  // refusal has to come from the node's check.
  newer.replace(at, node.size(), " 1 0 2 0 0 1.00000000000000000e+00 1.00000000000000000e+00 ");
  lines_graph_t target;
  try {
    Load<ci::archive::text_iarchive>(newer, target);
    FAIL() << "the node form's version 2 was read";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
}

TEST(GraphArchive, IndicesOutOfRangeAreRefused) {
  lines_graph_t g(P(4, 4), true, false);
  auto* a = g.AddNode(P(0, 0));
  auto* b = g.AddNode(P(1, 0));
  g.AddArch(a, b);
  std::vector<std::string> tok = Tokens(Save<ci::archive::text_oarchive>(g));
  // The arch record's end index is the token before the arch form's class
  // information ("0 1") that follows "1 0 1" (count, start, end).
  const std::string s = Join(tok);
  const std::string rec = " 1 0 1 0 1 0 0 ";
  const auto at = s.find(rec);
  ASSERT_NE(at, std::string::npos) << s;
  std::string bad = s;
  // Changes the end index from 1 to 7 and leaves the count and start alone. With two nodes the
  // valid indices are 0 and 1, and the message must name both the bad index and the node count.
  bad.replace(at, rec.size(), " 1 0 7 0 1 0 0 ");
  lines_graph_t loaded;
  try {
    Load<ci::archive::text_iarchive>(bad, loaded);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Corrupt file: a graph refers to node 7 of 2");
  }
}

}  // namespace graph_archive_test

namespace graph_archive_test {

// ---- Numbers no drawing holds.

// A segment's end points and line data are derived from its nodes: what a
// file stores for them (a direction of -1e308 or infinite, infinite line
// coefficients, end points off the nodes) is derived again on loading, in
// both archive kinds; a node beyond the coordinates a drawing holds is
// refused with its place.
TEST(GraphArchive, SegmentLineDataIsDerivedFromTheNodes) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    P dir;
    double a;
  };
  const Case cases[] = {
      {"-1e308", P(-1e308, 0.5), 0.0},
      {"+inf", P(inf, 0.0), inf},
      {"-inf", P(0.0, -inf), -inf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines_graph_t g(P(4, 4), true, false);
    auto* n0 = g.AddNode(P(0.1, 0.2));
    auto* n1 = g.AddNode(P(0.4, 0.6));
    auto* arch = g.AddArch(n0, n1);
    ASSERT_NE(arch, nullptr);
    // The expected values come from the same Set calculation on the same two positions, which
    // allows exact comparison below.
    lines_graph_t::segment_type expected;
    expected.Set(n0->position, n1->position);
    // The fields are overwritten after AddArch, so the nodes stay right and just the arch record
    // is wrong; v2 at (7,7) lies on neither node.
    arch->dir = c.dir;
    arch->a = c.a;
    arch->c = -1e308;
    arch->v2 = P(7, 7);
    const std::string text = Save<ci::archive::text_oarchive>(g);
    const std::string binary = Save<ci::archive::binary_oarchive>(g);
    for (int kind = 0; kind < 2; ++kind) {
      lines_graph_t loaded;
      if (kind == 0)
        Load<ci::archive::text_iarchive>(text, loaded);
      else
        Load<ci::archive::binary_iarchive>(binary, loaded);
      ASSERT_EQ(loaded.arches.size(), 1u);
      const auto& s = *loaded.arches.front();
      EXPECT_EQ(s.v1, expected.v1);
      EXPECT_EQ(s.v2, expected.v2);
      EXPECT_EQ(s.dir, expected.dir);
      EXPECT_EQ(s.length, expected.length);
      EXPECT_EQ(s.a, expected.a);
      EXPECT_EQ(s.b, expected.b);
      EXPECT_EQ(s.c, expected.c);
      EXPECT_EQ(s.sqrtA2B2, expected.sqrtA2B2);
      // An independent check on the expected values: the nodes differ by (0.3, 0.4), the length is
      // 0.5 and the direction (0.6, 0.8). The tolerance is needed because these decimals are not
      // exact in binary.
      EXPECT_NEAR(s.dir.x, 0.6, 1e-15);
      EXPECT_NEAR(s.dir.y, 0.8, 1e-15);
    }
  }
}

TEST(GraphArchive, NodesBeyondTheDrawingRangeAreRefused) {
  for (const double x : {1e39, -1e308}) {
    SCOPED_TRACE(x);
    lines_graph_t g(P(4, 4), true, false);
    g.AddNode(P(0, 0));
    auto* far = g.AddNode(P(0, 0));
    far->position = P(0, x);  // as a file may hold it: no graph makes it
    lines_graph_t loaded;
    try {
      Load<ci::archive::text_iarchive>(Save<ci::archive::text_oarchive>(g), loaded);
      FAIL() << "loaded";
    } catch (const std::exception& e) {
      // The index in the message tells which node is at fault: node 0 at the origin is fine, node
      // 1 is not. Searching for a part leaves the surrounding wording free.
      EXPECT_NE(std::string(e.what()).find("a graph has node 1 at (0, " + std::string(x > 0 ? "1e+39" : "-1e+308")),
                std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find("beyond the coordinates a drawing holds"), std::string::npos) << e.what();
    }
  }
}

// Whether a run generated an area is stored with it (the areas graph's
// version 2) and read back as written, drawn areas without contained points
// included; a file written before (version 1) takes it from what the
// generated strips were: no contained points and the strips' material.
TEST(GraphArchive, AreasKeepWhetherARunGeneratedThem) {
  areas_graph_t g(P(16, 16), true);
  auto* drawn = g.AddCycle(Square(0, 0, 1));
  auto* strip = g.AddCycle(Square(2, 0, 1));
  auto* drawnStripMaterial = g.AddCycle(Square(4, 0, 1));
  // Has the same material as the strip and also no contained points, so the flag alone tells them
  // apart. A loader that guessed from the material would mark this one as generated too.
  g.SetCycleData(strip, ci::geometry::make_auto_adiabatic_material());
  g.SetCycleData(drawnStripMaterial, ci::geometry::make_auto_adiabatic_material());
  strip->generated = true;
  (void)drawn;
  for (const bool text : {true, false}) {
    areas_graph_t loaded;
    if (text)
      Load<ci::archive::text_iarchive>(Save<ci::archive::text_oarchive>(g), loaded);
    else
      Load<ci::archive::binary_iarchive>(Save<ci::archive::binary_oarchive>(g), loaded);
    ASSERT_EQ(loaded.cycles.size(), 3u);
    EXPECT_FALSE(loaded.cycles[0]->generated);
    EXPECT_TRUE(loaded.cycles[1]->generated);
    EXPECT_FALSE(loaded.cycles[2]->generated) << "a drawn area of the strips' material";
  }
  using ci::geometry::generated_before_flag;
  // The second argument says whether the area has contained points. The older rule answers yes for
  // the strips' material without such points; a point, another material or an Element each turn it
  // to no.
  EXPECT_TRUE(generated_before_flag(ci::geometry::make_auto_adiabatic_material(), false));
  EXPECT_FALSE(generated_before_flag(ci::geometry::make_auto_adiabatic_material(), true));
  EXPECT_FALSE(generated_before_flag(Material(), false));
  EXPECT_FALSE(generated_before_flag(Element(), false));
}

}  // namespace graph_archive_test

// Archive forms of the plane, cyclic and boundary graphs. Graphs travel
// through shared pointers (tracked, polymorphic under their export keys);
// their nodes, arches and cycles are plain untracked objects, referred to by
// index; adjacency records are written item by item and numbered while
// saving. Every class reads its stored versions 0 and 1 alike and refuses a
// newer one with "Obsolete software" before anything is changed.
//
// Loading rebuilds what is not stored (pools, quadtrees, node
// arch sets); the bounding box is read as stored. Archives that break the
// index rules (an index, count or record number out of range, a repeated or
// missing record number, holes nested or shared) are refused with
// ci::archive::corrupt_file_error, as the archives refuse every number of a
// graph that is not finite (but the infinities a segment's line data may
// hold: that data, with the segment's end points, is derived again from its
// nodes).
//
// The export keys and their "__shared_ptr_" twins are registered in
// graph_archive.cpp; every file that includes this header refers to that
// object, so that a static link keeps it.
#pragma once

#include "engine/core/registry/value_registry.h"
#include "engine/geometry/graph2d.h"
#include "engine/geometry/graph2d_boundary.h"
#include "engine/geometry/graph2d_cyclic.h"
#include "engine/geometry/graph_base_archive.h"
#include "engine/geometry/graph_types.h"

#include <algorithm>
#include <locale>
#include <map>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

namespace ci::geometry {

// Class versions of the graph templates. They differ between instances: the
// lines graph's plane part is version 1, the other plane parts 0; the cyclic
// part of the boundary graph is 0, the other cyclic graphs 1.
template <typename V, typename S>
struct plane_graph_version : std::integral_constant<int, 0> {};
template <typename V, typename S, typename M>
struct cyclic_graph_version : std::integral_constant<int, 1> {};
template <typename V, typename S, typename M>
struct boundary_graph_version : std::integral_constant<int, 1> {};

template <>
struct plane_graph_version<ci::heat_conduction_2d::BaseVertex2d, Segment2D<double, ci::math::vec2<double>>>
    : std::integral_constant<int, 1> {};
template <>
struct cyclic_graph_version<ci::heat_conduction_2d::BaseVertex2d, ci::heat_conduction_2d::BoundarySegment2d,
                            ci::heat_conduction_2d::Material> : std::integral_constant<int, 0> {};

namespace detail {

// Defined beside the export registrations (see the file comment).
void touch_graph_exports();

inline void check_graph_version(unsigned int version) {
  if (version > 1) throw std::runtime_error("Obsolete software");
}

// Graphs, like every value they hold, travel only through the portable
// archives; the stock ones that Boost also instantiates for exported classes
// are refused at run time instead of being compiled.
[[noreturn]] inline void stock_archive_refused() {
  throw std::logic_error("graphs are archived only through the portable archives");
}

[[noreturn]] inline void corrupt_graph_archive(const std::string& what) {
  ci::archive::throw_corrupt_file("a graph " + what);
}

[[noreturn]] __attribute__((noinline, cold)) inline void bad_count(int count, const char* what) {
  corrupt_graph_archive("with " + std::to_string(count) + " " + what);
}

[[noreturn]] __attribute__((noinline, cold)) inline void bad_index(int i, std::size_t count, const char* what) {
  corrupt_graph_archive("refers to " + std::string(what) + " " + std::to_string(i) + " of " + std::to_string(count));
}

// A node no drawing can hold (see kMaxDrawingCoordinate) is refused with
// its place, as the archives refuse a number that is not finite.
template <typename P>
void check_position(const P& p, int index) {
  if (within_drawing_range(p)) return;
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << "has node " << index << " at (" << p.x << ", " << p.y << "), beyond the coordinates a drawing holds ("
    << kMaxDrawingCoordinate << ")";
  corrupt_graph_archive(s.str());
}

inline void check_count(int count, const char* what) {
  if (count < 0) bad_count(count, what);
}

inline void check_index(int i, std::size_t count, const char* what) {
  if (i < 0 || static_cast<std::size_t>(i) >= count) bad_index(i, count, what);
}

// The archive forms of nodes, arches and cycles. Nested classes of a
// template cannot carry Boost's version and tracking traits, so each is
// written through a small form object of its own class (the stream is the
// same: class information once, then the items).
template <typename G>
struct NodeForm {
  typename G::Node& node;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    check_graph_version(version);
    ar & boost::serialization::make_nvp("vertex", static_cast<typename G::vertex_type&>(node));
  }
};

template <typename G>
struct ArchForm {
  typename G::Arch& arch;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    check_graph_version(version);
    ar & boost::serialization::make_nvp("segment", static_cast<typename G::segment_type&>(arch));
  }
};

template <typename G>
struct CycleForm {
  typename G::Cycle& cycle;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    check_graph_version(version);
    ar & boost::serialization::make_nvp("cycle", static_cast<typename G::data_type&>(cycle));
    ar & boost::serialization::make_nvp("contained_points", cycle.containedPoints);
  }
};

template <typename G>
struct form_version;
template <typename V, typename S>
struct form_version<Graph2D<V, S>> : plane_graph_version<V, S> {};
template <typename V, typename S, typename M>
struct form_version<Graph2DCyclic<V, S, M>> : cyclic_graph_version<V, S, M> {};

// Makes every including object file refer to the registrations.
inline const bool graph_exports_linked = (touch_graph_exports(), true);

}  // namespace detail
}  // namespace ci::geometry

namespace boost::serialization {

#define CI_GRAPH_FORM_TRAITS(Form)                                                   \
  template <typename G>                                                              \
  struct version<ci::geometry::detail::Form<G>> {                                    \
    typedef mpl::int_<ci::geometry::detail::form_version<G>::value> type;            \
    typedef mpl::integral_c_tag tag;                                                 \
    BOOST_STATIC_CONSTANT(int, value = version::type::value);                        \
  };                                                                                 \
  template <typename G>                                                              \
  struct tracking_level<ci::geometry::detail::Form<G>> {                             \
    typedef mpl::integral_c_tag tag;                                                 \
    typedef mpl::int_<track_never> type;                                             \
    BOOST_STATIC_CONSTANT(int, value = tracking_level::type::value);                 \
  };
CI_GRAPH_FORM_TRAITS(NodeForm)
CI_GRAPH_FORM_TRAITS(ArchForm)
CI_GRAPH_FORM_TRAITS(CycleForm)
#undef CI_GRAPH_FORM_TRAITS

template <typename V, typename S>
struct version<ci::geometry::Graph2D<V, S>> {
  typedef mpl::int_<ci::geometry::plane_graph_version<V, S>::value> type;
  typedef mpl::integral_c_tag tag;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};
template <typename V, typename S, typename M>
struct version<ci::geometry::Graph2DCyclic<V, S, M>> {
  typedef mpl::int_<ci::geometry::cyclic_graph_version<V, S, M>::value> type;
  typedef mpl::integral_c_tag tag;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};
template <typename V, typename S, typename M>
struct version<ci::geometry::Graph2DBoundary<V, S, M>> {
  typedef mpl::int_<ci::geometry::boundary_graph_version<V, S, M>::value> type;
  typedef mpl::integral_c_tag tag;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};

// ---- Plane graph.

template <class Archive, typename V, typename S>
void save(Archive& ar, const ci::geometry::Graph2D<V, S>& g, const unsigned int /*version*/) {
  using G = ci::geometry::Graph2D<V, S>;
  ar << make_nvp("graph2DBase", base_object<ci::geometry::Graph2DBase>(g));
  ar << make_nvp("startSize", g.startSize);
  ar << make_nvp("allowArchesOverlap", g.allowArchesOverlap);
  ar << make_nvp("dynamicQuadtrees", g.dynamicQuadtrees);
  ar << make_nvp("min", g.boundsMin);
  ar << make_nvp("max", g.boundsMax);
  const int nodeCount = static_cast<int>(g.nodes.size());
  ar << make_nvp("nodes", nodeCount);
  for (typename G::Node* n : g.nodes) {
    const ci::geometry::detail::NodeForm<G> form{*n};
    ar << make_nvp("node", form);
  }
  const int archCount = static_cast<int>(g.arches.size());
  ar << make_nvp("arches", archCount);
  for (typename G::Arch* a : g.arches) {
    const int s = static_cast<int>(g.nodeIndices.at(a->startNode));
    const int e = static_cast<int>(g.nodeIndices.at(a->endNode));
    ar << make_nvp("startNode", s);
    ar << make_nvp("endNode", e);
    const ci::geometry::detail::ArchForm<G> form{*a};
    ar << make_nvp("arch", form);
  }
}

template <class Archive, typename V, typename S>
void load(Archive& ar, ci::geometry::Graph2D<V, S>& g, const unsigned int version) {
  using G = ci::geometry::Graph2D<V, S>;
  namespace d = ci::geometry::detail;
  d::check_graph_version(version);
  g.Clear();
  ar >> make_nvp("graph2DBase", base_object<ci::geometry::Graph2DBase>(g));
  typename G::point startSize;
  bool overlap = false, dynamic = false;
  ar >> make_nvp("startSize", startSize);
  ar >> make_nvp("allowArchesOverlap", overlap);
  ar >> make_nvp("dynamicQuadtrees", dynamic);
  g.startSize = startSize;
  g.allowArchesOverlap = overlap;
  g.dynamicQuadtrees = dynamic;
  {
    // Init empties the map of a graph that was initialised; the one just
    // read is kept aside meanwhile.
    boost::shared_ptr<ci::ParameterMap> map = std::move(g.parameterMap);
    g.Init(startSize, overlap, dynamic);
    g.parameterMap = std::move(map);
  }
  ar >> make_nvp("min", g.boundsMin);
  ar >> make_nvp("max", g.boundsMax);

  int nodeCount = 0;
  ar >> make_nvp("nodes", nodeCount);
  d::check_count(nodeCount, "nodes");
  for (int i = 0; i < nodeCount; ++i) {
    typename G::Node* n = g.nodePool->Create();
    d::NodeForm<G> form{*n};
    ar >> make_nvp("node", form);
    d::check_position(n->position, i);
    g.nodeQuadtree->Insert(n);  // a node beyond its reach still belongs to the graph
    n->index = static_cast<unsigned>(i);
    g.nodes.push_back(n);
  }

  int archCount = 0;
  ar >> make_nvp("arches", archCount);
  d::check_count(archCount, "arches");
  for (int i = 0; i < archCount; ++i) {
    int s = 0, e = 0;
    ar >> make_nvp("startNode", s);
    ar >> make_nvp("endNode", e);
    d::check_index(s, g.nodes.size(), "node");
    d::check_index(e, g.nodes.size(), "node");
    typename G::Node* start = g.nodes[s];
    typename G::Node* end = g.nodes[e];
    typename G::Arch* a = g.AddArch(start, end);
    if (!a) {
      // Beyond the arch quadtree's reach: kept without a spatial index entry,
      // as nodes are, so that later indices stay in step.
      a = g.archPool->Create();
      a->Set(start->position, end->position);
      a->index = static_cast<unsigned>(g.arches.size());
      g.arches.push_back(a);
      a->startNode = start;
      a->endNode = end;
      start->outArches.insert(a);
      end->inArches.insert(a);
    }
    d::ArchForm<G> form{*a};
    ar >> make_nvp("arch", form);
    // The end points and the line data are derived from the nodes: what a
    // file stores for them (a direction of -1e308, an infinite line
    // coefficient) is never taken, or the first copy of the graph that
    // derives them again would draw another section than this one.
    a->Set(start->position, end->position);
  }
}

template <class Archive, typename V, typename S>
void serialize(Archive& ar, ci::geometry::Graph2D<V, S>& g, const unsigned int version) {
  if constexpr (ci::is_portable_archive_v<Archive>)
    split_free(ar, g, version);
  else
    ci::geometry::detail::stock_archive_refused();
}

// ---- Cyclic graph.

template <class Archive, typename V, typename S, typename M>
void save(Archive& ar, const ci::geometry::Graph2DCyclic<V, S, M>& g, const unsigned int /*version*/) {
  using G = ci::geometry::Graph2DCyclic<V, S, M>;
  ar << make_nvp("graph2D", base_object<ci::geometry::Graph2D<V, S>>(g));

  const int cycleCount = static_cast<int>(g.cycles.size());
  ar << make_nvp("cycles", cycleCount);
  for (typename G::Cycle* c : g.cycles) {
    const ci::geometry::detail::CycleForm<G> form{*c};
    ar << make_nvp("cycle", form);
    const int k = static_cast<int>(c->path.size());
    ar << make_nvp("pathSize", k);
    for (typename G::Arch* a : c->path) {
      const int index = static_cast<int>(g.archIndices.at(a));
      ar << make_nvp("archID", index);
    }
    const int h = static_cast<int>(c->holes.size());
    ar << make_nvp("holesSize", h);
    for (typename G::Cycle* hole : c->holes) {
      const int index = static_cast<int>(g.cycleIndices.at(hole));
      ar << make_nvp("cycleID", index);
    }
  }

  // The entries are walked by arch index, so that a graph writes the same
  // archive however its hash map grew; records are numbered as the walk
  // first meets them.
  std::vector<std::pair<unsigned, const typename G::ArchAdjacency*>> entries(g.archAdjacencyMap.begin(),
                                                                             g.archAdjacencyMap.end());
  std::sort(entries.begin(), entries.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  std::map<const typename G::ArchAdjacency*, int> numbers;
  std::vector<const typename G::ArchAdjacency*> ordered;
  const int connections = static_cast<int>(entries.size());
  ar << make_nvp("archAdjacencyConnections", connections);
  for (const auto& [archIndex, rec] : entries) {
    auto [it, added] = numbers.emplace(rec, static_cast<int>(ordered.size()));
    if (added) ordered.push_back(rec);
    const int archID = static_cast<int>(g.archIndices.at(g.arches.at(archIndex)));
    const int adjacencyID = it->second;
    ar << make_nvp("archID", archID);
    ar << make_nvp("adjacencyID", adjacencyID);
  }
  const int records = static_cast<int>(ordered.size());
  ar << make_nvp("archAdjacencies", records);
  for (int n = 0; n < records; ++n) {
    const auto* rec = ordered[n];
    ar << make_nvp("adjacencyID", n);
    const int pairCount = static_cast<int>(rec->pairs.size());
    ar << make_nvp("archAdjacencyPairs", pairCount);
    for (const auto& [c, a] : rec->pairs) {
      const int cycleID = static_cast<int>(g.cycleIndices.at(c));
      const int archID = static_cast<int>(g.archIndices.at(a));
      ar << make_nvp("cycleID", cycleID);
      ar << make_nvp("archID", archID);
    }
  }
}

template <class Archive, typename V, typename S, typename M>
void load(Archive& ar, ci::geometry::Graph2DCyclic<V, S, M>& g, const unsigned int version) {
  using G = ci::geometry::Graph2DCyclic<V, S, M>;
  namespace d = ci::geometry::detail;
  d::check_graph_version(version);
  ar >> make_nvp("graph2D", base_object<ci::geometry::Graph2D<V, S>>(g));

  int cycleCount = 0;
  ar >> make_nvp("cycles", cycleCount);
  d::check_count(cycleCount, "cycles");
  // Filled as cycles are read: a count alone (it may be corrupt) never
  // decides an allocation.
  std::vector<std::vector<int>> pendingHoles;
  for (int i = 0; i < cycleCount; ++i) {
    pendingHoles.emplace_back();
    typename G::Cycle* c = g.cyclePool->Create();
    d::CycleForm<G> form{*c};
    ar >> make_nvp("cycle", form);
    g.RegisterCycle(c);
    int k = 0;
    ar >> make_nvp("pathSize", k);
    d::check_count(k, "arches in a cycle");
    for (int j = 0; j < k; ++j) {
      int archID = 0;
      ar >> make_nvp("archID", archID);
      d::check_index(archID, g.arches.size(), "arch");
      c->path.push_back(g.arches[archID]);
    }
    int h = 0;
    ar >> make_nvp("holesSize", h);
    d::check_count(h, "holes in a cycle");
    for (int j = 0; j < h; ++j) {
      int cycleID = 0;
      ar >> make_nvp("cycleID", cycleID);
      d::check_index(cycleID, static_cast<std::size_t>(cycleCount), "cycle");
      if (cycleID == i) d::corrupt_graph_archive("with a cycle that is its own hole");
      pendingHoles[i].push_back(cycleID);
    }
    g.cycleQuadtree->Insert(c);  // a cycle beyond its reach still belongs to the graph
  }
  for (int i = 0; i < cycleCount; ++i) {
    for (int hole : pendingHoles[i]) {
      // Holes are one level deep and have one parent.
      if (g.cycles[hole]->parent || !pendingHoles[hole].empty() || g.cycles[i]->parent)
        d::corrupt_graph_archive("with holes nested or shared between cycles");
      g.cycles[i]->holes.push_back(g.cycles[hole]);
      g.cycles[hole]->parent = g.cycles[i];
    }
  }

  int connectionCount = 0;
  ar >> make_nvp("archAdjacencyConnections", connectionCount);
  d::check_count(connectionCount, "adjacency connections");
  std::vector<std::pair<int, int>> connections;
  connections.reserve(static_cast<std::size_t>(std::min(connectionCount, 1 << 20)));
  for (int i = 0; i < connectionCount; ++i) {
    int archID = 0, adjacencyID = 0;
    ar >> make_nvp("archID", archID);
    ar >> make_nvp("adjacencyID", adjacencyID);
    d::check_index(archID, g.arches.size(), "arch");
    connections.emplace_back(archID, adjacencyID);
  }
  int recordCount = 0;
  ar >> make_nvp("archAdjacencies", recordCount);
  d::check_count(recordCount, "adjacency records");
  // Record numbers are unique and below the count, so once all records are
  // read every number has its record.
  std::map<int, typename G::ArchAdjacency*> slots;
  for (int i = 0; i < recordCount; ++i) {
    int n = 0;
    ar >> make_nvp("adjacencyID", n);
    d::check_index(n, static_cast<std::size_t>(recordCount), "adjacency record");
    if (slots.count(n)) d::corrupt_graph_archive("with an adjacency record numbered twice");
    typename G::ArchAdjacency* rec = g.adjacencyPool->Create();
    slots[n] = rec;
    int pairCount = 0;
    ar >> make_nvp("archAdjacencyPairs", pairCount);
    d::check_count(pairCount, "pairs in an adjacency record");
    for (int j = 0; j < pairCount; ++j) {
      int cycleID = 0, archID = 0;
      ar >> make_nvp("cycleID", cycleID);
      ar >> make_nvp("archID", archID);
      d::check_index(cycleID, g.cycles.size(), "cycle");
      d::check_index(archID, g.arches.size(), "arch");
      rec->pairs.emplace_back(g.cycles[cycleID], g.arches[archID]);
    }
  }
  for (const auto& [archID, n] : connections) {
    d::check_index(n, slots.size(), "adjacency record");
    g.archAdjacencyMap[g.arches[archID]->index] = slots.at(n);
  }
}

template <class Archive, typename V, typename S, typename M>
void serialize(Archive& ar, ci::geometry::Graph2DCyclic<V, S, M>& g, const unsigned int version) {
  if constexpr (ci::is_portable_archive_v<Archive>)
    split_free(ar, g, version);
  else
    ci::geometry::detail::stock_archive_refused();
}

// ---- Boundary graph.

template <class Archive, typename V, typename S, typename M>
void save(Archive& ar, const ci::geometry::Graph2DBoundary<V, S, M>& g, const unsigned int /*version*/) {
  ar << make_nvp("graph2DCyclic", base_object<ci::geometry::Graph2DCyclic<V, S, M>>(g));
}

template <class Archive, typename V, typename S, typename M>
void load(Archive& ar, ci::geometry::Graph2DBoundary<V, S, M>& g, const unsigned int version) {
  ci::geometry::detail::check_graph_version(version);
  ar >> make_nvp("graph2DCyclic", base_object<ci::geometry::Graph2DCyclic<V, S, M>>(g));
}

template <class Archive, typename V, typename S, typename M>
void serialize(Archive& ar, ci::geometry::Graph2DBoundary<V, S, M>& g, const unsigned int version) {
  if constexpr (ci::is_portable_archive_v<Archive>)
    split_free(ar, g, version);
  else
    ci::geometry::detail::stock_archive_refused();
}

}  // namespace boost::serialization

BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::boundary_graph_t, "boundary_graph_t")
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::areas_graph_t, "areas_graph_t")
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::elements_graph_t, "elements_graph_t")
BOOST_CLASS_EXPORT_KEY2(ci::heat_conduction_2d::lines_graph_t, "lines_graph_t")

// Archive form of the simulation mesh, part of a project file (a simulation's
// outcome is kept in the project's parameter maps):
//   SimulationData          v1  positions, cycles, triangles, segments, nodes, boundary solver
//   SimulationDataCycle     v1  material (by value), triangle and segment indices
//   SimulationDataTriangle  v2  corners, neighbours, id, cycle; + area from v2
//   SimulationDataSegment   v2  ends, materials (pointers), boundary id, triangles;
//                               + radiative flow and arch ids from v2
//   SimulationDataNode      v1  segment and triangle indices
// Every record refuses a newer class version with "Obsolete software". The
// mesh is read whole before it replaces anything, its indices are checked
// ("Corrupt simulation mesh archive") and its triangle search tree is
// rebuilt at once; nothing else derived is stored.
//
// Segment materials are written as plain pointers. Reading one back never
// makes a second owner of an object: a pointer that resolves to the material
// an area of this mesh holds (as files of that form point) becomes a copy
// owned by the segment; any other is shared through the archive's shared
// pointer registry, so a material that the boundary graph of the same file
// shares comes back shared with it, and a material met first here is owned
// by its segments.
#pragma once

#include "engine/core/archive/portable_archives.h"
#include "engine/core/math/vec_archive.h"
#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/boundary_solver.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/shared_ptr_helper.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ci::heat_conduction_2d {

namespace detail {

[[noreturn]] inline void obsolete_software() { throw std::runtime_error("Obsolete software"); }
[[noreturn]] inline void corrupt_mesh_archive() { throw std::runtime_error("Corrupt simulation mesh archive"); }

// The areas' materials of the mesh being read, for the segments that follow.
struct MeshMaterialOwners {
  std::vector<const Material*> owned;  // sorted
  bool Owns(const Material* m) const { return std::binary_search(owned.begin(), owned.end(), m); }
};
inline char mesh_material_owners_key;

// The mesh's indices must all point inside its own lists.
inline void check_mesh_indices(const SimulationDataBase& m) {
  const std::size_t P = m.positions.size(), C = m.cycles.size(), T = m.triangles.size(), S = m.segments.size();
  auto in = [](std::size_t i, std::size_t n) { return i < n; };
  for (const auto& c : m.cycles) {
    for (unsigned t : c.triangle_indices)
      if (!in(t, T)) corrupt_mesh_archive();
    for (unsigned s : c.segment_indices)
      if (!in(s, S)) corrupt_mesh_archive();
  }
  for (const auto& t : m.triangles) {
    if (!in(t.index_0, P) || !in(t.index_1, P) || !in(t.index_2, P) || !in(t.cycle_id, C)) corrupt_mesh_archive();
    for (int j = 0; j < 3; ++j)
      if (t.Neighbour(j) < -1 || (t.Neighbour(j) >= 0 && !in(std::size_t(t.Neighbour(j)), T)))
        corrupt_mesh_archive();
  }
  for (const auto& s : m.segments) {
    if (!in(s.index0, P) || !in(s.index1, P) || s.boundary_id < -1) corrupt_mesh_archive();
    for (unsigned t : s.triangles)
      if (!in(t, T)) corrupt_mesh_archive();
  }
  if (m.nodes.size() != P) corrupt_mesh_archive();
  for (const auto& n : m.nodes) {
    for (unsigned s : n.segment_indices)
      if (!in(s, S)) corrupt_mesh_archive();
    for (unsigned t : n.triangle_indices)
      if (!in(t, T)) corrupt_mesh_archive();
  }
}

}  // namespace detail

template <class Archive>
void serialize(Archive& ar, SimulationDataCycle& c, const unsigned int version) {
  using boost::serialization::make_nvp;
  if (version > 1) detail::obsolete_software();
  ar& make_nvp("material", c.material);
  ar& make_nvp("triangle_indices", c.triangle_indices);
  ar& make_nvp("segment_indices", c.segment_indices);
}

template <class Archive, typename T>
void serialize(Archive& ar, SimulationDataTriangle<T>& t, const unsigned int version) {
  using boost::serialization::make_nvp;
  if (version > 2) detail::obsolete_software();
  ar& make_nvp("index_0", t.index_0);
  ar& make_nvp("index_1", t.index_1);
  ar& make_nvp("index_2", t.index_2);
  ar& make_nvp("neighbour_0", t.neighbour_0);
  ar& make_nvp("neighbour_1", t.neighbour_1);
  ar& make_nvp("neighbour_2", t.neighbour_2);
  ar& make_nvp("id", t.id);
  ar& make_nvp("cycle_id", t.cycle_id);
  if constexpr (Archive::is_saving::value) {
    ar& make_nvp("area", t.area);
  } else {
    t.area = T(0);
    if (version >= 2) ar& make_nvp("area", t.area);
    t.InvalidateCache();
  }
}

template <class Archive>
void save(Archive& ar, const SimulationDataSegment& s, const unsigned int /*version*/) {
  using boost::serialization::make_nvp;
  std::vector<Material*> materials;
  materials.reserve(s.materials.size());
  for (const auto& m : s.materials) materials.push_back(m.get());
  ar << make_nvp("index0", s.index0);
  ar << make_nvp("index1", s.index1);
  ar << make_nvp("materials", materials);
  ar << make_nvp("boundary_id", s.boundary_id);
  ar << make_nvp("triangles", s.triangles);
  ar << make_nvp("rad_flow", s.rad_flow);
  ar << make_nvp("arch_ids", s.arch_ids);
}

template <class Archive>
void load(Archive& ar, SimulationDataSegment& s, const unsigned int version) {
  using boost::serialization::make_nvp;
  if (version > 2) detail::obsolete_software();
  SimulationDataSegment r;
  std::vector<Material*> raw;
  ar >> make_nvp("index0", r.index0);
  ar >> make_nvp("index1", r.index1);
  const auto& owners = ar.template get_helper<detail::MeshMaterialOwners>(&detail::mesh_material_owners_key);
  auto& registry = ar.template get_helper<boost::serialization::shared_ptr_helper<boost::shared_ptr>>(
      boost::serialization::shared_ptr_helper_id);
  // Resolved at once, so that a pointer read here always has its owner
  // even when the rest of the archive turns out to be damaged (or the list
  // itself: the pointers read before the damage are resolved too).
  const auto resolve = [&] {
    r.materials.assign(raw.size(), nullptr);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (!raw[i]) continue;
      if (owners.Owns(raw[i]))
        r.materials[i] = boost::make_shared<Material>(*raw[i]);
      else
        registry.reset(r.materials[i], raw[i]);
    }
  };
  try {
    // The areas' materials are stored by value; pointers to them are copied.
    const ci::archive::by_value_reference_scope areas(
        ar, [&owners](const void* m) { return owners.Owns(static_cast<const Material*>(m)); });
    ar >> make_nvp("materials", raw);
  } catch (...) {
    resolve();
    throw;
  }
  resolve();
  ar >> make_nvp("boundary_id", r.boundary_id);
  ar >> make_nvp("triangles", r.triangles);
  if (version >= 2) {
    ar >> make_nvp("rad_flow", r.rad_flow);
    ar >> make_nvp("arch_ids", r.arch_ids);
  }
  s = std::move(r);
}

template <class Archive>
void serialize(Archive& ar, SimulationDataSegment& s, const unsigned int version) {
  boost::serialization::split_free(ar, s, version);
}

template <class Archive>
void serialize(Archive& ar, SimulationDataNode& n, const unsigned int version) {
  using boost::serialization::make_nvp;
  if (version > 1) detail::obsolete_software();
  ar& make_nvp("segment_indices", n.segment_indices);
  ar& make_nvp("triangle_indices", n.triangle_indices);
}

template <class Archive, class Graph>
void save(Archive& ar, const SimulationData<Graph>& d, const unsigned int /*version*/) {
  using boost::serialization::make_nvp;
  ar << make_nvp("positions", d.positions);
  ar << make_nvp("cycles", d.cycles);
  ar << make_nvp("triangles", d.triangles);
  ar << make_nvp("segments", d.segments);
  ar << make_nvp("nodes", d.nodes);
  ar << make_nvp("boundary_solver", d.boundary_solver);
}

template <class Archive, class Graph>
void load(Archive& ar, SimulationData<Graph>& d, const unsigned int version) {
  using boost::serialization::make_nvp;
  if (version > 1) detail::obsolete_software();
  SimulationDataBase r;
  ar >> make_nvp("positions", r.positions);
  ar >> make_nvp("cycles", r.cycles);
  ar >> make_nvp("triangles", r.triangles);
  {
    auto& owners = ar.template get_helper<detail::MeshMaterialOwners>(&detail::mesh_material_owners_key);
    owners.owned.clear();
    for (const auto& c : r.cycles) owners.owned.push_back(&c.material);
    std::sort(owners.owned.begin(), owners.owned.end());
    try {
      ar >> make_nvp("segments", r.segments);
    } catch (...) {
      owners.owned.clear();
      throw;
    }
    owners.owned.clear();
  }
  ar >> make_nvp("nodes", r.nodes);
  ar >> make_nvp("boundary_solver", r.boundary_solver);
  detail::check_mesh_indices(r);
  // The lists are moved, not copied: the areas' materials keep the
  // addresses the archive knows them by.
  d.search_tree.reset();
  d.positions = std::move(r.positions);
  d.cycles = std::move(r.cycles);
  d.triangles = std::move(r.triangles);
  d.segments = std::move(r.segments);
  d.nodes = std::move(r.nodes);
  d.boundary_solver = std::move(r.boundary_solver);
  d.error_message.clear();
  d.BuildSearchTree();
}

template <class Archive, class Graph>
void serialize(Archive& ar, SimulationData<Graph>& d, const unsigned int version) {
  boost::serialization::split_free(ar, d, version);
}

}  // namespace ci::heat_conduction_2d

BOOST_CLASS_VERSION(ci::heat_conduction_2d::SimulationDataCycle, 1)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::SimulationDataSegment, 2)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::SimulationDataNode, 1)
// Records stored by value in the mesh's lists: never tracked, whatever a
// program links, so the bytes do not change with it.
BOOST_CLASS_TRACKING(ci::heat_conduction_2d::SimulationDataCycle, boost::serialization::track_never)
BOOST_CLASS_TRACKING(ci::heat_conduction_2d::SimulationDataSegment, boost::serialization::track_never)
BOOST_CLASS_TRACKING(ci::heat_conduction_2d::SimulationDataNode, boost::serialization::track_never)

namespace boost::serialization {

template <typename T>
struct version<ci::heat_conduction_2d::SimulationDataTriangle<T>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<2> type;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};
template <typename T>
struct tracking_level<ci::heat_conduction_2d::SimulationDataTriangle<T>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<track_never> type;
  BOOST_STATIC_CONSTANT(int, value = tracking_level::type::value);
};
template <class Graph>
struct version<ci::heat_conduction_2d::SimulationData<Graph>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<1> type;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};

}  // namespace boost::serialization

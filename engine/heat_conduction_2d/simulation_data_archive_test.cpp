// Guards the stored form of a simulation mesh and of a whole solved case:
// every record read back as written, the search tree rebuilt, segment
// materials read without a second owner (shared with the boundary graph of
// the same file, or a copy when they point at an area's material), older
// record versions read, newer ones and broken indices refused without
// change, and EN ISO 10211 case 2 solved, saved, reloaded, fitted and
// analysed again to the same heat flows.
#include "engine/heat_conduction_2d/simulation_results.h"

#include <gtest/gtest.h>

#include <boost/serialization/version.hpp>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/registry/value_registry.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"
#include "engine/heat_conduction_2d/testing/archive_reading.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::heat_conduction_2d::testing::Iso10211Case2;
using ci::heat_conduction_2d::testing::MakeMaterial;
using ci::heat_conduction_2d::testing::Section;
using ci::heat_conduction_2d::testing::ErrorOf;
using ci::heat_conduction_2d::testing::ReadInto;
using ci::archive::binary_iarchive;
using ci::archive::binary_oarchive;
using ci::archive::text_iarchive;
using ci::archive::text_oarchive;
using ci::ParameterMap;
using P = ci::math::vec2<double>;
using Mesh = SimulationData<boundary_graph_t>;

struct ArchiveValueTypes : ::testing::Environment {
  void SetUp() override { Ombrelquasite::register_value_types(); }
};
const auto* const kArchiveValueTypes = ::testing::AddGlobalTestEnvironment(new ArchiveValueTypes);

template <class From, class To>
void RoundTrip(int kind, const From& from, To& to) {
  ci::heat_conduction_2d::testing::Reread(kind, from, to);
}

// Two areas, an air boundary at the top and a fixed one at the bottom.
Section TwoAreas() {
  Section s;
  Material wood = MakeMaterial(0.13);
  wood.emissivity = 0.8;
  wood.name = L"Wood";
  s.AddArea({P(0, 0), P(0.1, 0), P(0.1, 0.05), P(0, 0.05)}, MakeMaterial(1.0));
  s.AddArea({P(0, 0.05), P(0.1, 0.05), P(0.1, 0.1), P(0, 0.1)}, wood);
  s.SetBoundary(P(0.1, 0.1), P(0, 0.1), s.Air(20.0, 0.13));
  s.SetBoundary(P(0, 0), P(0.1, 0), s.Fixed(0.0));
  return s;
}

void ExpectSameMesh(const Mesh& a, const Mesh& b) {
  ASSERT_EQ(a.positions.size(), b.positions.size());
  for (std::size_t i = 0; i < a.positions.size(); ++i) EXPECT_EQ(a.positions[i], b.positions[i]);
  ASSERT_EQ(a.cycles.size(), b.cycles.size());
  for (std::size_t i = 0; i < a.cycles.size(); ++i) {
    EXPECT_EQ(a.cycles[i].material, b.cycles[i].material);
    EXPECT_EQ(a.cycles[i].triangle_indices, b.cycles[i].triangle_indices);
    EXPECT_EQ(a.cycles[i].segment_indices, b.cycles[i].segment_indices);
  }
  ASSERT_EQ(a.triangles.size(), b.triangles.size());
  for (std::size_t i = 0; i < a.triangles.size(); ++i) {
    const auto &s = a.triangles[i], &t = b.triangles[i];
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(s.Index(j), t.Index(j));
      EXPECT_EQ(s.Neighbour(j), t.Neighbour(j));
    }
    EXPECT_EQ(s.id, t.id);
    EXPECT_EQ(s.cycle_id, t.cycle_id);
    EXPECT_EQ(s.area, t.area);
    EXPECT_EQ(t.owner, &b.positions);
  }
  ASSERT_EQ(a.segments.size(), b.segments.size());
  for (std::size_t i = 0; i < a.segments.size(); ++i) {
    const auto &s = a.segments[i], &t = b.segments[i];
    EXPECT_EQ(s.index0, t.index0);
    EXPECT_EQ(s.index1, t.index1);
    EXPECT_EQ(s.boundary_id, t.boundary_id);
    EXPECT_EQ(s.triangles, t.triangles);
    EXPECT_EQ(s.rad_flow, t.rad_flow);
    EXPECT_EQ(s.arch_ids, t.arch_ids);
    ASSERT_EQ(s.materials.size(), t.materials.size());
    for (std::size_t k = 0; k < s.materials.size(); ++k) {
      ASSERT_EQ(bool(s.materials[k]), bool(t.materials[k]));
      if (s.materials[k]) {
        EXPECT_EQ(*s.materials[k], *t.materials[k]);
      }
    }
  }
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  for (std::size_t i = 0; i < a.nodes.size(); ++i) {
    EXPECT_EQ(a.nodes[i].segment_indices, b.nodes[i].segment_indices);
    EXPECT_EQ(a.nodes[i].triangle_indices, b.nodes[i].triangle_indices);
  }
  ASSERT_EQ(bool(a.boundary_solver), bool(b.boundary_solver));
  if (a.boundary_solver) {
    ASSERT_EQ(a.boundary_solver->conditions.size(), b.boundary_solver->conditions.size());
    for (std::size_t i = 0; i < a.boundary_solver->conditions.size(); ++i)
      EXPECT_EQ(ci::parameter_value<std::string>("type", a.boundary_solver->conditions[i]),
                ci::parameter_value<std::string>("type", b.boundary_solver->conditions[i]));
  }
}

// The search tree of the reloaded mesh finds the same triangles.
void ExpectSameTriangleSearch(Mesh& a, Mesh& b) {
  ASSERT_TRUE(b.search_tree) << "rebuilt while reading";
  double mnx = 1e300, mny = 1e300, mxx = -1e300, mxy = -1e300;
  for (const P& p : a.positions) {
    mnx = std::min(mnx, p.x), mny = std::min(mny, p.y), mxx = std::max(mxx, p.x), mxy = std::max(mxy, p.y);
  }
  int found = 0;
  for (int i = -1; i <= 41; ++i)
    for (int j = -1; j <= 41; ++j) {
      const P p(mnx + (mxx - mnx) * (i + 0.37) / 40.0, mny + (mxy - mny) * (j + 0.61) / 40.0);
      const unsigned t = a.FindTriangle(p, 1e-9);
      EXPECT_EQ(t, b.FindTriangle(p, 1e-9));
      found += t != kNoTriangle;
    }
  EXPECT_GT(found, 1000);
}

// A mesh comes back record for record, text and binary, with its boundary
// solver and a search tree that finds the same triangles.
TEST(SimulationDataArchive, RoundTrip) {
  const Section s = TwoAreas();
  auto mesh = s.MakeMesh();
  mesh->segments[0].rad_flow = 12.5;
  for (int kind = 0; kind < 2; ++kind) {
    Mesh back;
    RoundTrip(kind, *mesh, back);
    ExpectSameMesh(*mesh, back);
    ExpectSameTriangleSearch(*mesh, back);
  }
}

// Segment materials never get a second owner. Stored beside the boundary
// graph they come from, they are shared with its arches again, whichever is
// read first; pointing at an area's material (the form other writers use)
// they become copies owned by the segments.
TEST(SimulationDataArchive, SegmentMaterialsAreSharedOrCopiedNeverOwnedTwice) {
  for (const char* mesh_key : {"simulation_data", "a_mesh_first"}) {
    const Section s = TwoAreas();
    auto graph = boost::make_shared<boundary_graph_t>(s.graph);
    auto mesh = boost::make_shared<Mesh>(*graph, s.MakeSolver(), kFlowHorizontal, 2, false);
    ASSERT_FALSE(mesh->Failed());
    ASSERT_TRUE(mesh->segments[0].materials[0]);
    ParameterMap m;
    m["boundary_graph"] = graph;
    m[mesh_key] = mesh;
    for (int kind = 0; kind < 2; ++kind) {
      ParameterMap out;
      RoundTrip(kind, m, out);
      const auto g = boost::any_cast<boundary_graph_ptr_t>(out.at("boundary_graph"));
      const auto d = boost::any_cast<simulation_data_ptr_t>(out.at(mesh_key));
      const unsigned arch = d->segments[0].arch_ids[0];
      EXPECT_EQ(d->segments[0].materials[0].get(), g->arches[arch]->material.get()) << mesh_key;
      EXPECT_EQ(d->segments[0].materials[0].use_count(), g->arches[arch]->material.use_count());
    }
  }

  const Section s = TwoAreas();
  auto mesh = s.MakeMesh();
  // Every segment points at its first area's material, owned by the mesh.
  for (auto& seg : mesh->segments) {
    const unsigned area = mesh->triangles[seg.triangles.at(0)].cycle_id;
    seg.materials.assign(1, boost::shared_ptr<Material>(&mesh->cycles[area].material, [](Material*) {}));
  }
  for (int kind = 0; kind < 2; ++kind) {
    auto back = boost::make_shared<Mesh>();
    RoundTrip(kind, *mesh, *back);
    for (const auto& seg : back->segments) {
      const Material& area = back->cycles[back->triangles[seg.triangles[0]].cycle_id].material;
      ASSERT_TRUE(seg.materials[0]);
      EXPECT_NE(seg.materials[0].get(), &area) << "a copy, owned by the segment";
      EXPECT_EQ(*seg.materials[0], area);
      EXPECT_EQ(seg.materials[0].use_count(), 1);
    }
  }
}

// Indices that point outside the mesh's own lists (or a node list that
// does not match the positions, or a coordinate that is not a number) are
// refused, and the mesh read into stays as it was.
TEST(SimulationDataArchive, BrokenIndicesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(Mesh&)> spoil;
    // What the refusal says, when not that the mesh is corrupt.
    const char* says = "Corrupt simulation mesh archive";
  };
  const Case cases[] = {
      {"triangle corner", [](Mesh& m) { m.triangles[3].index_1 = 100000; }},
      {"neighbour", [](Mesh& m) { m.triangles[0].neighbour_2 = static_cast<int>(m.triangles.size()); }},
      {"negative neighbour", [](Mesh& m) { m.triangles[0].neighbour_0 = -2; }},
      {"triangle area", [](Mesh& m) { m.triangles[1].cycle_id = 7; }},
      {"area triangle", [](Mesh& m) { m.cycles[0].triangle_indices.push_back(100000); }},
      {"area segment", [](Mesh& m) { m.cycles[1].segment_indices.push_back(100000); }},
      {"segment end", [](Mesh& m) { m.segments[2].index1 = 100000; }},
      {"segment triangle", [](Mesh& m) { m.segments[2].triangles.push_back(100000); }},
      {"boundary id", [](Mesh& m) { m.segments[2].boundary_id = -5; }},
      {"node count", [](Mesh& m) { m.nodes.pop_back(); }},
      {"node triangle", [](Mesh& m) { m.nodes[0].triangle_indices.push_back(100000); }},
      {"position", [](Mesh& m) { m.positions[0].x = std::nan(""); },
       "\"positions\" of the simulation mesh is not a finite number"},
  };
  const Section s = TwoAreas();
  const auto good = s.MakeMesh();
  for (const Case& c : cases) {
    Mesh bad(*good, false);
    c.spoil(bad);
    for (int kind = 0; kind < 2; ++kind) {
      Mesh target(*good, false);
      const std::string error = ErrorOf([&] {
        RoundTrip(kind, bad, target);
      });
      EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
      ExpectSameMesh(*good, target);
    }
  }
}

// A truncated archive is refused and changes nothing.
TEST(SimulationDataArchive, TruncatedArchiveIsRefused) {
  const Section s = TwoAreas();
  const auto good = s.MakeMesh();
  for (int kind = 0; kind < 2; ++kind) {
    std::string bytes = kind == 0 ? ci::archive::save_to_string<text_oarchive>(*good)
                                  : ci::archive::save_to_string<binary_oarchive>(*good);
    for (std::size_t cut : {bytes.size() / 3, bytes.size() * 2 / 3, bytes.size() - 4}) {
      Mesh target(*good, false);
      EXPECT_ANY_THROW(kind == 0 ? ReadInto<text_iarchive>(bytes.substr(0, cut), target)
                                 : ReadInto<binary_iarchive>(bytes.substr(0, cut), target));
      ExpectSameMesh(*good, target);
    }
  }
}

}  // namespace

// Records of other class versions, written by stand-ins.
namespace ci::heat_conduction_2d::testing {

struct TriangleV1 {
  unsigned i0 = 4, i1 = 5, i2 = 6;
  int n0 = 1, n1 = -1, n2 = 2;
  unsigned id = 9, cycle = 3;
  template <class A>
  void serialize(A& ar, unsigned) {
    ar& i0& i1& i2& n0& n1& n2& id& cycle;
  }
};
struct TriangleV3 : TriangleV1 {};
struct SegmentV1 {
  unsigned i0 = 1, i1 = 2;
  std::vector<Material*> materials{nullptr};
  int boundary = 3;
  std::vector<unsigned> triangles{7, 8};
  template <class A>
  void serialize(A& ar, unsigned) {
    ar& i0& i1& materials& boundary& triangles;
  }
};
struct SegmentV3 : SegmentV1 {};
struct NodeV2 {
  std::vector<unsigned> s, t;
  template <class A>
  void serialize(A& ar, unsigned) {
    ar& s& t;
  }
};
struct CycleV2 {
  Material m;
  std::vector<unsigned> t, s;
  template <class A>
  void serialize(A& ar, unsigned) {
    ar& m& t& s;
  }
};
struct MeshV2 {
  template <class A>
  void serialize(A&, unsigned) {}
};

}  // namespace ci::heat_conduction_2d::testing

BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::TriangleV1, 1)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::TriangleV3, 3)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::SegmentV1, 1)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::SegmentV3, 3)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::NodeV2, 2)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::CycleV2, 2)
BOOST_CLASS_VERSION(ci::heat_conduction_2d::testing::MeshV2, 2)

namespace {

using namespace ci::heat_conduction_2d::testing;

// Older record versions read without the later fields (a version 1
// triangle has area 0 and a fresh search cache; a version 1 segment no
// radiative flow and no arches); a newer version of any record is refused.
TEST(SimulationDataArchive, RecordVersions) {
  for (int kind = 0; kind < 2; ++kind) {
    auto reread = [kind](const auto& from, auto& to) {
      RoundTrip(kind, from, to);
    };
    SimulationDataTriangle<double> t;
    t.area = 5.0;
    t.cached_tolerance = 1.0;
    reread(TriangleV1(), t);
    EXPECT_EQ(t.index_2, 6u);
    EXPECT_EQ(t.neighbour_2, 2);
    EXPECT_EQ(t.id, 9u);
    EXPECT_EQ(t.cycle_id, 3u);
    EXPECT_EQ(t.area, 0.0);
    EXPECT_EQ(t.cached_tolerance, std::numeric_limits<double>::max());

    SimulationDataSegment s;
    s.rad_flow = 4.0;
    s.arch_ids = {1};
    reread(SegmentV1(), s);
    EXPECT_EQ(s.index1, 2u);
    EXPECT_EQ(s.boundary_id, 3);
    EXPECT_EQ(s.triangles, (std::vector<unsigned>{7, 8}));
    ASSERT_EQ(s.materials.size(), 1u);
    EXPECT_FALSE(s.materials[0]);
    EXPECT_EQ(s.rad_flow, 0.0);
    EXPECT_TRUE(s.arch_ids.empty());

    SimulationDataNode n;
    SimulationDataCycle c;
    Mesh m;
    EXPECT_EQ(ErrorOf([&] { reread(TriangleV3(), t); }), "Obsolete software");
    EXPECT_EQ(ErrorOf([&] { reread(SegmentV3(), s); }), "Obsolete software");
    EXPECT_EQ(ErrorOf([&] { reread(NodeV2(), n); }), "Obsolete software");
    EXPECT_EQ(ErrorOf([&] { reread(CycleV2(), c); }), "Obsolete software");
    EXPECT_EQ(ErrorOf([&] { reread(MeshV2(), m); }), "Obsolete software");
  }
}

// EN ISO 10211 case 2 solved on six-node triangles, its result, analysis,
// mesh and graph saved in a parameter map (text and binary) and reloaded:
// the stored records come back exactly; the reloaded result fitted and
// analysed again on the reloaded mesh (its boundary solver precomputed, as
// the project's loader does) gives the heat flows of the solve's field at
// single precision (as stored) to 1e-9, and those of the solve itself to
// 1e-5 on both faces: the flows come from the balance of the air
// boundaries, which the single-precision rounding of the temperatures
// (1e-6 K) moves by far less, also through the aluminium face
// (conductivity 230) where the gradient would amplify it.
TEST(SimulationDataArchive, SolvedCaseReloadsToTheSameHeatFlows) {
  Iso10211Case2 c;
  auto mesh = c.s.MakeMesh();
  QuadraticStepSimulator<boundary_graph_t> sim;
  AdaptiveSettings settings;
  settings.passes = 2;
  QuadraticStepSimulator<boundary_graph_t>::result_ptr_t result;
  QuadraticStepSimulator<boundary_graph_t>::analysis_ptr_t analysis;
  std::string failure;
  ASSERT_TRUE(run_adaptive_passes(sim, mesh, settings, result, analysis, nullptr, &failure)) << failure;
  ASSERT_EQ(analysis->boundary_analysis.size(), 2u);
  const double q_in = analysis->boundary_analysis[c.interior].q;
  EXPECT_NEAR(q_in, 9.5, 0.2);
  EXPECT_NEAR(-analysis->boundary_analysis[c.exterior].q, 9.5, 0.2);

  // The same field at the precision it is stored with.
  auto single = boost::make_shared<SimulationResult<double>>(2, 0.0, std::vector<double>());
  for (double t : result->temperatures) single->temperatures.push_back(float(t));
  single->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  const SimulationAnalysis<boundary_graph_t> stored_field(mesh, single);

  ParameterMap m;
  m["simulation_result"] = result;
  m["simulation_analysis"] = analysis;
  m["simulation_data"] = mesh;
  m["boundary_graph"] = boost::make_shared<boundary_graph_t>(c.s.graph);
  for (int kind = 0; kind < 2; ++kind) {
    ParameterMap out;
    if (kind == 0)
      ci::archive::load_from_string<text_iarchive>(ci::archive::save_to_string<text_oarchive>(m), out);
    else
      ci::archive::load_from_string<binary_iarchive>(ci::archive::save_to_string<binary_oarchive>(m), out);
    const auto r = boost::any_cast<simulation_result_ptr_t>(out.at("simulation_result"));
    const auto a = boost::any_cast<simulation_analysis_ptr_t>(out.at("simulation_analysis"));
    const auto d = boost::any_cast<simulation_data_ptr_t>(out.at("simulation_data"));
    ASSERT_TRUE(r && a && d);
    EXPECT_FALSE(a->computed);
    ASSERT_EQ(a->boundary_analysis.size(), 2u);
    for (int b = 0; b < 2; ++b) {
      EXPECT_EQ(a->boundary_analysis[b].q, analysis->boundary_analysis[b].q);
    }
    EXPECT_EQ(a->global_analysis.q, analysis->global_analysis.q);
    ExpectSameMesh(*mesh, *d);
    ExpectSameTriangleSearch(*mesh, *d);

    d->boundary_solver->Precompute();
    r->FitTriangleRange(*d, d->triangles, d->cycles);
    SimulationAnalysis<boundary_graph_t> again(d, r);
    for (int b = 0; b < 2; ++b) {
      const double q = stored_field.boundary_analysis[b].q;
      EXPECT_NEAR(again.boundary_analysis[b].q, q, 1e-9 * std::fabs(q)) << "boundary " << b;
    }
    const double q_out = analysis->boundary_analysis[c.exterior].q;
    EXPECT_NEAR(again.boundary_analysis[c.exterior].q, q_out, 1e-5 * std::fabs(q_out));
    EXPECT_NEAR(again.boundary_analysis[c.interior].q, q_in, 1e-5 * std::fabs(q_in));
  }
}

}  // namespace

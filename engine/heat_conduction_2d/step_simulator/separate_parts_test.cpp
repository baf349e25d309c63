#include "engine/heat_conduction_2d/step_simulator/separate_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace {

using namespace ci::heat_conduction_2d;
using P = ci::math::vec2<double>;
namespace ht = ci::heat_conduction_2d::testing;

// A field that tells every point apart.
double field_at(P p) { return 3.0 * p.x + 7.0 * p.y + p.x * p.y; }

// Two L corners of two layers each, apart, and a rectangle of one layer
// beside them: three parts; and, in no part, an adiabatic area standing
// alone (its nodes on nothing) and a transparent one whose lower edge
// carries the exterior condition (a segment on no triangle).
ht::Section ThreeSections() {
  ht::Section s;
  const int outside = s.Air(0.0, 0.04), inside = s.Air(20.0, 0.13);
  const double e = 0.1, t = 0.25, l = 0.6;
  for (double x : {0.0, 1.0}) {
    const auto at = [x](double px, double py) { return P(x + px, py); };
    s.AddOutlines(
        {{{at(0, 0), at(l, 0), at(l, e), at(e, e), at(e, l), at(0, l)}, ht::MakeMaterial(0.45)},
         {{at(e, e), at(l, e), at(l, t), at(t, t), at(t, l), at(e, l)}, ht::MakeMaterial(0.035)}});
    s.SetBoundaryAlong(at(0, 0), at(l, 0), outside);
    s.SetBoundaryAlong(at(t, t), at(l, t), inside);
  }
  s.AddOutlines({{{P(2, 0), P(2.2, 0), P(2.2, 0.5), P(2, 0.5)}, ht::MakeMaterial(1.0)}});
  s.SetBoundaryAlong(P(2, 0), P(2, 0.5), inside);
  s.SetBoundaryAlong(P(2.2, 0), P(2.2, 0.5), outside);
  s.AddArea({P(3, 0), P(3.1, 0), P(3.1, 0.1), P(3, 0.1)}, ht::MakeMaterial(0.5, kMaterialAdiabatic));
  s.AddArea({P(4, 0), P(4.1, 0), P(4.1, 0.1), P(4, 0.1)}, ht::MakeMaterial(1.0, kMaterialTransparent));
  s.SetBoundaryAlong(P(4, 0), P(4.1, 0), outside);
  return s;
}

// Guards the join of parts solved alone: the parts of a mesh, taken out and
// joined back, are the mesh again (its triangles, segments, areas and node
// lists, the neighbours and segment triangles as the mesh works them out),
// and a field given per part on six-node triangles reads back at every
// node of the joined mesh, its mid-sides numbered as the joined mesh
// numbers them, with each triangle's error indicator.
TEST(SeparateParts, PartsTakenOutAndJoinedAreTheMeshWithEachPartsField) {
  const ht::Section section = ThreeSections();
  const auto whole = section.MakeMesh();
  const MeshParts parts = mesh_parts(*whole);
  ASSERT_EQ(parts.triangles.size(), 3u);

  MeshPartSplit split(*whole, parts);
  JoinedParts joined(*whole);
  for (unsigned k = 0; k < parts.triangles.size(); ++k) {
    SimulationData<boundary_graph_t> part(false);
    split.Extract(k, k == 0, part);
    ASSERT_EQ(part.triangles.size(), parts.triangles[k]);
    std::vector<double> temperatures;
    for (const auto& p : part.positions) temperatures.push_back(field_at(p));
    auto midPositions = part.positions;
    detail::number_midside_nodes(part.triangles, midPositions);
    for (std::size_t i = part.positions.size(); i < midPositions.size(); ++i)
      temperatures.push_back(field_at(midPositions[i]));
    std::vector<double> errors;
    for (const auto& t : part.triangles) errors.push_back(part.positions[t.index_0].x);
    joined.Add(part, temperatures, errors);
    EXPECT_TRUE(part.triangles.empty()) << "the part's records moved onto the joined mesh";
  }
  SimulationData<boundary_graph_t> mesh(false);
  std::vector<double> temperatures, errors;
  joined.Take(mesh, temperatures, errors);

  ASSERT_EQ(mesh.triangles.size(), whole->triangles.size());
  // The nodes on a triangle or a segment; those on nothing (the adiabatic
  // area's, the transparent one's upper corners) carry nothing and go.
  std::set<std::pair<double, double>> carrying;
  for (const auto& t : whole->triangles)
    for (int j = 0; j < 3; ++j) carrying.emplace(whole->positions[t.Index(j)].x, whole->positions[t.Index(j)].y);
  for (const auto& g : whole->segments)
    for (std::uint32_t i : {g.index0, g.index1}) carrying.emplace(whole->positions[i].x, whole->positions[i].y);
  ASSERT_EQ(carrying.size() + 6, whole->positions.size());
  std::set<std::pair<double, double>> joinedNodes;
  for (const auto& p : mesh.positions) joinedNodes.emplace(p.x, p.y);
  EXPECT_EQ(joinedNodes, carrying);
  ASSERT_EQ(mesh.positions.size(), carrying.size());
  ASSERT_EQ(mesh.segments.size(), whole->segments.size());
  ASSERT_EQ(mesh.cycles.size(), whole->cycles.size());
  // The same triangles and segments, by their corners' places.
  using Key = std::vector<std::pair<double, double>>;
  auto corners = [](const SimulationDataBase& m, std::initializer_list<std::uint32_t> nodes) {
    Key k;
    for (std::uint32_t n : nodes) k.emplace_back(m.positions[n].x, m.positions[n].y);
    std::sort(k.begin(), k.end());
    return k;
  };
  std::map<Key, unsigned> wholeTriangles;
  for (const auto& t : whole->triangles)
    wholeTriangles[corners(*whole, {t.index_0, t.index_1, t.index_2})] = t.cycle_id;
  for (const auto& t : mesh.triangles) {
    const auto found = wholeTriangles.find(corners(mesh, {t.index_0, t.index_1, t.index_2}));
    ASSERT_NE(found, wholeTriangles.end());
    EXPECT_EQ(found->second, t.cycle_id);
    EXPECT_EQ(t.owner, &mesh.positions);
  }
  std::map<Key, std::tuple<int, std::size_t, std::size_t>> wholeSegments;
  for (const auto& s : whole->segments)
    wholeSegments[corners(*whole, {s.index0, s.index1})] = {s.boundary_id, s.materials.size(), s.triangles.size()};
  for (const auto& s : mesh.segments) {
    const auto found = wholeSegments.find(corners(mesh, {s.index0, s.index1}));
    ASSERT_NE(found, wholeSegments.end());
    EXPECT_EQ(found->second, std::make_tuple(s.boundary_id, s.materials.size(), s.triangles.size()));
  }
  for (std::size_t c = 0; c < mesh.cycles.size(); ++c) {
    EXPECT_EQ(mesh.cycles[c].triangle_indices.size(), whole->cycles[c].triangle_indices.size());
    EXPECT_EQ(mesh.cycles[c].segment_indices.size(), whole->cycles[c].segment_indices.size());
    EXPECT_EQ(mesh.cycles[c].material.conductivity.x, whole->cycles[c].material.conductivity.x);
  }
  // What the mesh works out from its node lists is what the join carried.
  SimulationData<boundary_graph_t> again(mesh, false);
  again.ComputeNeighbours();
  again.LinkSegmentTriangles();
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(again.triangles[t].Neighbour(j), mesh.triangles[t].Neighbour(j));
  for (std::size_t s = 0; s < mesh.segments.size(); ++s)
    EXPECT_EQ(again.segments[s].triangles, mesh.segments[s].triangles);

  auto midPositions = mesh.positions;
  detail::number_midside_nodes(mesh.triangles, midPositions);
  ASSERT_EQ(temperatures.size(), midPositions.size());
  for (std::size_t i = 0; i < midPositions.size(); ++i)
    ASSERT_DOUBLE_EQ(temperatures[i], field_at(midPositions[i])) << "node " << i;
  ASSERT_EQ(errors.size(), mesh.triangles.size());
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    EXPECT_EQ(errors[t], mesh.positions[mesh.triangles[t].index_0].x);
}

// A frame profile (x 0..80 mm) and a wall of one layer (x 200..300 mm, 1 m
// high) as drawn, each with or without the other: the same conditions
// (interior 0 on the left faces, exterior 2 on the right), generated strips
// at the cut ends, "high".
ht::DrawnProject FrameAndWall(bool frame, bool wall) {
  ht::DrawnProject p;
  p.AdiabaticSides();
  if (frame) ht::draw_frame_areas(p);
  if (wall) {
    p.Rectangle(P(0.2, 0.0), P(0.3, 1.0));
    p.Fill(P(0.25, 0.5), ht::drawn_material(0.8, L"Wall"));
  }
  ht::add_frame_conditions(p);
  if (frame) ht::set_frame_boundaries(p);
  if (wall) {
    p.Boundary(P(0.2, 0.0), P(0.2, 1.0), 0);
    p.Boundary(P(0.3, 0.0), P(0.3, 1.0), 2);
  }
  p.Validate();
  p.Quality("high");
  return p;
}

struct PartsRun {
  bool ok = false;
  double interior = 0.0;               // heat flow of conditions 0 and 1
  std::map<bool, std::size_t> triangles;  // per section (the wall's: true)
  std::size_t passes = 0;
};

PartsRun run(ht::DrawnProject& p) {
  PartsRun r;
  ci::ParameterMap results;
  std::vector<ci::ParameterMap> descriptors;
  r.ok = p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, {});
  if (!r.ok) return r;
  const auto& boundary = p.Simulator().GetLastAnalysis()->boundary_analysis;
  r.interior = boundary[0].q + boundary[1].q;
  const auto& mesh = *p.Simulator().GetLastSimulationData();
  for (const auto& t : mesh.triangles) ++r.triangles[mesh.positions[t.index_0].x > 0.15];
  r.passes = p.Simulator().GetRunReport().passes.size();
  return r;
}

// Guards that sections drawn apart are solved as each alone: a frame whose
// figures settle after more passes than a plain wall's kept the wall
// refined pass after pass with it (one budget and one early end for both),
// its triangles twice the wall's alone. Each now takes its own passes: the
// drawing's triangles are each section's alone, within the few that the
// first mesh of the whole drawing places otherwise, and its heat flow
// theirs.
TEST(SeparateParts, SectionsApartAreSolvedAsEachAlone) {
  ht::DrawnProject both = FrameAndWall(true, true), frame = FrameAndWall(true, false),
                        wall = FrameAndWall(false, true);
  const PartsRun b = run(both), f = run(frame), w = run(wall);
  ASSERT_TRUE(b.ok && f.ok && w.ok) << both.Simulator().GetMessage();
  ASSERT_GT(f.passes, w.passes) << "the case needs sections that settle after different passes";
  EXPECT_EQ(b.passes, f.passes + w.passes);
  EXPECT_NEAR(static_cast<double>(b.triangles.at(false)), f.triangles.at(false), 0.02 * f.triangles.at(false));
  EXPECT_NEAR(static_cast<double>(b.triangles.at(true)), w.triangles.at(true), 0.02 * w.triangles.at(true));
  EXPECT_NEAR(b.interior, f.interior + w.interior, 1e-6 * (f.interior + w.interior));
}

// Three walls of one layer, 100 mm thick and 1 m high, 400 mm apart,
// interior on their left faces and exterior on their right; three passes
// each on three-node triangles (every pass runs).
ht::DrawnProject ThreeWalls() {
  ht::DrawnProject p;
  p.AdiabaticSides();
  for (double x : {0.0, 0.5, 1.0}) {
    p.Rectangle(P(x, 0.0), P(x + 0.1, 1.0));
    p.Fill(P(x + 0.05, 0.5), ht::drawn_material(0.8, L"Wall"));
  }
  ht::add_frame_conditions(p);
  for (double x : {0.0, 0.5, 1.0}) {
    p.Boundary(P(x, 0.0), P(x, 1.0), 0);
    p.Boundary(P(x + 0.1, 0.0), P(x + 0.1, 1.0), 2);
  }
  p.Validate();
  p.Advanced("linear", 3);
  return p;
}

// Guards progress and stop across the parts: the run announces every
// part's passes and its reports reach that total (a part's share is all
// reported once it is done), the progress line names the part, and a stop
// asked in the second part ends the run there as stopped, with the results
// of emptied objects.
TEST(SeparateParts, ProgressCoversEveryPartAndAStopInOneEndsTheRun) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    ht::DrawnProject p = ThreeWalls();
    std::vector<int> announced;
    long long done = 0;
    bool named = false;
    task_progress_t progress = [&](int first, int second, const std::wstring& text) {
      if (first > 0) announced.push_back(first);
      if (first == -1) done += second;
      const bool second_part = text.find(L"Section 2 of 3, pass 1 of 3: solving") != std::wstring::npos;
      named = named || second_part;
      return !(stop && second_part);
    };
    ci::ParameterMap results;
    std::vector<ci::ParameterMap> descriptors;
    const bool ok = p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, progress);
    EXPECT_TRUE(named);
    ASSERT_EQ(announced, (std::vector<int>{125, 125 * 3 * 3}));
    if (!stop) {
      ASSERT_TRUE(ok) << p.Simulator().GetMessage();
      EXPECT_EQ(p.Simulator().GetRunReport().passes.size(), 9u);
      EXPECT_GE(done, 125 * 3 * 3);
      EXPECT_LE(done, 125 * 3 * 3 + 3 * 3 * 3) << "a solve's count may report a unit more than its share";
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(p.Simulator().GetStatus(), kSimulationStopped);
      EXPECT_EQ(p.Simulator().GetRunReport().passes.size(), 3u) << "the first part's passes, none of the second's";
      EXPECT_EQ(ci::parameter_value<int>("triangles", results), 0) << "results of emptied objects";
    }
  }
}

// A PVC profile 80 x 80 mm with two air cavities joined by a steel screw
// between them (measured as one cavity), interior on the left, exterior on
// the right; `copies` of it 200 mm apart.
ht::DrawnProject ProfilesWithScrews(int copies) {
  ht::DrawnProject p;
  p.AdiabaticSides();
  const double mm = 1e-3;
  for (int k = 0; k < copies; ++k) {
    const auto at = [&](double x, double y) { return P(0.2 * k + x * mm, y * mm); };
    p.Rectangle(at(0, 0), at(80, 80));
    p.Rectangle(at(5, 5), at(35, 75));
    p.Rectangle(at(45, 5), at(75, 75));
    p.Rectangle(at(35, 30), at(45, 50));
    Material air = ht::drawn_material(0.04, L"Air cavity", kMaterialCavity);
    air.cavity_type = kCavity10077Unventilated;
    p.Fill(at(2, 40), ht::drawn_material(0.17, L"PVC"));
    p.Fill(at(20, 40), air);
    p.Fill(at(60, 40), air);
    p.Fill(at(40, 40), ht::drawn_material(50.0, L"Screw", kMaterialScrew));
  }
  ht::add_frame_conditions(p);
  for (int k = 0; k < copies; ++k) {
    p.Boundary(P(0.2 * k, 0), P(0.2 * k, 0.08), 0);
    p.Boundary(P(0.2 * k + 0.08, 0), P(0.2 * k + 0.08, 0.08), 2);
  }
  p.Validate();
  p.Quality("high");
  return p;
}

// The conductivities the run left to the cavities of each copy (by the
// copy's place), in the drawing's areas and in the mesh's.
std::map<int, std::vector<double>> cavity_conductivities(const ht::DrawnProject& p) {
  std::map<int, std::vector<double>> out;
  const auto& graph = *p.Simulator().GetLastBoundaryGraph();
  const auto& mesh = *p.Simulator().GetLastSimulationData();
  for (const auto* c : graph.cycles) {
    if (!c || c->type != kMaterialCavity || c->path.empty()) continue;
    const int copy = static_cast<int>(std::floor(c->path.front()->startNode->position.x / 0.2));
    out[copy].push_back(c->conductivity.x);
    out[copy].push_back(mesh.cycles[c->index].material.conductivity.x);
  }
  return out;
}

// Guards the cavities joined by a screw in a drawing of separate parts: a
// part's cavity update measured the screw-joined cavities of the parts not
// in its mesh from no triangles at all and wrote what came out into the
// drawing's areas. Each copy's cavities keep the conductivity that copy's
// own passes gave, the same as one profile's alone (within what the copies'
// meshes, placed in one first mesh of the whole drawing, change of their
// temperatures).
TEST(SeparateParts, ScrewJoinedCavitiesKeepTheirOwnPartsConductivity) {
  ht::DrawnProject one = ProfilesWithScrews(1), two = ProfilesWithScrews(2);
  for (auto* p : {&one, &two}) {
    ci::ParameterMap results;
    std::vector<ci::ParameterMap> descriptors;
    ASSERT_TRUE(p->Simulator().Simulate(0, 0, 0, {}, p->Boundaries(), {}, results, descriptors, {}))
        << p->Simulator().GetMessage();
  }
  const auto alone = cavity_conductivities(one), both = cavity_conductivities(two);
  ASSERT_EQ(alone.size(), 1u);
  ASSERT_EQ(both.size(), 2u);
  ASSERT_EQ(alone.at(0).size(), 4u) << "two cavities, each in the drawing and in the mesh";
  for (const auto& [copy, values] : both) {
    SCOPED_TRACE(copy);
    ASSERT_EQ(values.size(), alone.at(0).size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], alone.at(0)[i], 1e-3 * alone.at(0)[i]);
  }
}

}  // namespace

// The boundary editor as the canvas, the boundary panel and the scripts
// drive it: assignment by click, painting, runs, expansion and clearing with
// their undo; the boundary table (add, duplicate, remove, swap, the
// algorithm maps) with recorded ids kept meaningful; the boundary records'
// colours; and the topology counts kept incrementally.
#include "app/editors/boundary_editor.h"

#include "app/editors/testing/boundary_editor.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <map>
#include <random>
#include <string>

namespace {

using namespace ci::geometry::testing;
using BoundaryUnderTest = BoundaryEditor;

constexpr double kBoundaryTol = 0.05;

// Two unit cells side by side: six outline arches and two interior ones.
struct BoundaryFixture {
  ManualClock clock;
  std::shared_ptr<BoundaryGraphT> graph = make_boundary_graph();
  boost::shared_ptr<ci::DictionaryAlgorithmValidator> dict = boost::make_shared<ci::DictionaryAlgorithmValidator>("bc");
  std::shared_ptr<BoundaryUnderTest> editor;
  int changes = 0;

  explicit BoundaryFixture(int boundaries = 3) {
    add_boundary_area(*graph, {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1)});
    add_boundary_area(*graph, {Pt(1, 0), Pt(2, 0), Pt(2, 1), Pt(1, 1)});
    editor = make_boundary_editor(graph, dict, clock);
    for (int i = 0; i < boundaries; ++i) editor->AddBoundary(L"b" + std::to_wstring(i));
    editor->AddChangeCallback([this] { ++changes; });
  }
  BoundaryArch* A(Pt a, Pt b) const { return boundary_arch(*graph, a, b); }
  BoundaryArch* Bottom1() const { return A(Pt(0, 0), Pt(1, 0)); }
  BoundaryArch* Bottom2() const { return A(Pt(1, 0), Pt(2, 0)); }
  BoundaryArch* Right() const { return A(Pt(2, 0), Pt(2, 1)); }
  BoundaryArch* Top2() const { return A(Pt(2, 1), Pt(1, 1)); }
  BoundaryArch* Top1() const { return A(Pt(1, 1), Pt(0, 1)); }
  BoundaryArch* Left() const { return A(Pt(0, 1), Pt(0, 0)); }
  std::vector<int> OutlineIds() const {
    return {Bottom1()->boundaryID, Bottom2()->boundaryID, Right()->boundaryID,
            Top2()->boundaryID,    Top1()->boundaryID,    Left()->boundaryID};
  }
  std::size_t Entries() const { return editor->history.Results().size(); }
};

// Refusals: an id out of range, nothing under the cursor, the same id again;
// an interior edge is no outline segment. A click near a corner prefers the
// segment that does not carry the id yet.
TEST(BoundaryEditor, AssignmentRules) {
  BoundaryFixture f;
  EXPECT_FALSE(f.editor->AssignBoundaryAt(Pt(0.5, 0), kBoundaryTol, 3, true));
  EXPECT_FALSE(f.editor->AssignBoundaryAt(Pt(0.5, 0), kBoundaryTol, -1, true));
  EXPECT_FALSE(f.editor->AssignBoundaryAt(Pt(5, 5), kBoundaryTol, 0, true));
  EXPECT_FALSE(f.editor->AssignBoundaryAt(Pt(1, 0.5), kBoundaryTol, 0, true));  // interior edge
  ASSERT_TRUE(f.editor->AssignBoundaryAt(Pt(0.5, 0), kBoundaryTol, 1, true));
  EXPECT_EQ(f.Bottom1()->boundaryID, 1);
  EXPECT_FALSE(f.editor->AssignBoundaryAt(Pt(0.5, 0), kBoundaryTol, 1, true));
  ASSERT_TRUE(f.editor->AssignBoundaryAt(Pt(0.01, 0.01), kBoundaryTol, 1, true));
  EXPECT_EQ(f.Left()->boundaryID, 1);
  EXPECT_FALSE(f.editor->AssignBoundaryAt(Pt(0.01, 0.01), kBoundaryTol, 1, true));
  EXPECT_EQ(f.Entries(), 2u);
  EXPECT_EQ(f.changes, 2);
  // Not recorded without the flag.
  ASSERT_TRUE(f.editor->AssignBoundaryAt(Pt(1.5, 1), kBoundaryTol, 2, false));
  EXPECT_EQ(f.Entries(), 2u);
  f.editor->Undo();
  f.editor->Undo();
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{-1, -1, -1, 2, -1, -1}));
}

// Generated strips against the second cell's bottom face (in line with the
// first's) and against its right side (a cut end): a run from the first
// bottom face goes on along the covered face in line with it, round the
// outline, and never onto the covered cut end; a run started on that cut end
// stays on it.
TEST(BoundaryEditor, ARunGoesAlongACoveredFaceButNotRoundOntoACutEnd) {
  BoundaryFixture f;
  for (const std::vector<Pt>& strip : {std::vector<Pt>{Pt(1, -0.1), Pt(2, -0.1), Pt(2, 0), Pt(1, 0)},
                                       std::vector<Pt>{Pt(2, 0), Pt(2.1, 0), Pt(2.1, 1), Pt(2, 1)}}) {
    BoundaryCycle* c = add_boundary_area(*f.graph, strip, ci::heat_conduction_2d::kMaterialAdiabatic);
    ASSERT_TRUE(c);
    c->generated = true;
  }
  ASSERT_TRUE(f.editor->AssignBoundaryRunAt(Pt(0.5, 0), kBoundaryTol, 0, true));
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{0, 0, -1, 0, 0, 0}));
  f.editor->Undo();
  ASSERT_TRUE(f.editor->AssignBoundaryRunAt(Pt(2, 0.5), kBoundaryTol, 1, true));
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{-1, -1, 1, -1, -1, -1}));
  for (auto* a : f.graph->arches)
    if (!ci::geometry::is_assignable_face(*f.graph, a)) EXPECT_EQ(a->boundaryID, -1);
}

// Tool 1 paints while the button is held; tool 3 reports the boundary under
// the cursor and changes nothing.
TEST(BoundaryEditor, PaintingAndPicking) {
  BoundaryFixture f;
  f.editor->SetTool(BoundaryUnderTest::AssignTool);
  f.editor->currentBoundary = 0;
  ASSERT_TRUE(f.editor->OnLeftDown(Pt3(0.5, 0, 0), kBoundaryTol));
  EXPECT_TRUE(f.editor->OnMouseMove(Pt3(1.5, 0, 0), true, false, kBoundaryTol));
  EXPECT_TRUE(f.editor->OnMouseMove(Pt3(2, 0.5, 0), true, false, kBoundaryTol));
  EXPECT_FALSE(f.editor->OnMouseMove(Pt3(1.5, 1, 0), false, false, kBoundaryTol));
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{0, 0, 0, -1, -1, -1}));
  std::vector<int> picked;
  f.editor->pickCallback = [&](int id) { picked.push_back(id); };
  f.editor->SetTool(BoundaryUnderTest::PickBoundaryTool);
  EXPECT_FALSE(f.editor->OnLeftDown(Pt3(2, 0.5, 0), kBoundaryTol));
  EXPECT_FALSE(f.editor->OnLeftDown(Pt3(1.5, 1, 0), kBoundaryTol));  // unassigned: not reported
  EXPECT_EQ(picked, (std::vector<int>{0}));
}

// A run follows the outline through nodes both ways and stops at segments
// of another boundary and at interior edges; expanding gives unassigned
// outline runs the id touching them, and a second expansion changes nothing
// but still records; clearing always records.
TEST(BoundaryEditor, RunsExpansionAndClearing) {
  BoundaryFixture f;
  f.editor->AssignBoundaryAt(Pt(2, 0.5), kBoundaryTol, 1, true);
  f.editor->AssignBoundaryAt(Pt(0, 0.5), kBoundaryTol, 1, true);
  ASSERT_TRUE(f.editor->AssignBoundaryRunAt(Pt(0.5, 0), kBoundaryTol, 0, true));
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{0, 0, 1, -1, -1, 1}));
  f.editor->Undo();
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{-1, -1, 1, -1, -1, 1}));

  ASSERT_TRUE(f.editor->ExpandBoundaries(true));
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  for (auto* a : f.graph->arches)
    if (!ci::geometry::has_single_adjacency(*f.graph, a)) EXPECT_EQ(a->boundaryID, -1);
  const std::size_t entries = f.Entries();
  ASSERT_TRUE(f.editor->ExpandBoundaries(true));
  EXPECT_EQ(f.Entries(), entries + 1);
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  f.editor->Undo();
  f.editor->Undo();
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{-1, -1, 1, -1, -1, 1}));

  f.editor->ClearAllBoundaries();
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>(6, -1)));
  f.editor->ClearAllBoundaries();
  EXPECT_EQ(f.Entries(), 4u);  // two assignments, two expansions (the run was undone), now two clearings
  f.editor->Undo();
  f.editor->Undo();
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{-1, -1, 1, -1, -1, 1}));
}

// Removing boundary 1 of 0, 1, 2: its segments are unassigned, those of 2
// take 1, the group holds the former 0 and 2 under "boundary0" and
// "boundary1"; recorded edits and the current boundary follow the same map,
// so undo and redo still mean the same boundaries.
TEST(BoundaryEditor, RemovingABoundaryRenumbersEverywhere) {
  BoundaryFixture f;
  f.editor->AssignBoundaryAt(Pt(0.5, 0), kBoundaryTol, 0, true);
  f.editor->AssignBoundaryAt(Pt(1.5, 0), kBoundaryTol, 1, true);
  f.editor->AssignBoundaryAt(Pt(2, 0.5), kBoundaryTol, 2, true);
  f.editor->AssignBoundaryAt(Pt(1.5, 1), kBoundaryTol, 1, true);
  f.editor->AssignBoundaryAt(Pt(1.5, 1), kBoundaryTol, 2, true);  // top2: 1, then 2
  f.editor->currentBoundary = 2;
  f.editor->RemoveBoundary(1);
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{0, -1, 1, 1, -1, -1}));
  EXPECT_EQ(f.editor->GetBoundaryCount(), 2);
  const auto& group = f.dict->GetGroup("boundaries");
  ASSERT_EQ(group.size(), 2u);
  auto mapOf = [&](const char* key) {
    return boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(group.at(key).lock())->GetParameterMap();
  };
  EXPECT_EQ(ci::parameter_value<int>("id", mapOf("boundary0")), 0);
  EXPECT_EQ(boost::any_cast<std::wstring>(mapOf("boundary0").at("name")), L"b0");
  EXPECT_EQ(ci::parameter_value<int>("id", mapOf("boundary1")), 1);
  EXPECT_EQ(boost::any_cast<std::wstring>(mapOf("boundary1").at("name")), L"b2");
  EXPECT_EQ(f.editor->currentBoundary, 1);

  f.editor->Undo();  // top2 back to the removed boundary: unassigned
  EXPECT_EQ(f.Top2()->boundaryID, -1);
  f.editor->Redo();
  EXPECT_EQ(f.Top2()->boundaryID, 1);
  for (int i = 0; i < 5; ++i) f.editor->Undo();
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>(6, -1)));
  for (int i = 0; i < 5; ++i) f.editor->Redo();
  EXPECT_EQ(f.OutlineIds(), (std::vector<int>{0, -1, 1, 1, -1, -1}));
  EXPECT_EQ(f.editor->AddBoundary(L"new"), 2);
}

// Swapping exchanges the boundaries in the dictionary, on the segments and
// in the recorded edits.
TEST(BoundaryEditor, SwappingIds) {
  BoundaryFixture f;
  f.editor->AssignBoundaryAt(Pt(0.5, 0), kBoundaryTol, 0, true);
  f.editor->AssignBoundaryAt(Pt(1.5, 0), kBoundaryTol, 2, true);
  f.editor->SwapBoundaryIds(0, 2);
  EXPECT_EQ(f.Bottom1()->boundaryID, 2);
  EXPECT_EQ(f.Bottom2()->boundaryID, 0);
  EXPECT_EQ(boost::any_cast<std::wstring>(f.editor->GetBoundaryParameters(2).at("name")), L"b0");
  EXPECT_EQ(ci::parameter_value<int>("id", f.editor->GetBoundaryParameters(2)), 2);
  f.editor->Undo();
  f.editor->Redo();
  EXPECT_EQ(f.Bottom2()->boundaryID, 0);
  f.editor->Undo();
  f.editor->Undo();
  f.editor->Redo();
  EXPECT_EQ(f.Bottom1()->boundaryID, 2);
}

// Bad input changes nothing: swaps with an id out of range or equal ids,
// removals out of range; unknown ids read the empty map; duplicating -1
// gives -1; the only boundary removed leaves every assignment refused.
TEST(BoundaryEditor, BadInputAndTheBoundaryTable) {
  BoundaryFixture f;
  f.editor->AssignBoundaryAt(Pt(0.5, 0), kBoundaryTol, 1, true);
  const int changes = f.changes;
  for (auto [a, b] : {std::pair{1, 3}, std::pair{-1, 0}, std::pair{2, 2}}) f.editor->SwapBoundaryIds(a, b);
  f.editor->RemoveBoundary(3);
  f.editor->RemoveBoundary(-1);
  EXPECT_EQ(f.changes, changes);
  EXPECT_EQ(f.Bottom1()->boundaryID, 1);
  EXPECT_EQ(f.editor->GetBoundaryCount(), 3);
  EXPECT_TRUE(f.editor->GetBoundaryParameters(9).empty());
  EXPECT_EQ(f.editor->DuplicateBoundary(-1), -1);
  EXPECT_EQ(f.editor->DuplicateBoundary(3), -1);
  const int copy = f.editor->DuplicateBoundary(1);
  EXPECT_EQ(copy, 3);
  EXPECT_EQ(boost::any_cast<std::wstring>(f.editor->GetBoundaryParameters(3).at("name")), L"b1");
  EXPECT_EQ(ci::parameter_value<int>("id", f.editor->GetBoundaryParameters(3)), 3);
  EXPECT_EQ(ci::parameter_value<int>("id", f.editor->GetBoundaryParameters(1)), 1);

  BoundaryFixture one(1);
  one.editor->AssignBoundaryAt(Pt(0.5, 0), kBoundaryTol, 0, true);
  one.editor->RemoveBoundary(0);
  EXPECT_EQ(one.editor->GetBoundaryCount(), 0);
  EXPECT_TRUE(one.dict->GetGroup("boundaries").empty());
  EXPECT_EQ(one.OutlineIds(), (std::vector<int>(6, -1)));
  for (int id : {-1, 0, 1}) EXPECT_FALSE(one.editor->AssignBoundaryAt(Pt(0.5, 0), kBoundaryTol, id, true));
  EXPECT_FALSE(one.editor->AssignBoundaryRunAt(Pt(0.5, 0), kBoundaryTol, 0, true));
}

// The four algorithm maps are replaced only when different (an equal map
// leaves the validator valid).
TEST(BoundaryEditor, AlgorithmMapsReplacedOnlyWhenDifferent) {
  BoundaryFixture f;
  using Setter = void (BoundaryUnderTest::*)(const ci::ParameterMap&);
  using Getter = ci::ParameterMap& (BoundaryUnderTest::*)();
  const std::vector<std::tuple<const char*, Setter, Getter>> maps = {
      {"boundary_coupling", &BoundaryUnderTest::SetBoundaryCouplingParameters, &BoundaryUnderTest::GetBoundaryCouplingParameters},
      {"boundary_grouping", &BoundaryUnderTest::SetBoundaryGrouping, &BoundaryUnderTest::GetBoundaryGroupingParameters},
      {"boundary_timing", &BoundaryUnderTest::SetBoundaryTiming, &BoundaryUnderTest::GetBoundaryTiming},
      {"boundary_increased_resistance", &BoundaryUnderTest::SetIncreasedResistanceParameters,
       &BoundaryUnderTest::GetIncreasedResistanceParameters},
  };
  for (const auto& [name, set, get] : maps) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(((*f.editor).*get)().empty());
    ci::ParameterMap m;
    m["pairs"] = std::vector<int>{0, 1};
    m["label"] = std::wstring(L"x");
    ((*f.editor).*set)(m);
    auto v = f.dict->Get("algorithm_parameters", name).lock();
    ASSERT_TRUE(v);
    v->Validate();
    ASSERT_TRUE(v->IsValid());
    ((*f.editor).*set)(m);
    EXPECT_TRUE(v->IsValid());
    m["pairs"] = std::vector<int>{0, 2};
    ((*f.editor).*set)(m);
    EXPECT_FALSE(v->IsValid());
    EXPECT_EQ(boost::any_cast<std::vector<int>>(((*f.editor).*get)().at("pairs")), (std::vector<int>{0, 2}));
  }
}

// Boundary records: the condition's colour (read only as a float vec4),
// white for id -1 or an unknown id; an outside arch with a segment material
// gets the boundary record only, an inside one its material record.
TEST(BoundaryEditor, BoundaryRecordColours) {
  BoundaryFixture f;
  f.editor->GetBoundaryParameters(0)["color"] = ci::math::vec4<float>(1, 0, 0, 1);
  f.editor->GetBoundaryParameters(1)["color"] = ci::math::vec4<double>(0, 1, 0, 1);
  f.Bottom1()->boundaryID = 0;
  f.Bottom2()->boundaryID = 1;
  f.Right()->boundaryID = 7;
  auto material = boost::make_shared<ci::heat_conduction_2d::Material>();
  material->type = ci::heat_conduction_2d::kMaterialStandardSegment;
  f.Top2()->material = material;
  BoundaryArch* inner = f.A(Pt(1, 0), Pt(1, 1));
  ASSERT_NE(inner, nullptr);
  inner->material = material;
  auto& r = f.editor->rendering;
  const auto& records = r.GetBoundaryRecords();
  ASSERT_EQ(records.size(), 6u);
  auto colourOf = [&](BoundaryArch* a) { return records[r.boundarySet.index.at(a)].colors[0]; };
  const ci::math::vec4<float> white(1, 1, 1, 1);
  EXPECT_EQ(colourOf(f.Bottom1()), ci::math::vec4<float>(1, 0, 0, 1));
  EXPECT_EQ(colourOf(f.Bottom2()), white);
  EXPECT_EQ(colourOf(f.Right()), white);
  EXPECT_EQ(colourOf(f.Left()), white);
  EXPECT_EQ(r.GetSegmentRecords().size(), 1u);
  EXPECT_EQ(r.GetSegmentArches()[0], inner);
  EXPECT_EQ(r.segments.index.count(f.Top2()), 0u);
}

// Undo and redo mark the topology for a rebuild; empty change callbacks are
// skipped.
TEST(BoundaryEditor, UndoResetsTopologyAndEmptyCallbacksAreSkipped) {
  BoundaryFixture f;
  f.editor->AddChangeCallback({});
  ASSERT_NO_THROW(f.editor->AssignBoundaryAt(Pt(0.5, 0), kBoundaryTol, 0, true));
  EXPECT_TRUE(f.editor->topology->built);
  f.editor->topology->changed = false;
  f.editor->Undo();
  EXPECT_FALSE(f.editor->topology->built);
  EXPECT_TRUE(f.editor->topology->changed);
  f.editor->topology->Build();
  f.editor->Redo();
  EXPECT_FALSE(f.editor->topology->built);
}

// The incremental counts after random assignments, runs, expansions,
// removals and swaps on a simple outline equal a fresh build.
TEST(BoundaryTopology, IncrementalCountsEqualAFreshBuild) {
  auto normal = [](const ci::geometry::BoundaryTopology& t) {
    std::map<std::pair<int, int>, int> pairs;
    for (std::size_t a = 0; a < t.adjacency.size(); ++a)
      for (std::size_t b = 0; b < t.adjacency[a].size(); ++b)
        if (t.adjacency[a][b]) pairs[{int(a), int(b)}] = t.adjacency[a][b];
    std::map<int, int> usage;
    for (std::size_t i = 0; i < t.usage.size(); ++i)
      if (t.usage[i]) usage[int(i)] = t.usage[i];
    return std::pair(pairs, usage);
  };
  ManualClock clock;
  auto graph = make_boundary_graph();
  std::vector<Pt> ring;
  for (int i = 0; i < 16; ++i) ring.push_back(Pt(std::cos(i * 0.3926990816987241), std::sin(i * 0.3926990816987241)));
  add_boundary_area(*graph, ring);
  auto dict = boost::make_shared<ci::DictionaryAlgorithmValidator>("bc");
  auto editor = make_boundary_editor(graph, dict, clock);
  std::mt19937 rng(11);
  for (int i = 0; i < 4; ++i) editor->AddBoundary(L"b");
  for (int step = 0; step < 400; ++step) {
    const int k = std::uniform_int_distribution<int>(0, 15)(rng);
    const Pt mid = (ring[k] + ring[(k + 1) % 16]) * 0.5;
    const int id = std::uniform_int_distribution<int>(0, editor->GetBoundaryCount())(rng);
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
      case 0:
        editor->RemoveBoundary(id);
        break;
      case 1:
        editor->SwapBoundaryIds(id, std::uniform_int_distribution<int>(0, 4)(rng));
        break;
      case 2:
        if (editor->GetBoundaryCount() < 5) editor->AddBoundary(L"b");
        break;
      case 3:
        editor->AssignBoundaryRunAt(mid, 0.01, id, true);
        break;
      case 4:
        editor->ExpandBoundaries(true);
        break;
      default:
        editor->AssignBoundaryAt(mid, 0.01, id, true);
    }
    if (!editor->topology->built) continue;
    ci::geometry::BoundaryTopology fresh(graph);
    fresh.Build();
    ASSERT_EQ(normal(*editor->topology), normal(fresh)) << "step " << step;
  }
}

// The adjacency of the previews: two boundaries meet when their segments
// share a node; indices outside the counts meet nothing and are unused.
TEST(BoundaryTopology, AdjacencyAndUse) {
  BoundaryFixture f;
  f.Bottom1()->boundaryID = 0;
  f.Bottom2()->boundaryID = 1;
  f.Left()->boundaryID = 2;
  std::vector<std::vector<int>> adjacency;
  ci::geometry::compute_boundary_adjacency(*f.graph, adjacency);
  auto meets = [&](int a, int b) {
    return a < int(adjacency.size()) && b < int(adjacency[a].size()) && adjacency[a][b] > 0;
  };
  EXPECT_TRUE(meets(0, 1) && meets(1, 0)) << "at (1, 0)";
  EXPECT_TRUE(meets(0, 2) && meets(2, 0)) << "at (0, 0)";
  EXPECT_FALSE(meets(1, 2) || meets(2, 1));
  EXPECT_FALSE(meets(0, 0));

  ci::geometry::BoundaryTopology topology(f.graph);
  const struct {
    int a, b;
    bool adjacent;
  } pairs[] = {{0, 1, true}, {2, 0, true}, {1, 2, false}, {0, 7, false}, {7, 0, false}, {-1, 0, false}};
  for (const auto& p : pairs) EXPECT_EQ(topology.AreAdjacent(p.a, p.b), p.adjacent) << p.a << " " << p.b;
  EXPECT_TRUE(topology.built) << "built on first use";
  for (int used : {0, 1, 2}) EXPECT_TRUE(topology.IsUsed(used)) << used;
  for (int unused : {-1, 3, 9}) EXPECT_FALSE(topology.IsUsed(unused)) << unused;
}

}  // namespace

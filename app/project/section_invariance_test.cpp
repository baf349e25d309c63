// A change that changes no physics changes no figure: every shipped sample
// and an aluminium frame with a thermal break, three cavities and two
// section lines (testdata/frame3.kdn), moved, turned in steps of 15
// degrees, mirrored by each mirror command and by a scale of -1, and with
// their areas listed in another order, give the L2D they give as they are
// within 0.1 %, and a frame gives its Uf, bf, bp and dp (or no frame
// figures, with the reason); and the sections without a frame give it with
// their conditions replaced by equal ones of the user's. Turned by 30 degrees the window-frame sample
// gave Uf 4.02, the plain wall L2D 0.489 instead of 0.3426; moved up by
// 0.5 m the frame lost 0.7 % of its L2D; a scale of -1 lost every area and
// condition; turned by 90 degrees and mirrored a frame's widths followed the
// order of its areas. Two copies of a section side by side, or one above
// the other, give twice its L2D and no frame figures (with the reason): the
// generated adiabatic areas spanned both copies and closed the space
// between them into a cavity, and two window frames gave 1.146 instead of
// 2 x 0.3241.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/project/testing/merged_project.h"
#include "app/project/testing/sample_project.h"
#include "app/project/transformation.h"
#include "engine/geometry/algorithms/fill_region.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace Ombrelquasite {
// Named apart: these test files are compiled together.
namespace section_invariance {

using ci::ParameterMap;
using testing::Sample;
using P = ci::math::vec2<double>;
using F = ci::math::vec2<float>;
namespace hc = ci::heat_conduction_2d;

// What a run shows of a section.
struct InvariantFigures {
  double lf2d = NAN, uf = NAN, bf = NAN, bp = NAN, dp = NAN;
  std::wstring frameCheck;
  static InvariantFigures Of(const Sample& s) {
    return {s.Figure("lf2d"), s.Figure("uf"), s.Figure("bf"), s.Figure("bp"), s.Figure("dp"), s.Text("frame_check")};
  }
};

void expect_same(const InvariantFigures& got, const InvariantFigures& want) {
  EXPECT_NEAR(got.lf2d, want.lf2d, 1e-3 * want.lf2d) << "L2D within 0.1 %";
  if (std::isnan(want.uf)) {
    EXPECT_TRUE(std::isnan(got.uf)) << "no Uf where the section as it is has none";
    return;
  }
  if (std::isnan(got.uf)) {
    // No frame figures is right only with the reason.
    EXPECT_FALSE(got.frameCheck.empty()) << "no Uf and no reason";
    ADD_FAILURE() << "no frame figures: " << std::string(got.frameCheck.begin(), got.frameCheck.end());
    return;
  }
  EXPECT_NEAR(got.uf, want.uf, 1e-3 * want.uf) << "Uf within 0.1 %";
  // The widths are measured on the drawing, turned in single precision.
  EXPECT_NEAR(got.bf, want.bf, 1e-6);
  EXPECT_NEAR(got.bp, want.bp, 1e-6);
  EXPECT_NEAR(got.dp, want.dp, 1e-6);
}

// The areas filled again in the reverse order of the list (each at a point
// inside it, with its material), as a user filling them in another order
// leaves them.
void refill_in_reverse(const Sample& s) {
  const auto& graph = *s.project->GetValidatorGraph();
  ASSERT_TRUE(graph.GetConstructionBranch(0, 0)->Validate());
  const auto lines = hc::testing::drawn_graph_of<hc::lines_graph_t>(graph.GetConstructionChainNode(0));
  const auto areas = hc::testing::drawn_graph_of<hc::areas_graph_t>(graph.GetBranchHead(0, 0));
  // The generated adiabatic areas, filled from their seeds, stay.
  std::vector<std::pair<P, hc::Material>> fills;
  std::vector<hc::areas_graph_t::Cycle*> drawn;
  for (auto* c : areas->cycles)
    if (c && !c->parent && !c->containedPoints.empty()) {
      fills.emplace_back(c->containedPoints.front(), static_cast<const hc::Material&>(*c));
      drawn.push_back(c);
    }
  ASSERT_FALSE(fills.empty());
  const std::size_t before = areas->cycles.size();
  areas->RemoveCycles(drawn);
  for (auto it = fills.rbegin(); it != fills.rend(); ++it)
    ASSERT_NE(ci::geometry::fill_region_at_point(*lines, *areas, it->first, it->second), nullptr);
  ASSERT_EQ(areas->cycles.size(), before);
  graph.GetBranchOutput(0, 0, 0)->Invalidate();
}

// Every condition the edges carry replaced by an equal one of the user's
// (a copy under a new id and name), on the same edges.
void replace_conditions(const Sample& s) {
  const auto d = s.Drawing();
  ASSERT_TRUE(d.graph->GetBranchOutput(0, 0, 0)->Validate());
  const auto boundary = hc::testing::drawn_graph_of<hc::boundary_graph_t>(d.graph->GetBranchOutputHead(0, 0, 0));
  std::set<int> used;
  for (const auto* a : boundary->arches)
    if (a->boundaryID >= 0) used.insert(a->boundaryID);
  ASSERT_GE(used.size(), 2u);
  for (int id : used) {
    ParameterMap c = s.Condition(id)->GetParameterMap();
    const int mine = static_cast<int>(d.Dictionary()->GetGroup("boundaries").size());
    c["id"] = mine;
    c["name"] = ci::parameter_value<std::wstring>("name", c) + L" (mine)";
    auto v = boost::make_shared<ci::ParameterMapAlgorithmValidator>("boundary", hc::boundary_condition_descriptors());
    v->SetParameterMap(c, false);
    d.Dictionary()->Add(v, "boundaries", std::to_string(mine));
    s.Relabel(id, mine);
  }
}

// A second copy of the section merged in, moved by half its width beyond
// its right side (beside) or half its height beyond its top.
void merge_copy(const Sample& s, const std::filesystem::path& file, bool beside) {
  const auto lines = hc::testing::drawn_graph_of<hc::lines_graph_t>(
      s.project->GetValidatorGraph()->GetConstructionLinesValidator(0));
  P mn, mx;
  lines->GetBounds(mn, mx, true);
  const F offset = beside ? F(float(1.5 * (mx.x - mn.x)), 0.0f) : F(0.0f, float(1.5 * (mx.y - mn.y)));
  ASSERT_TRUE(testing::merge_into(s.project, file, testing::transformation_step("__traslation__", {{"traslation", offset}})));
}

// Two copies that nothing joins: twice the heat, and no frame figures for
// a drawing of two frames.
void expect_twice(const InvariantFigures& got, const InvariantFigures& one) {
  EXPECT_NEAR(got.lf2d, 2 * one.lf2d, 2e-3 * one.lf2d) << "L2D twice the one's within 0.1 %";
  EXPECT_TRUE(std::isnan(got.uf)) << "no Uf for two sections";
  if (!std::isnan(one.uf)) {
    EXPECT_NE(got.frameCheck.find(L"2 separate sections"), std::wstring::npos)
        << std::string(got.frameCheck.begin(), got.frameCheck.end());
  }
}

enum class Kind { kTransformation, kReorderedAreas, kUsersConditions, kTwoCopies };

struct Change {
  std::string what;
  Kind kind = Kind::kTransformation;
  ParameterMap transformation;
  bool beside = false;  // kTwoCopies: the copy beside the section, else above it
};

std::vector<Change> changes() {
  std::vector<Change> list;
  const Kind t = Kind::kTransformation;
  list.push_back({"moved by (0.3, 0.7)", t, testing::transformation_step("__traslation__", {{"traslation", F(0.3f, 0.7f)}})});
  for (int degrees = 15; degrees < 360; degrees += 15)
    list.push_back({"turned by " + std::to_string(degrees), t,
                    testing::transformation_step("__rotation__", {{"rotation", float(degrees)}, {"center", F(0.1f, -0.2f)}})});
  list.push_back({"horizontal mirror", t, testing::transformation_step("__h_mirror__")});
  list.push_back({"vertical mirror", t, testing::transformation_step("__v_mirror__")});
  list.push_back({"scale (-1, 1)", t, testing::transformation_step("__scale__", {{"scale", F(-1, 1)}})});
  list.push_back({"scale (1, -1)", t, testing::transformation_step("__scale__", {{"scale", F(1, -1)}})});
  list.push_back({"scale (-1, -1)", t, testing::transformation_step("__scale__", {{"scale", F(-1, -1)}})});
  list.push_back({"areas filled in reverse order", Kind::kReorderedAreas, {}});
  list.push_back({"conditions replaced by equal ones of the user's", Kind::kUsersConditions, {}});
  list.push_back({"two copies side by side", Kind::kTwoCopies, {}, true});
  list.push_back({"two copies one above the other", Kind::kTwoCopies, {}, false});
  return list;
}

// Each change from the section as it opens, at the quality the sample is
// saved with (a new project's).
void expect_invariant(const std::filesystem::path& file) {
  const InvariantFigures as_is = [&] {
    const Sample s(file);
    s.Simulate();
    return InvariantFigures::Of(s);
  }();
  ASSERT_GT(as_is.lf2d, 0.0);
  EXPECT_TRUE(as_is.frameCheck.empty()) << std::string(as_is.frameCheck.begin(), as_is.frameCheck.end());
  for (const Change& c : changes()) {
    // The frame procedure takes its conditions' roles from the
    // increased-resistance settings, which name the ones it ships with.
    if (c.kind == Kind::kUsersConditions && !std::isnan(as_is.uf)) continue;
    SCOPED_TRACE(c.what);
    const Sample s(file);
    if (c.kind == Kind::kReorderedAreas)
      refill_in_reverse(s);
    else if (c.kind == Kind::kUsersConditions)
      replace_conditions(s);
    else if (c.kind == Kind::kTwoCopies)
      merge_copy(s, file, c.beside);
    else
      ci::transformation_descriptor(s.project, 0, c.transformation, {});
    s.Simulate();
    if (c.kind == Kind::kTwoCopies)
      expect_twice(InvariantFigures::Of(s), as_is);
    else
      expect_same(InvariantFigures::Of(s), as_is);
  }
}

std::filesystem::path sample(const char* name) { return std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples" / name; }

TEST(SectionInvariance, PlainWall) { expect_invariant(sample("plain_wall.kdp")); }
TEST(SectionInvariance, InsulatedWallCorner) { expect_invariant(sample("insulated_wall_corner.kdp")); }
TEST(SectionInvariance, WallWithConcreteColumn) { expect_invariant(sample("wall_with_concrete_column.kdp")); }
TEST(SectionInvariance, WindowFrame) { expect_invariant(sample("window_frame.kdp")); }
// Moved far from the origin, the window-frame sample keeps its L2D and Uf
// within 0.05 %: the mesh refines its 2 mm walls as at home and the field
// reads back as well. Before, the refinement stopped at 2^-17 of the
// farthest coordinate (7.6 mm at 1 km) and the figures strayed by up to 2 %.
TEST(SectionInvariance, WindowFrameMovedFarFromTheOrigin) {
  const std::filesystem::path file = sample("window_frame.kdp");
  const InvariantFigures as_is = [&] {
    const Sample s(file);
    s.Simulate();
    return InvariantFigures::Of(s);
  }();
  ASSERT_GT(as_is.lf2d, 0.0);
  ASSERT_GT(as_is.uf, 0.0);
  for (const F by : {F(100.0f, 0.0f), F(-1000.0f, 1000.0f)}) {
    SCOPED_TRACE("moved by (" + std::to_string(by.x) + ", " + std::to_string(by.y) + ") m");
    const Sample s(file);
    ci::transformation_descriptor(s.project, 0, testing::transformation_step("__traslation__", {{"traslation", by}}), {});
    s.Simulate();
    const InvariantFigures got = InvariantFigures::Of(s);
    EXPECT_NEAR(got.lf2d, as_is.lf2d, 5e-4 * as_is.lf2d) << "L2D within 0.05 %";
    EXPECT_NEAR(got.uf, as_is.uf, 5e-4 * as_is.uf) << "Uf within 0.05 %";
  }
}
TEST(SectionInvariance, AluminiumFrameWithThreeCavities) {
  expect_invariant(std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata/frame3.kdn");
}

}  // namespace section_invariance
}  // namespace Ombrelquasite

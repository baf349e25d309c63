// Guards the planar graph construction: the iteration schedule and its log,
// the node weld, T-junctions and crossings, open paths going to the
// residual, the fixed total of eight progress steps, and the wiring check.
#include "engine/geometry/algorithms/pslg.h"

#include "engine/geometry/algorithms/test_graphs.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace pslg_test {

using namespace ci::geometry::testing;
using Pslg = ci::geometry::PSLGAlgorithmValidator<LinesGraph, LinesGraph>;
using ci::geometry::Graph2DAlgorithmValidator;

struct Chain {
  boost::shared_ptr<LinesGraph> lines = boost::make_shared<LinesGraph>(P(16, 16), false, true);
  boost::shared_ptr<LinesGraph> out = boost::make_shared<LinesGraph>(P(16, 16), false, true);
  boost::shared_ptr<LinesGraph> residual = boost::make_shared<LinesGraph>(P(16, 16), false, true);
  boost::shared_ptr<Graph2DAlgorithmValidator> in = boost::make_shared<Graph2DAlgorithmValidator>("lines", lines);
  boost::shared_ptr<Pslg> pslg = boost::make_shared<Pslg>("pslg");
  std::vector<int> steps;
  std::ostringstream log;

  Chain() {
    ci::connect_validators(in, pslg);
    ci::connect_validators(pslg, boost::make_shared<Graph2DAlgorithmValidator>("g", out), "pslg_validator", "pslg_graph");
    ci::connect_validators(pslg, boost::make_shared<Graph2DAlgorithmValidator>("r", residual), "pslg_validator",
                           "pslg_residual");
    pslg->SetFunctionRecursive([this](int n, const std::wstring& text) {
      EXPECT_TRUE(text.empty());
      steps.push_back(n);
    });
    ci::geometry::set_algorithm_log(&log);
  }
  ~Chain() { ci::geometry::set_algorithm_log(nullptr); }

  bool Run() { return pslg->Validate(); }
  int TotalSteps() const {
    int s = 0;
    for (int n : steps) s += n;
    return s;
  }
  int Iterations() const {
    int n = 0;
    const std::string s = log.str();
    for (std::size_t p = s.find("ITERATION "); p != std::string::npos; p = s.find("ITERATION ", p + 1)) ++n;
    return n;
  }
};

TEST(Pslg, EmptyInputRunsOneIterationAndReportsEightSteps) {
  Chain c;
  EXPECT_EQ(c.pslg->GetOwnStepCount(), 8);
  ASSERT_TRUE(c.Run());
  EXPECT_EQ(c.pslg->GetOwnStepCount(), 0);
  EXPECT_TRUE(c.out->nodes.empty());
  EXPECT_TRUE(c.residual->nodes.empty());
  const std::string log = c.log.str();
  EXPECT_EQ(log.rfind("PSLG algorithm started\n", 0), 0u);
  EXPECT_NE(log.find("\n\nITERATION 0\nthreshold: 5e-05\nwelded arches: 0\nintersections: 0\n"
                     "welded nodes: 0\nisolated nodes: 0\nopen path arches: 0\niteration time: "),
            std::string::npos);
  EXPECT_NE(log.find("\n\ntotal time: "), std::string::npos);
  EXPECT_EQ(c.Iterations(), 1);
  EXPECT_EQ(c.steps, (std::vector<int>{1, 1, 1, 1, 4}));
}

TEST(Pslg, CrossedSquareSplitsOnceThenSettles) {
  Chain c;
  add_rect(*c.lines, 0, 0, 4, 4);
  add_line(*c.lines, P(0, 0), P(4, 4));
  add_line(*c.lines, P(0, 4), P(4, 0));
  ASSERT_TRUE(c.Run());
  EXPECT_NE(c.log.str().find("ITERATION 0\nthreshold: 5e-05\nwelded arches: 0\nintersections: 2\n"),
            std::string::npos);
  EXPECT_EQ(c.Iterations(), 2);
  EXPECT_EQ(c.TotalSteps(), 8);
  EXPECT_EQ(c.steps.back(), 1);  // seven during the loop, one after it
  EXPECT_EQ(c.out->arches.size(), 8u);
  EXPECT_EQ(c.out->nodes.size(), 5u);
  EXPECT_EQ(c.lines->arches.size(), 6u);  // the input is not touched
  for (auto* n : c.out->nodes) EXPECT_EQ(n->userData, nullptr);
  for (auto* a : c.out->arches) EXPECT_EQ(a->userData, nullptr);
}

TEST(Pslg, TJunctionShortOfTheLineIsJoinedInTheSameIteration) {
  Chain c;
  const double t = c.pslg->threshold;
  add_rect(*c.lines, 0, 0, 4, 4);
  add_line(*c.lines, P(2, 4), P(2, 0.4 * t));  // touches the top edge, stops short of the bottom
  ASSERT_TRUE(c.Run());
  EXPECT_EQ(c.Iterations(), 2);
  EXPECT_NE(c.log.str().find("ITERATION 1\nthreshold: 1.25e-05\nwelded arches: 0\nintersections: 0\n"
                             "welded nodes: 0\n"),
            std::string::npos);
  EXPECT_EQ(c.out->arches.size(), 7u);
  EXPECT_EQ(c.out->nodes.size(), 6u);
  EXPECT_TRUE(c.residual->arches.empty());
}

// Guards the rule that the stage makes one thing of everything within the
// welding length: an L corner (legs 0.46 and 1.491 m, 0.141 m thick) with a
// copy merged some micrometres above it, so that only the outer corners
// weld and the inner corner faces the copy's bottom line, left a wedge
// open from 50 um on (where a node joined a line only within 50 um). No
// node may stay within the joining length of a line it is not on, or
// within the welding length of another node; past the welding length
// nothing is joined.
TEST(Pslg, CornerFacingALineWithinTheWeldingLengthIsJoinedToIt) {
  const double um = 1e-6, h = 1.491;
  for (const double gap : {0.0, 30 * um, 37 * um, 50 * um, 55 * um, 60 * um, 62 * um, 64 * um, 100 * um}) {
    SCOPED_TRACE(::testing::Message() << "gap " << gap / um << " um");
    Chain c;
    for (const double y : {0.0, h + gap})
      add_polygon(*c.lines, {P(0, y), P(0.46, y), P(0.46, y + h), P(0.319, y + h), P(0.319, y + 0.141),
                             P(0, y + 0.141)});
    ASSERT_TRUE(c.Run());
    for (auto* n : c.out->nodes)
      for (auto* a : c.out->arches) {
        if (a->startNode == n || a->endNode == n) continue;
        EXPECT_FALSE(ci::geometry::point_joins_segment(n->position, a->v1, a->v2))
            << "a node left apart at (" << n->position.x << ", " << n->position.y << ")";
      }
    // Joined, the two outlines share the copy's bottom from the inner corner
    // to the outer one; apart, they keep their twelve nodes.
    EXPECT_EQ(c.out->nodes.size(), gap <= ci::geometry::kWeldingLength ? 11u : 12u);
    EXPECT_TRUE(c.residual->arches.empty());
  }
}

TEST(Pslg, NodesWithinATenthOfTheThresholdAreWeldedFirst) {
  Chain c;
  const double t = c.pslg->threshold;
  // A triangle whose closing corner is drawn twice, 0.05 t apart.
  add_line(*c.lines, P(0, 0), P(1, 0));
  add_line(*c.lines, P(1, 0), P(0, 1));
  add_line(*c.lines, P(0, 1), P(0.05 * t, 0));
  ASSERT_TRUE(c.Run());
  EXPECT_NE(c.log.str().find("welded vertices: 1\ncopy and weld time: "), std::string::npos);
  EXPECT_EQ(c.out->nodes.size(), 3u);
  EXPECT_EQ(c.out->arches.size(), 3u);
}

TEST(Pslg, HangingLineGoesToTheResidualAsAPolyline) {
  Chain c;
  add_rect(*c.lines, 0, 0, 4, 4);
  add_line(*c.lines, P(4, 4), P(6, 7));
  ASSERT_TRUE(c.Run());
  EXPECT_EQ(c.out->arches.size(), 4u);
  EXPECT_FALSE(has_line(*c.out, P(4, 4), P(6, 7)));
  ASSERT_EQ(c.residual->arches.size(), 1u);
  EXPECT_EQ(c.residual->nodes.size(), 2u);
  EXPECT_TRUE(has_line(*c.residual, P(6, 7), P(4, 4)));
  EXPECT_NE(c.log.str().find("open path arches: 1\n"), std::string::npos);
}

TEST(Pslg, DuplicatedAndOverlappingLinesCollapse) {
  Chain c;
  add_rect(*c.lines, 0, 0, 4, 4);
  add_line(*c.lines, P(4, 0), P(0, 0));      // the bottom again, reversed
  add_line(*c.lines, P(1, 4), P(3, 4));      // inside the top edge
  add_line(*c.lines, P(-1e-5, 2), P(2e-5, 5));  // nearly on the left edge, overshooting
  ASSERT_TRUE(c.Run());
  // Whatever the order of stages, the result is one square: four corners,
  // plus at most the nodes that stayed on its sides.
  for (auto* n : c.out->nodes) EXPECT_EQ(n->inArches.size() + n->outArches.size(), 2u);
  double perimeter = 0;
  for (auto* a : c.out->arches) perimeter += a->length;
  EXPECT_NEAR(perimeter, 16.0, 1e-3);
}

TEST(Pslg, WrongWiringThrowsBeforeAnythingChanges) {
  auto lines = boost::make_shared<LinesGraph>(P(16, 16), false, true);
  auto in = boost::make_shared<Graph2DAlgorithmValidator>("lines", lines);
  auto pslg = boost::make_shared<Pslg>("pslg");
  ci::connect_validators(in, pslg);
  std::ostringstream log;
  ci::geometry::set_algorithm_log(&log);
  try {
    pslg->Validate();
    ADD_FAILURE() << "no throw";
  } catch (ci::AlgorithmValidator::Error e) {
    EXPECT_EQ(e, 1);
  }
  ci::geometry::set_algorithm_log(nullptr);
  EXPECT_TRUE(log.str().empty());
}

}  // namespace pslg_test

// Guards the graph merge: inputs are concatenated without welding, element
// outlines arrive as plain arches with their geometry copied, progress
// shares add up to ten, and wrong wiring or graph kinds are refused.
#include "engine/geometry/algorithms/merge.h"

#include "engine/geometry/algorithms/test_graphs.h"
#include "engine/geometry/graph_types.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <limits>
#include <sstream>

namespace merge_test {

using namespace ci::geometry::testing;
using ci::geometry::Graph2DAlgorithmValidator;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::elements_graph_t;
using Merge = ci::geometry::Graph2DMergeAlgorithmValidator<LinesGraph, elements_graph_t, LinesGraph>;

struct MergeChain {
  boost::shared_ptr<LinesGraph> target = boost::make_shared<LinesGraph>(P(16, 16), false, true);
  boost::shared_ptr<Merge> merge = boost::make_shared<Merge>("merge");
  std::vector<int> steps;
  std::ostringstream log;
  std::vector<ci::AlgorithmValidatorPtr> inputs;  // inputs are held weakly
  MergeChain() {
    ci::connect_validators(merge, boost::make_shared<Graph2DAlgorithmValidator>("out", target));
    merge->SetFunctionRecursive([this](int n, const std::wstring&) { steps.push_back(n); });
    ci::geometry::set_algorithm_log(&log);
  }
  ~MergeChain() { ci::geometry::set_algorithm_log(nullptr); }
  void Add(boost::shared_ptr<ci::geometry::Graph2DBase> g) {
    inputs.push_back(boost::make_shared<Graph2DAlgorithmValidator>("in", g));
    ci::connect_validators(inputs.back(), merge);
  }
};

TEST(GraphMerge, ConcatenatesLinesAndElementOutlinesWithoutWelding) {
  MergeChain c;
  auto a = boost::make_shared<LinesGraph>(P(16, 16), false, true);
  add_line(*a, P(0, 0), P(1, 0));
  auto b = boost::make_shared<LinesGraph>(P(16, 16), false, true);
  add_line(*b, P(0, 0), P(0, 1));
  auto e = boost::make_shared<elements_graph_t>(P(16, 16), true);
  // Two element outlines running both ways along the edge x = 1.
  e->AddCycle(std::vector<P>{P(1, 0), P(2, 0), P(2, 1), P(1, 1)});
  e->AddCycle(std::vector<P>{P(1, 0), P(1, 1), P(0.5, 0.5)});
  c.Add(a);
  c.Add(b);
  c.Add(e);
  ASSERT_TRUE(c.merge->Validate());
  EXPECT_EQ(c.target->arches.size(), 2u + 7u);
  int atOrigin = 0;
  for (auto* n : c.target->nodes) atOrigin += n->position == P(0, 0);
  EXPECT_EQ(atOrigin, 2);  // two nodes at the same place
  int alongEdge = 0;
  for (auto* x : c.target->arches)
    alongEdge += (x->v1 == P(1, 0) && x->v2 == P(1, 1)) || (x->v1 == P(1, 1) && x->v2 == P(1, 0));
  EXPECT_EQ(alongEdge, 2);  // both directions kept as separate arches
  for (auto* n : e->nodes) EXPECT_EQ(n->userData, nullptr);
  EXPECT_EQ(c.steps, (std::vector<int>{3, 3, 3, 1}));
  EXPECT_EQ(c.log.str().rfind("Graph2D merge algorithm started\n", 0), 0u);
  EXPECT_NE(c.log.str().find("total time: "), std::string::npos);
  // A second run starts from an empty target.
  c.merge->Invalidate();
  ASSERT_TRUE(c.merge->Validate());
  EXPECT_EQ(c.target->arches.size(), 9u);
}

TEST(GraphMerge, RefusesWrongWiringAndForeignGraphs) {
  {
    MergeChain c;  // no input
    EXPECT_THROW(c.merge->Validate(), ci::AlgorithmValidator::Error);
  }
  {
    MergeChain c;
    c.Add(boost::make_shared<areas_graph_t>(P(16, 16), true));
    EXPECT_THROW(c.merge->Validate(), ci::AlgorithmValidator::Error);
  }
}

}  // namespace merge_test

namespace merge_test {

// A layer of 15 mm, 1 m wide, drawn where a moved drawing lies: the merge
// keeps every node and arch however far from the origin it is. Its graphs,
// as a project's, start with a root of 2 m at the origin; at 200 m and
// beyond the first node copied was dropped with its arches (the lower
// side of the layer), and the layer and its condition were lost.
TEST(GraphMerge, KeepsADrawingFarFromTheOrigin) {
  for (const double d : {0.0, 130.0, 200.0, 1000.0, -1000.0, 1e6}) {
    SCOPED_TRACE(d);
    MergeChain c;
    c.target = boost::make_shared<LinesGraph>(P(2, 2), false, true);
    c.merge = boost::make_shared<Merge>("merge");
    ci::connect_validators(c.merge, boost::make_shared<Graph2DAlgorithmValidator>("out", c.target));
    auto a = boost::make_shared<LinesGraph>(P(2, 2), false, true);
    const std::vector<P> corners{P(d, d), P(d + 1, d), P(d + 1, d + 0.015), P(d, d + 0.015)};
    for (std::size_t i = 0; i < corners.size(); ++i) add_line(*a, corners[i], corners[(i + 1) % corners.size()]);
    ASSERT_EQ(a->nodes.size(), 4u);
    c.Add(a);
    ASSERT_TRUE(c.merge->Validate());
    ASSERT_EQ(c.target->nodes.size(), 4u);
    EXPECT_EQ(c.target->arches.size(), 4u);
    for (std::size_t i = 0; i < corners.size(); ++i) EXPECT_EQ(c.target->nodes[i]->position, corners[i]);
  }
}

}  // namespace merge_test

namespace merge_test {

// A node the merged graph cannot hold (a coordinate that is not a finite
// number, as a damaged file or a scale past the float range leaves) is not
// dropped without a word: the merge counts it and its lines, says where the
// first lay, and says it again after every merge until the drawing is whole.
TEST(GraphMerge, SaysWhatItLeavesOutOfTheSection) {
  MergeChain c;
  auto a = boost::make_shared<LinesGraph>(P(16, 16), false, true);
  add_line(*a, P(0, 0), P(1, 0));
  add_line(*a, P(1, 0), P(1, 1));
  add_line(*a, P(3, 3), P(4, 3));
  c.Add(a);
  ASSERT_TRUE(c.merge->Validate());
  EXPECT_EQ(c.merge->GetRefusal(), "");

  for (auto* n : a->nodes)
    if (n->position == P(1, 0)) n->position.y = std::numeric_limits<double>::quiet_NaN();
  c.merge->Invalidate();
  ASSERT_TRUE(c.merge->Validate());
  EXPECT_EQ(c.target->nodes.size(), 4u);
  EXPECT_EQ(c.target->arches.size(), 1u);
  EXPECT_EQ(c.merge->GetLosses().nodes, 1u);
  EXPECT_EQ(c.merge->GetLosses().arches, 2u);
  const std::string text = c.merge->GetRefusal();
  EXPECT_EQ(text.rfind("1 point(s) and 2 line(s) of the drawing could not be taken into the section, the first at "
                       "(1.0000 m, ", 0),
            0u)
      << text;
  EXPECT_NE(c.log.str().find("left out 1 node(s) and 2 arch(es)"), std::string::npos);

  for (auto* n : a->nodes)
    if (n->position.x == 1 && std::isnan(n->position.y)) n->position.y = 0;
  c.merge->Invalidate();
  ASSERT_TRUE(c.merge->Validate());
  EXPECT_EQ(c.merge->GetRefusal(), "");
  EXPECT_EQ(c.target->arches.size(), 3u);
}

}  // namespace merge_test

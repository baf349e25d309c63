// Guards the graphs' membership look-ups through the objects' own indices:
// an object taken out whose index now belongs to another object, another
// graph's object at the same index, null, objects put back by undo, and
// graphs that exchanged their contents (each look-up must keep reading its
// own graph's vector).
#include "engine/geometry/index_view.h"

#include "engine/geometry/base_vertex.h"
#include "engine/geometry/graph2d_cyclic.h"
#include "engine/geometry/segment2d.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace index_view_test {

using P = ci::math::vec2<double>;
using Seg = ci::geometry::Segment2D<double, P>;
using Vertex = ci::heat_conduction_2d::BaseVertex<P>;

struct Data {
  int value = 0;
  virtual ~Data() = default;
};

using Graph = ci::geometry::Graph2DCyclic<Vertex, Seg, Data>;
using Cycle = Graph::Cycle;

// The corners run counter-clockwise from (x0, y0), the first not repeated: Square(4, 0, 1) gives
// (4, 0), (5, 0), (5, 1), (4, 1), which shares no corner with Square(0, 0, 1).
std::vector<P> Square(double x0, double y0, double s) {
  return {P(x0, y0), P(x0 + s, y0), P(x0 + s, y0 + s), P(x0, y0 + s)};
}

// Puts one object through count, find and at, which must agree. A failed ASSERT returns from this
// helper only, so a caller's loop goes on to the next object.
template <typename T>
void ExpectIn(const ci::geometry::IndexView<T>& view, const T* object, unsigned index) {
  EXPECT_EQ(view.count(object), 1u);
  const auto it = view.find(object);
  ASSERT_TRUE(it != view.end());
  EXPECT_EQ(it->first, object);
  EXPECT_EQ(it->second, index);
  EXPECT_EQ(view.at(object), index);
}

// The end that find must give holds a null object; at must throw rather than return the index the
// object still carries.
template <typename T>
void ExpectOut(const ci::geometry::IndexView<T>& view, const T* object) {
  EXPECT_EQ(view.count(object), 0u);
  EXPECT_TRUE(view.find(object) == view.end());
  EXPECT_THROW(view.at(object), std::out_of_range);
}

// Every object of the graph is found at its place.
void ExpectAllIn(const Graph& g) {
  // size() reads the length of the bound vector, so a view reading another graph's vector shows
  // here whenever the lengths differ.
  EXPECT_EQ(g.nodeIndices.size(), g.nodes.size());
  EXPECT_EQ(g.archIndices.size(), g.arches.size());
  EXPECT_EQ(g.cycleIndices.size(), g.cycles.size());
  for (unsigned i = 0; i < g.nodes.size(); ++i) ExpectIn(g.nodeIndices, g.nodes[i], i);
  for (unsigned i = 0; i < g.arches.size(); ++i) ExpectIn(g.archIndices, g.arches[i], i);
  for (unsigned i = 0; i < g.cycles.size(); ++i) ExpectIn(g.cycleIndices, g.cycles[i], i);
}

// Two apart squares in each of two graphs: taking out the first square moves
// the second one's objects into the freed places.
struct Graphs {
  Graph g{P(64, 64), false};
  Graph other{P(64, 64), false};
  // A constructor cannot hold a fatal gtest assertion, so the test body checks these two for null
  // before it runs a case.
  Cycle* first = nullptr;
  Cycle* second = nullptr;
  Graphs() {
    first = g.AddCycle(Square(0, 0, 1));
    second = g.AddCycle(Square(4, 0, 1));
    // The same squares in the same order give these objects the same indices as those of g, so
    // only the comparison of pointers can tell them apart.
    other.AddCycle(Square(0, 0, 1));
    other.AddCycle(Square(4, 0, 1));
  }
};

struct Case {
  std::string name;
  std::function<void(Graphs&)> run;
};

TEST(IndexView, AnswersMembershipExactly) {
  const std::vector<Case> cases = {
      {"present", [](Graphs& f) { ExpectAllIn(f.g); }},
      {"taken out, its place given to the last object",
       [](Graphs& f) {
         // Both lists are copied before the removal, which shrinks and reorders g.nodes. The first
         // square was added first, so its nodes are the first four.
         const std::vector<Graph::Arch*> arches(f.first->path.begin(), f.first->path.end());
         const std::vector<Graph::Node*> nodes(f.g.nodes.begin(), f.g.nodes.begin() + 4);
         f.g.RemoveCycle(f.first);
         ExpectOut(f.g.cycleIndices, f.first);
         for (auto* a : arches) ExpectOut(f.g.archIndices, a);
         for (auto* n : nodes) ExpectOut(f.g.nodeIndices, n);
         ASSERT_EQ(f.g.cycles.size(), 1u);
         EXPECT_EQ(f.first->index, 0u);  // the stale index now names the moved cycle
         ExpectIn(f.g.cycleIndices, f.second, 0);
         ExpectAllIn(f.g);
       }},
      {"taken out, its index reused by a new object",
       [](Graphs& f) {
         // The second cycle is the last, at index 1, and the new one is appended there after the
         // removal. The removed cycle still carries 1, which is in range again, so the view must
         // reject it by its pointer.
         const unsigned index = f.second->index;
         f.g.RemoveCycle(f.second);
         Cycle* added = f.g.AddCycle(Square(8, 8, 2));
         ASSERT_NE(added, nullptr);
         EXPECT_EQ(added->index, index);
         ExpectOut(f.g.cycleIndices, f.second);
         ExpectIn(f.g.cycleIndices, added, index);
         for (auto* a : f.second->path) ExpectOut(f.g.archIndices, a);
         ExpectAllIn(f.g);
       }},
      {"another graph's objects at the same indices",
       [](Graphs& f) {
         for (auto* n : f.other.nodes) ExpectOut(f.g.nodeIndices, n);
         for (auto* a : f.other.arches) ExpectOut(f.g.archIndices, a);
         for (auto* c : f.other.cycles) ExpectOut(f.g.cycleIndices, c);
       }},
      {"null",
       [](Graphs& f) {
         // The type is spelled out because it cannot be deduced from nullptr.
         ExpectOut<Graph::Node>(f.g.nodeIndices, nullptr);
         ExpectOut<Graph::Arch>(f.g.archIndices, nullptr);
         ExpectOut<Cycle>(f.g.cycleIndices, nullptr);
       }},
      {"put back by undo",
       [](Graphs& f) {
         f.g.RemoveCycle(f.first);
         ASSERT_TRUE(f.g.InsertCycle(f.first));
         // The cycle comes back at the end, not at its old place: the removal moved the second
         // from 1 to 0, so the first goes from 0 to 1.
         ExpectIn(f.g.cycleIndices, f.first, 1);
         for (auto* a : f.first->path) EXPECT_EQ(f.g.archIndices.count(a), 1u);
         ExpectAllIn(f.g);
       }},
      {"after the contents of two graphs were exchanged",
       [](Graphs& f) {
         // Copies, because the exchange leaves the vectors of `other` empty; their order is the
         // one g must show afterwards.
         const std::vector<Graph::Node*> nodes = f.other.nodes;
         const std::vector<Graph::Arch*> arches = f.other.arches;
         const std::vector<Cycle*> cycles = f.other.cycles;
         f.g.TakeCyclic(f.other);  // swaps the vectors, then empties `other`
         for (unsigned i = 0; i < nodes.size(); ++i) ExpectIn(f.g.nodeIndices, nodes[i], i);
         for (unsigned i = 0; i < arches.size(); ++i) ExpectIn(f.g.archIndices, arches[i], i);
         for (unsigned i = 0; i < cycles.size(); ++i) ExpectIn(f.g.cycleIndices, cycles[i], i);
         EXPECT_EQ(f.other.nodeIndices.size(), 0u);
         EXPECT_EQ(f.other.archIndices.size(), 0u);
         EXPECT_EQ(f.other.cycleIndices.size(), 0u);
         // These objects carry indices valid in g, but the vectors of `other` are empty, so the
         // range check alone turns them away.
         for (auto* n : nodes) ExpectOut(f.other.nodeIndices, n);
         for (auto* c : cycles) ExpectOut(f.other.cycleIndices, c);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh graphs for each case, since cases remove, add and exchange objects.
    Graphs f;
    ASSERT_NE(f.first, nullptr);
    ASSERT_NE(f.second, nullptr);
    c.run(f);
  }
}

}  // namespace index_view_test

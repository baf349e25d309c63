// Test support: the area and element-region editors over fresh graphs of a
// project, with the SI units table and a manual clock, and the observable
// state of a cyclic graph (cycles with their paths, holes, parents and data;
// arch payloads with their segment materials) for undo comparisons.
#pragma once

#include "app/editors/cyclic_editor.h"
#include "app/editors/testing/graph_state.h"
#include "app/editors/testing/lines_editor.h"
#include "engine/geometry/graph_types.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace ci::geometry::testing {

using AreasGraphT = ci::heat_conduction_2d::areas_graph_t;
using ElementsGraphT = ci::heat_conduction_2d::elements_graph_t;
using AreaCycle = AreasGraphT::Cycle;
using AreaArch = AreasGraphT::Arch;
using MaterialT = ci::heat_conduction_2d::Material;

// Graph has to be named at the call, since no argument lets it be deduced. Each call gives an
// independent graph, so tests share no cycles or materials through it.
template <typename Graph>
std::shared_ptr<Graph> make_cyclic_graph() {
  return std::make_shared<Graph>(Pt(64, 64), true);
}

// Editor is named at the call, while Graph follows from g. The pointers are moved into the editor,
// so a test that wants to inspect the graph afterwards keeps its own copy. The editor reads its
// time from the given clock, and AdvanceMs on that clock is what moves the time between a press
// and a release.
template <typename Editor, typename Graph>
std::shared_ptr<Editor> make_cyclic_editor(std::shared_ptr<LinesGraphT> lines, std::shared_ptr<Graph> g,
                                           ManualClock& clock, int historyLimit = 40) {
  auto units = std::make_shared<ci::UnitsManager>();
  units->SetSystem(L"SI");
  auto e = std::make_shared<Editor>(units, std::move(lines), std::move(g), historyLimit);
  e->SetClock(clock.AsClock());
  return e;
}

// Lines joining the points in order and back to the first; nodes at equal
// points are shared.
inline void add_closed_lines(LinesGraphT& g, std::initializer_list<Pt> pts) {
  std::vector<Pt> v(pts);
  // The modulo closes the outline: with four points, step 3 joins v[3] to v[0]. Two points give
  // two opposite arches, one point an arch from a node to itself, and an empty list adds nothing.
  for (std::size_t i = 0; i < v.size(); ++i) {
    auto* a = g.AddNode(v[i], true, 0.0);
    auto* b = g.AddNode(v[(i + 1) % v.size()], true, 0.0);
    g.AddArch(a, b);
  }
}
// The corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1), which is counterclockwise with y upwards
// if x0 < x1 and y0 < y1. Swapping one pair of coordinates reverses the direction of the arches.
inline void add_rect_lines(LinesGraphT& g, double x0, double y0, double x1, double y1) {
  add_closed_lines(g, {Pt(x0, y0), Pt(x1, y0), Pt(x1, y1), Pt(x0, y1)});
}

// Fields other than these three keep the defaults of Material, so two materials made with the same
// arguments start out alike.
inline MaterialT material_named(const wchar_t* name, int type = ci::heat_conduction_2d::kMaterialStandard,
                                double thickness = 0) {
  MaterialT m;
  m.name = name;
  m.type = type;
  m.thickness = thickness;
  return m;
}

// Cycles and segment payloads by object, besides the plane-graph state.
template <typename Graph>
struct CyclicState {
  using Cycle = typename Graph::Cycle;
  using Arch = typename Graph::Arch;
  using Data = typename Graph::data_type;
  // The path is compared in its stored order, so the same outline starting at another arch counts
  // as a difference. The holes are order-sensitive too.
  struct CycleRecord {
    std::vector<Arch*> path;
    std::vector<Cycle*> holes;
    Cycle* parent = nullptr;
    Data data;
    bool operator==(const CycleRecord&) const = default;
  };
  GraphState<Graph> plane;
  // Keyed by object address: a cycle that moves to another index still matches, but one that was
  // recreated with equal contents does not.
  std::map<Cycle*, CycleRecord> cycles;
  std::map<Arch*, const void*> segmentMaterials;  // the shared material object, null without one
};

// Takes a snapshot that later edits of the graph leave alone: containers and cycle data are
// copied, while cycles, arches and materials are recorded as addresses without ownership.
template <typename Graph, typename Selection>
CyclicState<Graph> capture_cyclic_state(const Graph& g, const Selection& selection) {
  CyclicState<Graph> s;
  s.plane = capture_state(g, selection);
  // The braces fill CycleRecord by position, so their order must follow its fields: path, holes,
  // parent, data. The cast takes just the data part of the cycle, leaving out its index and links.
  for (auto* c : g.cycles)
    s.cycles[c] = {{c->path.begin(), c->path.end()},
                   {c->holes.begin(), c->holes.end()},
                   c->parent,
                   static_cast<const typename Graph::data_type&>(*c)};
  for (auto* a : g.arches) {
    // Lets the same capture compile for graphs whose arches have no material member. Those arches
    // still get an entry, a null one, so both kinds of graph compare in the same way.
    if constexpr (requires { a->material; })
      s.segmentMaterials[a] = a->material.get();
    else
      s.segmentMaterials[a] = nullptr;
  }
  return s;
}

// The plane graph is compared first, so a changed node or arch is reported as such and not as a
// damaged path.
template <typename Graph>
::testing::AssertionResult same_cyclic_state(const CyclicState<Graph>& expected, const CyclicState<Graph>& actual) {
  if (auto r = same_state(expected.plane, actual.plane); !r) return r;
  if (expected.cycles.size() != actual.cycles.size())
    return ::testing::AssertionFailure() << "cycle count " << actual.cycles.size() << ", expected "
                                         << expected.cycles.size();
  // Walking the expected side is enough because the counts already agree: if the actual state had
  // an extra cycle, an expected one would be missing.
  for (const auto& [c, r] : expected.cycles) {
    auto it = actual.cycles.find(c);
    if (it == actual.cycles.end()) return ::testing::AssertionFailure() << "a cycle object is missing";
    if (it->second.path != r.path) return ::testing::AssertionFailure() << "a cycle's path differs";
    if (it->second.holes != r.holes || it->second.parent != r.parent)
      return ::testing::AssertionFailure() << "a cycle's holes or parent differ";
    if (!(it->second.data == r.data)) return ::testing::AssertionFailure() << "a cycle's data differs";
  }
  // The plane check has already matched the arches, so a difference here means that an arch refers
  // to another material object, even one with equal values.
  if (expected.segmentMaterials != actual.segmentMaterials)
    return ::testing::AssertionFailure() << "segment materials differ";
  return ::testing::AssertionSuccess();
}

// The cycle bookkeeping agrees: indices, the cycle quadtree (every cycle
// found by a box query over its own box) and the adjacency records.
template <typename Graph>
::testing::AssertionResult cycles_are_consistent(const Graph& g) {
  using Cycle = typename Graph::Cycle;
  for (unsigned i = 0; i < g.cycles.size(); ++i) {
    const Cycle* c = g.cycles[i];
    // The map is keyed by non-const pointers; the cast serves the lookup and changes nothing.
    auto it = g.cycleIndices.find(const_cast<Cycle*>(c));
    if (c->index != i || it == g.cycleIndices.end() || it->second != i)
      return ::testing::AssertionFailure() << "cycle " << i << " has a wrong index";
    Pt mn, mx;
    extend_box_by_cycle(*c, mn, mx, true);
    std::vector<Cycle*> found;
    g.GetCyclesInBox(mn, mx, found, true);
    if (std::find(found.begin(), found.end(), c) == found.end())
      return ::testing::AssertionFailure() << "cycle " << i << " is not found over its own box";
    for (const auto* a : c->path) {
      if (!g.archIndices.count(const_cast<typename Graph::Arch*>(a)))
        return ::testing::AssertionFailure() << "cycle " << i << " runs over an arch outside the graph";
      // The lookup gives one cycle for an arch, so an arch object can pass for one path only.
      // Neighbouring cycles that both listed the same object would fail here for one of them.
      if (find_arch_adjacency(g, a, true) != c)
        return ::testing::AssertionFailure() << "cycle " << i << " is not the owner of its arch";
    }
    // The link must hold both ways: a listed hole names this cycle as its parent and is itself
    // registered in the graph.
    for (const Cycle* h : c->holes)
      if (h->parent != c || !g.cycleIndices.count(const_cast<Cycle*>(h)))
        return ::testing::AssertionFailure() << "cycle " << i << " lists a foreign hole";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace ci::geometry::testing

// Test support: a boundary editor over a boundary graph made of areas, with
// a boundary-condition dictionary, as the editor set creates it.
#pragma once

#include "app/editors/boundary_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/geometry/graph_types.h"

#include <boost/make_shared.hpp>

#include <memory>
#include <vector>

namespace ci::geometry::testing {

using BoundaryGraphT = ci::heat_conduction_2d::boundary_graph_t;
using BoundaryArch = BoundaryGraphT::Arch;
using BoundaryCycle = BoundaryGraphT::Cycle;
using BoundaryEditor = ci::geometry::Graph2DBoundaryGUIManager;

inline std::shared_ptr<BoundaryGraphT> make_boundary_graph() {
  return std::make_shared<BoundaryGraphT>(Pt(64, 64), true);
}

// Returns null when AddCycle yields no cycle, so callers check the result before using it. On
// success the area carries a material that has the given type and otherwise default fields.
inline BoundaryCycle* add_boundary_area(BoundaryGraphT& g, const std::vector<Pt>& pts,
                                        int type = ci::heat_conduction_2d::kMaterialStandard) {
  BoundaryCycle* c = g.AddCycle(pts);
  ci::heat_conduction_2d::Material m;
  m.type = type;
  if (c) g.SetCycleData(c, m);
  return c;
}

// The editor works without the object its second parameter would take, and its three parameter
// lists are empty. Graph and dictionary are handed over as shared pointers, so a test keeps copies
// to examine them after an edit.
inline std::shared_ptr<BoundaryEditor> make_boundary_editor(std::shared_ptr<BoundaryGraphT> g,
                                                            boost::shared_ptr<ci::DictionaryAlgorithmValidator> d,
                                                            ManualClock& clock, int historyLimit = 40) {
  auto units = std::make_shared<ci::UnitsManager>();
  units->SetSystem(L"SI");
  ci::ParameterMap defaults;
  // The defaults hold this single entry; a test that depends on another default value has to
  // extend the map here.
  defaults["color"] = ci::math::vec4<float>(0.5f, 0.5f, 0.5f, 1.0f);
  auto e = std::make_shared<BoundaryEditor>(units, nullptr, std::move(g), std::move(d), defaults,
                                            std::vector<ci::ParameterMap>(), std::vector<ci::ParameterMap>(),
                                            std::vector<ci::ParameterMap>(), historyLimit);
  e->SetClock(clock.AsClock());
  return e;
}

// The arch of the graph from a to b; null when none.
inline BoundaryArch* boundary_arch(const BoundaryGraphT& g, Pt a, Pt b) {
  // Direction counts: an arch stored from b to a is not found by asking for a to b. Positions are
  // compared with ==, so pass the coordinates the graph was built with. With several matches the
  // first in the list is returned.
  for (BoundaryArch* x : g.arches)
    if (x->startNode->position == a && x->endNode->position == b) return x;
  return nullptr;
}

}  // namespace ci::geometry::testing

// Test support: the construction-line editor over a fresh lines graph, with
// the SI units table and a clock that moves only when told.
#pragma once

#include "app/editors/construction_editor.h"
#include "engine/geometry/graph_types.h"

#include <chrono>
#include <functional>
#include <memory>

namespace ci::geometry::testing {

using LinesGraphT = ci::heat_conduction_2d::lines_graph_t;
using LinesNode = LinesGraphT::Node;
using LinesArch = LinesGraphT::Arch;
using Pt = ci::math::vec2<double>;
using Pt3 = ci::math::vec3<double>;

struct ManualClock {
  std::shared_ptr<std::chrono::microseconds> now = std::make_shared<std::chrono::microseconds>(1'000'000);
  EditorClock AsClock() const {
    return [n = now] { return *n; };
  }
  void AdvanceMs(long long ms) { *now += std::chrono::milliseconds(ms); }
};

// Whether f throws the editors' OperationError `expected` (another error,
// or none, is false).
inline bool throws_operation_error(const std::function<void()>& f, Graph2DGUIManagerBase<double>::OperationError expected) {
  try {
    f();
  } catch (Graph2DGUIManagerBase<double>::OperationError e) {
    return e == expected;
  }
  return false;
}
inline bool throws_zero_size(const std::function<void()>& f) {
  return throws_operation_error(f, Graph2DGUIManagerBase<double>::ZeroSize);
}

inline std::shared_ptr<LinesGraphT> make_project_lines_graph() {
  return std::make_shared<LinesGraphT>(Pt(64, 64), true, true);
}

// As the project creates it: history limit 40, 120 arches per circle.
inline std::shared_ptr<LinesGUIManager> make_lines_editor(std::shared_ptr<LinesGraphT> g, ManualClock& clock,
                                                          int historyLimit = 40, int circleArches = 120) {
  auto units = std::make_shared<ci::UnitsManager>();
  units->SetSystem(L"SI");
  auto e = std::make_shared<LinesGUIManager>(units, std::move(g), historyLimit, circleArches);
  e->SetClock(clock.AsClock());
  return e;
}

}  // namespace ci::geometry::testing

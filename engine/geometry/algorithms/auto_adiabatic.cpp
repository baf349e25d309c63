#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/geometry/algorithms/auto_adiabatic.h"

#include <algorithm>
#include <cmath>

#include <boost/serialization/shared_ptr_132.hpp>

BOOST_CLASS_EXPORT_IMPLEMENT(ci::geometry::graph2d_auto_adiabatic_validator_t)

namespace ci::geometry {

namespace {
using auto_adiabatic_twin =
    boost_132::detail::sp_counted_base_impl<graph2d_auto_adiabatic_validator_t*,
                                            boost::checked_deleter<graph2d_auto_adiabatic_validator_t>>;
}  // namespace

ci::heat_conduction_2d::Material make_auto_adiabatic_material() {
  ci::heat_conduction_2d::Material m;
  m.type = ci::heat_conduction_2d::kMaterialAdiabatic;
  m.color = ci::math::vec4<float>(0.0f, 0.7f, 0.0f, 1.0f);
  m.thickness = 0.2;
  return m;
}

StripSides strip_sides_for_hint(int hint) {
  return hint == 0 || hint == 1 ? StripSides::kLeftRight : StripSides::kBelowAbove;
}

StripSides strip_sides_of(const std::vector<ci::math::vec2<double>>& seeds, const SectionAxes& axes) {
  if (seeds.size() != 2) return StripSides::kNone;
  const ci::math::vec2<double> a = axes.ToLocal(seeds[0]), b = axes.ToLocal(seeds[1]);
  const double dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  if (dx > 0 && dy <= 1e-3 * dx) return StripSides::kLeftRight;
  if (dy > 0 && dx <= 1e-3 * dy) return StripSides::kBelowAbove;
  return StripSides::kNone;
}

void box_inside_strips(const std::vector<ci::math::vec2<double>>& seeds, StripSides sides,
                       ci::math::vec2<double>& mn, ci::math::vec2<double>& mx, const SectionAxes& axes) {
  if (seeds.size() != 2) return;
  const ci::math::vec2<double> a = axes.ToLocal(seeds[0]), b = axes.ToLocal(seeds[1]);
  if (sides == StripSides::kLeftRight) {
    mn.x = 2 * std::min(a.x, b.x) - mn.x;
    mx.x = 2 * std::max(a.x, b.x) - mx.x;
  } else if (sides == StripSides::kBelowAbove) {
    mn.y = 2 * std::min(a.y, b.y) - mn.y;
    mx.y = 2 * std::max(a.y, b.y) - mx.y;
  }
}

template class Graph2DAutoAdiabaticAlgorithmValidator<lines_graph_t>;

namespace detail {
void touch_auto_adiabatic_exports() {}
}  // namespace detail

}  // namespace ci::geometry

BOOST_CLASS_EXPORT_GUID(ci::geometry::auto_adiabatic_twin, "__shared_ptr_graph2D_auto_adiabatic_validator_t")

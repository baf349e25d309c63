#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/geometry/algorithms/auto_adiabatic.h"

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

template class Graph2DAutoAdiabaticAlgorithmValidator<lines_graph_t>;

namespace detail {
void touch_auto_adiabatic_exports() {}
}  // namespace detail

}  // namespace ci::geometry

BOOST_CLASS_EXPORT_GUID(ci::geometry::auto_adiabatic_twin, "__shared_ptr_graph2D_auto_adiabatic_validator_t")

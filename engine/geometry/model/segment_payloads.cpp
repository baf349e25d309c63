#include "engine/geometry/model/segment_payloads.h"

namespace ci::heat_conduction_2d {

// The instances the project's graphs use are compiled once here.
template class AreaSegment<double, ci::math::vec2<double>>;
template class BoundarySegment<double, ci::math::vec2<double>>;
template class ElementSegment<double, ci::math::vec2<double>>;

}  // namespace ci::heat_conduction_2d

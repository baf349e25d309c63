// The segment type of every graph of the model is instantiated once here.
#include "engine/geometry/segment2d.h"

#include "engine/geometry/base_vertex.h"

namespace ci::geometry {
template class Segment2D<double, ci::math::vec2<double>>;
}
namespace ci::heat_conduction_2d {
template class BaseVertex<ci::math::vec2<double>>;
}

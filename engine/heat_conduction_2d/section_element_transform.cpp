#include "engine/heat_conduction_2d/section_element_transform.h"

#include "engine/geometry/algorithms/plane_transformation.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_list.h"

namespace ci::heat_conduction_2d {

void transform_section_elements(ci::geometry::Graph2DBase& elements, const ci::ParameterMap& transformation) {
  const ci::geometry::PlaneTransformation t(transformation);
  if (t.GetKind() == ci::geometry::PlaneTransformation::kNone) return;
  const double m = t.LengthScale();
  // The band lies on the left of the line's direction by its offset: a
  // mirror puts that side on the right, so the offset changes sign to keep
  // the band where it was drawn.
  const double side = t.ReversesOrientation() ? -1.0 : 1.0;
  for (const auto& e : get_section_elements(elements)) {
    if (!e) continue;
    e->v1 = t.MapSingle(e->v1, true);
    e->v2 = t.MapSingle(e->v2, true);
    e->width *= m;
    e->length_offset *= m;
    e->width_offset *= m * side;
  }
}

}  // namespace ci::heat_conduction_2d

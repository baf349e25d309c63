#include "app/editors/snapping.h"

namespace ci::geometry {

ConstrainedCursor constrain_cursor(const Graph2DGUIManagerBase<double>& editor, const ci::math::vec2<double>& cursor,
                                   const std::optional<ci::math::vec2<double>>& anchor) {
  using point = ci::math::vec2<double>;
  ConstrainedCursor c;
  c.origin = cursor;
  c.cursor = cursor;
  if (!anchor) return c;
  c.origin = *anchor;
  point d(cursor.x - anchor->x, cursor.y - anchor->y);
  c.constrained = editor.ApplyAxisConstraint(d);
  // Unconstrained, the cursor stays exactly where it was (anchor + d could
  // differ from it in the last bit).
  if (c.constrained) c.cursor = point(anchor->x + d.x, anchor->y + d.y);
  c.distance = std::sqrt(d.x * d.x + d.y * d.y);
  if (c.distance > 0) c.direction = point(d.x / c.distance, d.y / c.distance);
  return c;
}

}  // namespace ci::geometry

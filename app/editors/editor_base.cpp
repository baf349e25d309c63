/*
 * Implements the input rules the editors share: telling a click from a drag by elapsed time, and
 * bending a mouse displacement to the axis constraint held in the editor. The constraint methods
 * rewrite the displacement in place and leave the editor's own state untouched. Length formatting
 * and refusal messages complete it.
 */
#include "app/editors/editor_base.h"

#include <cfloat>
#include <cmath>

namespace ci::geometry {

EditorClock steady_editor_clock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch());
  };
}

bool is_drag(const EditorTime& press, std::chrono::microseconds now) {
  if (!press) return true;
  // Division truncates, so 199,999 microseconds count as 199 ms, still a click.
  const std::int64_t elapsedMs = (now - *press).count() / 1000;
  return elapsedMs >= kClickThresholdMs;
}

template <typename T>
bool Graph2DGUIManagerBase<T>::ApplyAxisConstraint(point& d) const {
  switch (axisConstraint) {
    case HorizontalOnly:
      d.y = 0;
      return true;
    case VerticalOnly:
      d.x = 0;
      return true;
    case ShiftRule: {
      const T ax = std::abs(d.x), ay = std::abs(d.y);
      // Both legs must exceed epsilon before either is used as a divisor. Passing either ratio
      // suffices: (10, -8.2) fails 1.22 but passes 0.82, giving (10, -10).
      if (ax > DBL_EPSILON && ay > DBL_EPSILON &&
          (std::abs(std::abs(d.x / d.y) - 1) < 0.2 || std::abs(std::abs(d.y / d.x) - 1) < 0.2)) {
        d.y = d.y > 0 ? ax : -ax;
        return true;
      }
      if (ay < ax)
        d.y = 0;
      else
        d.x = 0;
      return true;
    }
    default:
      return false;
  }
}

template <typename T>
bool Graph2DGUIManagerBase<T>::ApplyAxisConstraintAlong(point& d, const point& u) const {
  if (axisConstraint != ShiftRule) return ApplyAxisConstraint(d);
  // Needs u at unit length; otherwise the projection is scaled by its squared length.
  const T along = d.x * u.x + d.y * u.y;
  d = point(along * u.x, along * u.y);
  return true;
}

template <typename T>
std::wstring Graph2DGUIManagerBase<T>::FormatLength(double metres) const {
  return ci::format_length(metres, units.get(), millimetreQuantity, numberFormat);
}

template class Graph2DGUIManagerBase<double>;

const char* operation_error_message(int canvasMode, int error) {
  if (canvasMode == 0) return "Can't create line with zero dimensions. Operation aborted.";
  if (error == Graph2DGUIManagerBase<double>::SelfIntersection) return "Shape must not itersect itself. Operation aborted.";
  return "Can't create item with zero dimensions. Operation aborted.";
}

}  // namespace ci::geometry

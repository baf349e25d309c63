/*
 * Keeps a measuring box consistent while it is built and dragged. Set derives the side points,
 * length and label anchors from the axis ends and the width, and MoveHandle changes a box only
 * through Set. GetOutline builds the drawing lines on demand and keeps them until Set empties the
 * cache.
 */
#include "app/project/box_dimension.h"

#include <algorithm>
#include <cmath>

namespace Ombrelquasite {

namespace {

using point = BoxDimension::point;

point normal_of(const point& u) { return point(-u.y, u.x); }

}  // namespace

point BoxDimension::GetDirection() const {
  const point d = v1 - v0;
  const double l = std::hypot(d.x, d.y);
  return l > 0.0 ? d * (1.0 / l) : point(0, 0);
}

// Width 0.2 on the axis (0.5, 0.5) to (1.5, 0.5) gives v2 (1, 0.4), v3 (1, 0.6) and the label
// anchors (0.75, 0.5) and (1, 0.55). With both ends equal the direction is zero, so v2 and v3 fall
// on the middle.
void BoxDimension::Set(double w, const point& a, const point& b) {
  width = w;
  v0 = a;
  v1 = b;
  const point d = v1 - v0;
  length = std::hypot(d.x, d.y);
  const point n = normal_of(GetDirection());
  const point m = (v0 + v1) * 0.5;
  v2 = m - n * (width / 2);
  v3 = m + n * (width / 2);
  lengthLabelPosition = v0 + d * 0.25;
  widthLabelPosition = m + n * (width / 4);
  outline.clear();
}

int BoxDimension::PickCorner(const point& p, double tolerance, point& corner) const {
  const point* corners[] = {&v0, &v1, &v2, &v3};
  for (int i = 0; i < 4; ++i) {
    const point d = *corners[i] - p;
    if (std::hypot(d.x, d.y) < tolerance) {
      corner = *corners[i];
      return i;
    }
  }
  return -1;
}

void BoxDimension::MoveHandle(int handle, const point& d) {
  const point u = GetDirection();
  const point n = normal_of(u);
  const double e = u.x * d.y - u.y * d.x;  // the part of d along n
  switch (handle) {
    case 0:
      Set(width, v0 + d, v1);
      break;
    case 1:
      Set(width, v0, v1 + d);
      break;
    case 2:
    case 3: {
      // v3 lies along +n and v2 along -n, so the same e widens one and narrows the other. Moving
      // the axis by e/2 keeps the opposite side in place while the width stays above 0: handle 3
      // with width 0.2 and e 0.1 gives width 0.3 and an axis shifted by 0.05.
      const double w = handle == 2 ? width - e : width + e;
      Set(w > 0.0 ? w : 0.0, v0 + n * (e / 2), v1 + n * (e / 2));
      break;
    }
    default:
      break;
  }
}

const std::vector<point>& BoxDimension::GetOutline() const {
  if (!outline.empty()) return outline;
  const point u = GetDirection();
  const point a((u.x - u.y) / 2, (u.y + u.x) / 2);  // u turned by +45 degrees, length 1/sqrt(2)
  const point c((u.x + u.y) / 2, (u.y - u.x) / 2);  // turned by -45 degrees
  const double w = 0.03 * std::max(length, width);
  outline = {v0, v1, v2, v3,
             v0, v0 + a * w, v0, v0 + c * w,
             v1, v1 - c * w, v1, v1 - a * w,
             v2, v2 + a * w, v2, v2 - c * w,
             v3, v3 + c * w, v3, v3 - a * w};
  return outline;
}

bool boxes_measure_a_frame(const std::vector<BoxDimension>& boxes) {
  return std::any_of(boxes.begin(), boxes.end(),
                     [](const BoxDimension& box) { return box.GetKind() == BoxDimension::kInsulationPanel; });
}

}  // namespace Ombrelquasite

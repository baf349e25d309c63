/*
 * Shrinks a rectangle by a margin, treating width and height separately, so one can collapse while
 * the other merely shrinks.
 */
#include "widgets/plots/draw_sink.h"

namespace VexalmorinthapelWidgets {

DrawRect DrawRect::Deflated(int d) const {
  DrawRect r = *this;
  if (r.width > 2 * d) {
    r.x += d;
    r.width -= 2 * d;
  } else {
    r.x += r.width / 2;
    r.width = 0;
  }
  if (r.height > 2 * d) {
    r.y += d;
    r.height -= 2 * d;
  } else {
    r.y += r.height / 2;
    r.height = 0;
  }
  return r;
}

}  // namespace VexalmorinthapelWidgets

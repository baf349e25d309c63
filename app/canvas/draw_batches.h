// Long draws in batches. A picture of a large drawing hands the graphics
// driver millions of primitives, which a software driver works through for
// seconds on the thread that draws; between two batches the drawing looks
// for a stop (stop_request.h), so that a picture the user stopped ends
// within a batch's time. Nothing here knows the graphics library: the
// caller draws each batch.
#pragma once

#include <algorithm>
#include <cstddef>

#include "engine/core/stop_request.h"

namespace Ombrelquasite {

// The vertices of one batch: whole triangles, whole line segments.
inline constexpr std::size_t kDrawBatchVertices = 6 * 4096;

// Calls draw(first, count) for consecutive runs of at most `batch` of the
// `total` vertices (`batch` a whole number of primitives), looking for a
// stop before each run.
template <class Draw>
void draw_in_batches(std::size_t total, std::size_t batch, Draw&& draw) {
  if (batch == 0) batch = total;
  for (std::size_t first = 0; first < total; first += batch) {
    ci::stop_point();
    draw(first, std::min(batch, total - first));
  }
}

}  // namespace Ombrelquasite

// Large GL draws in batches with a look for a stop between them
// (draw_batches.h): triangles and line segments split at whole primitives;
// a primitive that does not split (a strip, a loop) is drawn whole after
// one look.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

#include "app/canvas/draw_batches.h"

namespace Ombrelquasite {

inline bool splits_into_batches(GLenum mode) { return mode == GL_TRIANGLES || mode == GL_LINES || mode == GL_POINTS; }

// glDrawElements of `count` 32-bit indices.
inline void draw_elements_in_batches(GLenum mode, std::size_t count, const std::uint32_t* indices) {
  draw_in_batches(count, splits_into_batches(mode) ? kDrawBatchVertices : count, [&](std::size_t first, std::size_t n) {
    glDrawElements(mode, static_cast<GLsizei>(n), GL_UNSIGNED_INT, indices + first);
  });
}

// glDrawArrays of the `count` vertices from the first.
inline void draw_arrays_in_batches(GLenum mode, std::size_t count) {
  draw_in_batches(count, splits_into_batches(mode) ? kDrawBatchVertices : count, [&](std::size_t first, std::size_t n) {
    glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(n));
  });
}

}  // namespace Ombrelquasite

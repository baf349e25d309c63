/*
 * Draws a measuring box straight from its outline's own vertex memory.
 */
#include "app/project/gl/box_dimension_gl.h"

#include <epoxy/gl.h>

namespace Ombrelquasite {

void draw_path_gl(const BoxDimension& box) {
  const std::vector<BoxDimension::point>& outline = box.GetOutline();
  static_assert(sizeof(BoxDimension::point) == 2 * sizeof(double), "vertices are packed pairs of doubles");
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_DOUBLE, 0, outline.data());
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(outline.size()));
  // The corners are read as the outline's first four points, so they must stay at its front.
  glDrawArrays(GL_POINTS, 0, 4);  // v0, v1, v2, v3
  glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace Ombrelquasite

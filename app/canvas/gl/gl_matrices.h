// Loading a projection and a model matrix (row-vector layout, as the camera
// keeps them) onto the fixed-function stacks around a draw.
#pragma once

#include <epoxy/gl.h>

#include "engine/core/math/mat4.h"

namespace Ombrelquasite {

// Pushes the projection stack and loads `projection`, then pushes the
// model-view stack and loads `model`; the model-view stack stays selected.
inline void push_matrices(const ci::math::mat4& projection, const ci::math::mat4& model) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadMatrixd(projection.data());
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixd(model.data());
}

// Pops the model-view stack, then the projection stack, which stays
// selected.
inline void pop_matrices() {
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
}

}  // namespace Ombrelquasite

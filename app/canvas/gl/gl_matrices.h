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

// Pushes both stacks and sets window pixels of a width x height viewport:
// origin bottom left (y up), or top left with `yDown`. The projection stack
// stays selected.
inline void push_window_pixels(int width, int height, bool yDown) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  if (yDown)
    glOrtho(0, width - 1, height - 1, 0, -1, 1);
  else
    glOrtho(0, width - 1, 0, height - 1, -1, 1);
}

// Pops what push_window_pixels pushed; the model-view stack stays selected.
inline void pop_window_pixels() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

}  // namespace Ombrelquasite

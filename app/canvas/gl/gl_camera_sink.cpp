/*
 * Draws the camera's points and lines with fixed-function OpenGL and keeps a copy of the depth
 * buffer in memory for picking. `BeginFrame` and `EndFrame` must be paired, as one pushes the
 * matrices that the other pops. `CaptureDepth` fills or empties the copy, and `ReadDepth` then
 * samples it without calling OpenGL.
 */
#include "app/canvas/gl/gl_camera_sink.h"

#include <epoxy/gl.h>

#include "app/canvas/gl/gl_matrices.h"

namespace Ombrelquasite {

void GLCameraSink::BeginFrame(const ci::math::mat4& projection, const ci::math::mat4& model) {
  push_matrices(projection, model);
}

void GLCameraSink::EndFrame() { pop_matrices(); }

void GLCameraSink::DrawPoints(const ci::math::mat4& model, const ci::math::vec3<double>* points, std::size_t count) {
  if (count == 0) return;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // Replaces the frame's model matrix for these points only; the pop below brings it back for
  // later draws.
  glLoadMatrixd(model.data());
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_DOUBLE, 0, points);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
  glPopMatrix();
}

void GLCameraSink::DrawLineStrip(const ci::math::vec3<double>* points, std::size_t count) {
  if (count == 0) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_DOUBLE, 0, points);
  glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(count));
}

void GLCameraSink::DrawLines(const ci::math::vec3<double>* points, std::size_t count) {
  if (count == 0) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_DOUBLE, 0, points);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count));
}

void GLCameraSink::CaptureDepth(int w, int h, bool keep) {
  // The emptied copy is what makes `ReadDepth` return false.
  if (!keep || w <= 0 || h <= 0) {
    depth_.clear();
    width_ = height_ = 0;
    return;
  }
  width_ = w;
  height_ = h;
  depth_.resize(static_cast<std::size_t>(w) * h);
  // A row of 4-byte floats is always a multiple of 4 bytes, so no padding is added and w * h
  // floats are enough.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth_.data());
}

bool GLCameraSink::ReadDepth(int x, int y, float depth[4]) {
  if (depth_.empty()) return false;
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      const int px = x + dx, py = y + dy;
      const bool inside = px >= 0 && py >= 0 && px < width_ && py < height_;
      // Samples beyond the frame count as 1, the far end of the depth range, so a pick at the
      // border still gets four values.
      depth[dy * 2 + dx] = inside ? depth_[static_cast<std::size_t>(py) * width_ + px] : 1.0f;
    }
  return true;
}

}  // namespace Ombrelquasite

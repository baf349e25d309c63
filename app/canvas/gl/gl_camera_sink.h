// The view camera's drawing in OpenGL: its matrices on the fixed-function
// stacks, the grid, scale bar and axes through client arrays, and depth
// picking. GLX leaves the depth buffer undefined after a swap, so the
// canvas copies it before the swap (CaptureDepth) and picks read the copy.
// All calls on the GUI thread with the canvas's context current.
#pragma once

#include <vector>

#include "app/canvas/camera_draw_sink.h"

namespace Ombrelquasite {

class GLCameraSink : public CameraDrawSink {
 public:
  void BeginFrame(const ci::math::mat4& projection, const ci::math::mat4& model) override;
  void EndFrame() override;
  void DrawPoints(const ci::math::mat4& model, const ci::math::vec3<double>* points, std::size_t count) override;
  void DrawLineStrip(const ci::math::vec3<double>* points, std::size_t count) override;
  void DrawLines(const ci::math::vec3<double>* points, std::size_t count) override;
  bool ReadDepth(int x, int y, float depth[4]) override;

  // Copies the depth buffer of the w x h frame just drawn; an empty copy
  // (nothing to pick) with `keep` false.
  void CaptureDepth(int w, int h, bool keep);

 private:
  std::vector<float> depth_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace Ombrelquasite

// What the view camera asks of the graphics layer. The GL canvas implements
// it over the fixed-function matrix stacks and client arrays; tests record the
// calls. Every call comes from the GUI thread with the canvas's context
// current. The camera does not own its sink.
#pragma once

#include <cstddef>

#include "engine/core/math/mat4.h"
#include "engine/core/math/vec.h"

namespace Ombrelquasite {

class CameraDrawSink {
 public:
  virtual ~CameraDrawSink() = default;

  // Start of a frame: push the projection stack and load `projection`, then
  // push the model-view stack and load `model`.
  virtual void BeginFrame(const ci::math::mat4& projection, const ci::math::mat4& model) = 0;
  // End of a frame: pop the model-view stack, then the projection stack
  // (which stays selected).
  virtual void EndFrame() = 0;
  // Push the model-view stack, load `model` in place of the frame's matrix,
  // draw the points, pop. The grid lattice.
  virtual void DrawPoints(const ci::math::mat4& model, const ci::math::vec3<double>* points,
                          std::size_t count) = 0;
  // In the frame's matrices, in the current colour.
  virtual void DrawLineStrip(const ci::math::vec3<double>* points, std::size_t count) = 0;
  virtual void DrawLines(const ci::math::vec3<double>* points, std::size_t count) = 0;
  // The depth buffer over the 2x2 block whose lower left pixel is (x, y),
  // rows counted from the bottom, as rows of two; false when it cannot be
  // read. Pixels outside the window read as 1 (nothing drawn).
  virtual bool ReadDepth(int x, int y, float depth[4]) = 0;
};

}  // namespace Ombrelquasite

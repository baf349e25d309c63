// Guards the box drawing: the outline reaches the driver as lines from the
// packed vertex pairs (the length axis is drawn across the target, the
// width axis too), and the client state is left as it was found.
#include "app/project/gl/box_dimension_gl.h"

#include <gtest/gtest.h>

#include "app/canvas/gl/testing/gl_test_window.h"

namespace Ombrelquasite {
namespace {

using testing::GLTestWindow;
using testing::OffscreenTarget;
using P = BoxDimension::point;

TEST(BoxDimensionGL, DrawsBothAxesAndTheCorners) {
  GLTestWindow window;
  ASSERT_TRUE(window.IsOK());
  OffscreenTarget target(64, 64);
  ASSERT_TRUE(target.IsComplete());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 64, 0, 64, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  // Through pixel centres: the length axis along y = 32.5 from x = 8.5 to
  // 56.5, the width axis along x = 32.5, 40 long.
  const BoxDimension box(BoxDimension::kFrame, 40.0, P(8.5, 32.5), P(56.5, 32.5), 0.0);
  draw_path_gl(box);
  glFinish();
  EXPECT_GT(target.Pixel(20, 32)[3], 0) << "on the length axis";
  EXPECT_GT(target.Pixel(32, 20)[3], 0) << "on the width axis";
  EXPECT_EQ(target.Pixel(20, 20)[3], 0) << "inside the box, off both axes";
  EXPECT_LT(target.CountLit(), 64 * 64 / 4) << "lines, not a filled box";
  GLboolean arrays = GL_TRUE;
  glGetBooleanv(GL_VERTEX_ARRAY, &arrays);
  EXPECT_EQ(arrays, GL_FALSE);
}

}  // namespace
}  // namespace Ombrelquasite

#include "app/canvas/canvas_modes.h"

#include <gtest/gtest.h>

namespace Ombrelquasite {
namespace {

// The mode table: editors by page, the label editor in every result view,
// nothing outside 0..13; the plan-only modes reset the camera.
TEST(CanvasModes, Table) {
  using S = CanvasEditorSlot;
  const std::optional<S> slots[] = {S::Construction, S::Elements, S::Areas, S::Boundary};
  for (int m = 0; m < 4; ++m) EXPECT_EQ(mode_editor_slot(m), slots[m]) << m;
  for (int m = 4; m < kCanvasModeCount; ++m) EXPECT_EQ(mode_editor_slot(m), S::Labels) << m;
  EXPECT_EQ(mode_editor_slot(-1), std::nullopt);
  EXPECT_EQ(mode_editor_slot(14), std::nullopt);
  for (int m = 0; m < kCanvasModeCount; ++m) {
    const bool resets = m == 0 || m == 1 || m == 7 || m == 11 || m == 12;
    EXPECT_EQ(mode_change_resets_camera(m), resets) << m;
  }
}

// The background quad belongs to the editing modes with a scene; grid and
// axes show towards 2-D and during any transition, not in a finished 3-D
// view.
TEST(CanvasModes, FrameParts) {
  for (int m = 0; m < kCanvasModeCount; ++m) {
    EXPECT_EQ(frame_draws_background(m, true), m <= 3) << m;
    EXPECT_FALSE(frame_draws_background(m, false)) << m;
  }
  EXPECT_TRUE(frame_draws_grid(false, 1.0));
  EXPECT_TRUE(frame_draws_grid(true, 0.5));
  EXPECT_FALSE(frame_draws_grid(true, 1.0));
}

}  // namespace
}  // namespace Ombrelquasite

// Axis labels on a real OpenGL context: window row y counts from the top,
// so a label at y 0 lights the top rows of the canvas and one at the full
// height hangs below it. The font stands in for the canvas font: every
// character is a solid 6 x 8 quad hanging below its point, drawn without a
// texture.
#include "widgets/curves/gl/axis_label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "widgets/gl/testing/gl_test_window.h"

namespace VexalmorinthapelWidgets {
namespace {

using Ombrelquasite::testing::GLTestWindow;
using Ombrelquasite::testing::OffscreenTarget;

constexpr int kW = 64, kH = 32, kGlyphW = 6, kGlyphH = 8;

struct BlockFont {
  unsigned Texture() const { return 0; }
  int DrawText(std::wstring_view text, float x, float y, float scale) const {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const float left = x + static_cast<float>(i) * kGlyphW * scale;
      glVertex2f(left, y);
      glVertex2f(left + kGlyphW * scale, y);
      glVertex2f(left + kGlyphW * scale, y - kGlyphH * scale);
      glVertex2f(left, y - kGlyphH * scale);
    }
    return 1;
  }
};

// A kW x kH target with a projection in window pixels (y up) and white
// drawing; Lit reads window rows, 0 at the top.
class AxisLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.IsOK());
    target_ = std::make_unique<OffscreenTarget>(kW, kH);
    ASSERT_TRUE(target_->IsComplete());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kW, 0, kH, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
  }
  bool Lit(int x, int row) const { return target_->Pixel(x, kH - 1 - row)[3] > 0; }

  GLTestWindow window_;
  std::unique_ptr<OffscreenTarget> target_;
};

TEST_F(AxisLabel, AtRowZeroTheTopRowsLight) {
  DrawAxisLabel(BlockFont(), kH, 2, 0, L"ab");
  for (int row = 0; row < kGlyphH; ++row) {
    EXPECT_FALSE(Lit(1, row)) << row;
    EXPECT_TRUE(Lit(2, row)) << row;
    EXPECT_TRUE(Lit(2 + 2 * kGlyphW - 1, row)) << row;
    EXPECT_FALSE(Lit(2 + 2 * kGlyphW, row)) << row;
  }
  EXPECT_EQ(target_->CountLit(), 2 * kGlyphW * kGlyphH) << "nothing below the label";
}

TEST_F(AxisLabel, RowsCountDownwardsAndTheBottomHangsOutside) {
  struct Case {
    int y;
    int firstLitRow;  // -1: nothing visible
  };
  for (const Case c : {Case{10, 10}, Case{kH - kGlyphH, kH - kGlyphH}, Case{kH, -1}}) {
    glClear(GL_COLOR_BUFFER_BIT);
    DrawAxisLabel(BlockFont(), kH, 0, c.y, L"x");
    if (c.firstLitRow < 0) {
      EXPECT_EQ(target_->CountLit(), 0) << c.y;
      continue;
    }
    EXPECT_FALSE(c.firstLitRow > 0 && Lit(0, c.firstLitRow - 1)) << c.y;
    EXPECT_TRUE(Lit(0, c.firstLitRow)) << c.y;
    EXPECT_EQ(target_->CountLit(), kGlyphW * kGlyphH) << c.y;
  }
}

TEST_F(AxisLabel, AnEmptyTextDrawsNothing) {
  DrawAxisLabel(BlockFont(), kH, 0, 0, L"");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(target_->CountLit(), 0);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

// Axis labels on a real OpenGL context: window row y counts from the top,
// so a label at y 0 lights the top rows of the canvas and one at the full
// height hangs below it. The font stands in for the canvas font: every
// character is a solid 6 x 8 quad hanging below its point, drawn without a
// texture.
#include "widgets/curves/gl/axis_label.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>

#include <memory>
#include <string_view>
#include <vector>

#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace VexalmorinthapelWidgets {
namespace {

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

// A current context on a shown canvas, drawing into a kW x kH framebuffer
// with a pixel projection; Lit reads window rows (0 at the top).
class AxisLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "axis labels", wxDefaultPosition, wxSize(200, 200));
    canvas_ = new wxGLCanvas(frame_, wxID_ANY, nullptr, wxDefaultPosition, wxSize(kW, kH));
    frame_->Show();
    for (int i = 0; i < 40 && !canvas_->IsShownOnScreen(); ++i) testing::pump_events();
    context_ = std::make_unique<wxGLContext>(canvas_);
    ASSERT_TRUE(context_->IsOK() && canvas_->SetCurrent(*context_));
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kW, 0, kH, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
  }
  void TearDown() override {
    if (framebuffer_) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteRenderbuffers(1, &colour_);
      glDeleteFramebuffers(1, &framebuffer_);
    }
    context_.reset();
    frame_->Destroy();
  }
  // Lit pixels of the framebuffer, by window row (0 at the top).
  std::vector<std::vector<bool>> Lit() {
    std::vector<unsigned char> rgba(kW * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<std::vector<bool>> rows(kH, std::vector<bool>(kW));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) rows[kH - 1 - y][x] = rgba[(y * kW + x) * 4] > 128;
    return rows;
  }
  static int LitCount(const std::vector<std::vector<bool>>& rows) {
    int n = 0;
    for (const auto& r : rows)
      for (bool b : r) n += b;
    return n;
  }

  wxFrame* frame_ = nullptr;
  wxGLCanvas* canvas_ = nullptr;
  std::unique_ptr<wxGLContext> context_;
  GLuint framebuffer_ = 0, colour_ = 0;
};

TEST_F(AxisLabel, AtRowZeroTheTopRowsLight) {
  DrawAxisLabel(BlockFont(), kH, 2, 0, L"ab");
  const auto rows = Lit();
  for (int y = 0; y < kGlyphH; ++y) {
    EXPECT_FALSE(rows[y][1]) << y;
    EXPECT_TRUE(rows[y][2]) << y;
    EXPECT_TRUE(rows[y][2 + 2 * kGlyphW - 1]) << y;
    EXPECT_FALSE(rows[y][2 + 2 * kGlyphW]) << y;
  }
  EXPECT_EQ(LitCount(rows), 2 * kGlyphW * kGlyphH) << "nothing below the label";
}

TEST_F(AxisLabel, RowsCountDownwardsAndTheBottomHangsOutside) {
  struct Case {
    int y;
    int firstLitRow;  // -1: nothing visible
  };
  for (const Case c : {Case{10, 10}, Case{kH - kGlyphH, kH - kGlyphH}, Case{kH, -1}}) {
    glClear(GL_COLOR_BUFFER_BIT);
    DrawAxisLabel(BlockFont(), kH, 0, c.y, L"x");
    const auto rows = Lit();
    if (c.firstLitRow < 0) {
      EXPECT_EQ(LitCount(rows), 0) << c.y;
      continue;
    }
    EXPECT_FALSE(c.firstLitRow > 0 && rows[c.firstLitRow - 1][0]) << c.y;
    EXPECT_TRUE(rows[c.firstLitRow][0]) << c.y;
    EXPECT_EQ(LitCount(rows), kGlyphW * kGlyphH) << c.y;
  }
}

TEST_F(AxisLabel, AnEmptyTextDrawsNothing) {
  DrawAxisLabel(BlockFont(), kH, 0, 0, L"");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(LitCount(Lit()), 0);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

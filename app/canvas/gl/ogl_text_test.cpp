#include "app/canvas/gl/ogl_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/canvas/gl/testing/gl_test_window.h"

namespace ci::rendering {
namespace {

using Ombrelquasite::testing::GLTestWindow;
using Ombrelquasite::testing::OffscreenTarget;

const std::filesystem::path kFont1 = std::filesystem::path(OMBREL_BINARY_DIR) / "Fonts/en_US/font1.ogf";

GLint min_filter(GLuint texture) {
  GLint v = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
  return v;
}

// The shipped font uploads as one texture, filtered as the flag asks, and
// draws ink where the text is and nowhere above its first line.
TEST(OGLText, LoadsTheShippedFontAndDrawsText) {
  GLTestWindow window;
  ASSERT_TRUE(window.IsOK());
  OGLText text;
  ASSERT_EQ(text.Load(kFont1, 1), kFontLoaded);
  EXPECT_EQ(min_filter(text.Texture()), GL_LINEAR);
  ASSERT_EQ(text.Load(kFont1, 0), kFontLoaded);
  ASSERT_NE(text.Texture(), 0u);
  EXPECT_EQ(min_filter(text.Texture()), GL_NEAREST);

  OffscreenTarget target(128, 32);
  ASSERT_TRUE(target.IsComplete());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 128, 0, 32, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, text.Texture());
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  text.DrawText(L"Temperature", 2, 20, 1);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  EXPECT_GT(target.CountLit(), 60);
  for (int x = 0; x < 128; ++x) EXPECT_EQ(target.Pixel(x, 25)[3], 0) << "ink above the line at " << x;
  float w = 0, h = 0;
  text.MeasureText(L"Temperature", w, h);
  EXPECT_EQ(target.Pixel(int(w) + 4, 12)[3], 0);  // nothing past the measured width
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A failed load leaves no texture and an empty font (never the previous
// tables): texts then measure 0 wide and 15 high.
TEST(OGLText, FailedLoadLeavesAnEmptyFont) {
  GLTestWindow window;
  ASSERT_TRUE(window.IsOK());
  const std::filesystem::path broken = std::filesystem::temp_directory_path() / "ombrel_broken_font.ogf";
  {
    std::ofstream out(broken, std::ios::binary);
    const char bytes[] = {1, 0, 0, 0, 2, 0, 0, 0};  // font version 2
    out.write(bytes, sizeof bytes);
  }
  struct Case {
    std::filesystem::path path;
    int result;
  } cases[] = {{"/nonexistent/font1.ogf", kFontCannotOpen}, {broken, kFontRefused}};
  for (const auto& c : cases) {
    OGLText text;
    ASSERT_EQ(text.Load(kFont1, 0), kFontLoaded);
    const GLuint old_texture = text.Texture();
    EXPECT_EQ(text.Load(c.path, 0), c.result);
    EXPECT_EQ(text.Texture(), 0u);
    EXPECT_FALSE(glIsTexture(old_texture));
    float w = -1, h = -1;
    text.MeasureText(L"abc", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 15);
  }
  std::filesystem::remove(broken);
}

}  // namespace
}  // namespace ci::rendering

#include "app/canvas/gl/gl_texture_backend.h"

#include <gtest/gtest.h>

#include "app/canvas/gl/testing/gl_test_window.h"

namespace Ombrelquasite {
namespace {

using testing::GLTestWindow;
using testing::OffscreenTarget;

ci::image::bmp_image picture(int format, int width, int height, std::array<std::uint8_t, 4> colour) {
  const int bytes = format == 2 ? 4 : 3;
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), colour.begin(), colour.begin() + bytes);
  ci::image::bmp_image image;
  image.set(format, 1, width, height, pixels.data());
  return image;
}

ci::image::ImageID id(const char* name) { return {1, 2, name}; }

// Counts the uploads that reach the driver.
class CountingBackend : public ci::image::TextureBackend {
 public:
  explicit CountingBackend(std::shared_ptr<GLTextureBackend> gl) : gl_(std::move(gl)) {}
  std::uint32_t Upload(const ci::image::bmp_image& image) override {
    ++uploads;
    return gl_->Upload(image);
  }
  void Release(std::uint32_t name) override { gl_->Release(name); }
  int uploads = 0;

 private:
  std::shared_ptr<GLTextureBackend> gl_;
};

// Draws the texture over the whole target.
void draw_textured(GLuint texture) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex2f(0, 0);
  glTexCoord2f(1, 0), glVertex2f(1, 0);
  glTexCoord2f(1, 1), glVertex2f(1, 1);
  glTexCoord2f(0, 1), glVertex2f(0, 1);
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

// Pictures become textures with the channels of their format, made once and
// then served from the cache; a picture of odd size minified far below its
// size still samples its colour, so its mipmap chain is complete.
TEST(GLTextureBackend, UploadsPicturesAsCompleteMipmappedTextures) {
  GLTestWindow window;
  ASSERT_TRUE(window.IsOK());
  auto gl = std::make_shared<GLTextureBackend>([&] { return window.MakeCurrent(); });
  auto counting = std::make_shared<CountingBackend>(gl);
  ci::image::ImageLibraryOGL library;
  library.SetTextureBackend(counting);
  const int red = library.Add(picture(1, 5, 3, {255, 0, 0, 255}), id("red"), false);
  const int clear = library.Add(picture(2, 4, 4, {0, 255, 0, 128}), id("clear"), false);

  const GLuint red_texture = library.GetTexture(red);
  ASSERT_NE(red_texture, 0u);
  EXPECT_EQ(library.GetTexture(red), red_texture);
  EXPECT_EQ(counting->uploads, 1);

  GLint alpha_bits = -1;
  glBindTexture(GL_TEXTURE_2D, red_texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alpha_bits);
  EXPECT_EQ(alpha_bits, 0);
  glBindTexture(GL_TEXTURE_2D, library.GetTexture(clear));
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alpha_bits);
  EXPECT_GT(alpha_bits, 0);
  GLint min_filter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
  EXPECT_EQ(min_filter, GL_LINEAR_MIPMAP_NEAREST);

  OffscreenTarget target(1, 1);
  draw_textured(red_texture);
  const auto p = target.Pixel(0, 0);
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);

  ci::image::bmp_image odd;  // a format the upload does not know
  odd.width = odd.height = 1;
  odd.format = 3;
  odd.type = 1;
  odd.bits = {1, 2, 3, 4, 5};
  EXPECT_EQ(gl->Upload(odd), 0u);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Remove and Clear free the textures in the canvas's context even when
// another context is current: the other context's texture of the same
// name survives.
TEST(GLTextureBackend, FreesTexturesInTheOwnersContext) {
  GLTestWindow window;
  ASSERT_TRUE(window.IsOK());
  wxGLContext other(window.Canvas());
  ci::image::ImageLibraryOGL library;
  library.SetTextureBackend(std::make_shared<GLTextureBackend>([&] { return window.MakeCurrent(); }));
  const int a = library.Add(picture(1, 2, 2, {1, 2, 3, 0}), id("a"), false);
  const int b = library.Add(picture(1, 2, 2, {4, 5, 6, 0}), id("b"), false);
  const GLuint ta = library.GetTexture(a), tb = library.GetTexture(b);
  ASSERT_TRUE(ta && tb);

  for (int step = 0; step < 2; ++step) {
    ASSERT_TRUE(window.Canvas()->SetCurrent(other));
    GLuint mine[2] = {0, 0};
    glGenTextures(2, mine);
    for (GLuint t : mine) {
      glBindTexture(GL_TEXTURE_2D, t);  // names become textures when bound
    }
    if (step == 0) {
      library.Remove(a);
    } else {
      library.Clear();
    }
    ASSERT_TRUE(window.Canvas()->SetCurrent(other));
    for (GLuint t : mine) EXPECT_TRUE(glIsTexture(t)) << "step " << step;
    glDeleteTextures(2, mine);
    ASSERT_TRUE(window.MakeCurrent());
    EXPECT_FALSE(glIsTexture(ta));
    EXPECT_EQ(bool(glIsTexture(tb)), step == 0);
  }
}

}  // namespace
}  // namespace Ombrelquasite

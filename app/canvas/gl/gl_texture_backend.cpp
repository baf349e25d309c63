#include "app/canvas/gl/gl_texture_backend.h"

#include <epoxy/gl.h>

#include "app/canvas/picture_texture.h"

namespace Ombrelquasite {

std::uint32_t GLTextureBackend::Upload(const ci::image::bmp_image& image) {
  const auto format = picture_texture_format(image.format);
  if (!format || !image.IsValid() || !makeCurrent_ || !makeCurrent_()) return 0;
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  const auto fitted = fit_picture_for_texture(image, max_size);
  const ci::image::bmp_image& picture = fitted ? *fitted : image;
  const GLenum data_format = format->alpha ? GL_RGBA : GL_RGB;

  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Level 0 at the picture's own size, then the chain made from it: a chain
  // rescaled to a power of two under a level 0 of another size would leave
  // the texture incomplete, and the area untextured.
  const bool generate = epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
  if (!generate && epoxy_gl_version() >= 14) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  if (!generate && epoxy_gl_version() < 14) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of 3-byte pixels need not be padded
  glTexImage2D(GL_TEXTURE_2D, 0, format->components, picture.width, picture.height, 0, data_format,
               GL_UNSIGNED_BYTE, picture.GetData());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  if (generate) glGenerateMipmap(GL_TEXTURE_2D);
  return name;
}

void GLTextureBackend::Release(std::uint32_t name) {
  if (name == 0 || !makeCurrent_ || !makeCurrent_()) return;
  const GLuint n = name;
  glDeleteTextures(1, &n);
}

}  // namespace Ombrelquasite

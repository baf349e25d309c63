// Library pictures as textures of the canvas's context: the OpenGL side of
// the image library's texture backend. Every upload and release first makes
// the owner's context current, so a texture is never made in, or freed
// from, another window's context. Owned by the canvas, installed into the
// image libraries it draws from.
#pragma once

#include <functional>

#include "engine/core/image/image_library.h"

namespace Ombrelquasite {

class GLTextureBackend : public ci::image::TextureBackend {
 public:
  // `make_current` makes the owner's context current and says whether it
  // could; without it nothing is made or freed.
  explicit GLTextureBackend(std::function<bool()> make_current) : makeCurrent_(std::move(make_current)) {}

  // RGB or RGBA texture with mipmaps (level 0 at the picture's size, shrunk
  // only past the driver's largest texture), minified with
  // GL_LINEAR_MIPMAP_NEAREST, magnified with GL_LINEAR, repeating; 0 for a
  // format other than 1 or 2 or without a context. Leaves it bound.
  std::uint32_t Upload(const ci::image::bmp_image& image) override;
  void Release(std::uint32_t name) override;

 private:
  std::function<bool()> makeCurrent_;
};

}  // namespace Ombrelquasite

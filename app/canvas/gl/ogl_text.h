// A texture font drawn with OpenGL: the font's tables (app/canvas/ogl_font.h)
// and its atlas uploaded as one luminance-alpha texture. Created by the
// canvas (three of them) and by the curve editors, shared through shared
// pointers by whoever draws text; Load and DrawText need the owner's context
// current, MeasureText needs none.
//
// Drawing protocol, kept by every caller: a y-up system (screen text: an
// orthographic projection in pixels), blending and 2-D texturing on, the
// font's texture bound, the colour set, glBegin(GL_QUADS); DrawText ...;
// glEnd(). DrawText itself issues only texture coordinates and vertices, so
// several texts share one begin and end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "app/canvas/ogl_font.h"

namespace ci::rendering {

class OGLText {
 public:
  OGLText() = default;
  OGLText(const OGLText&) = delete;
  OGLText& operator=(const OGLText&) = delete;
  // The texture is left to the context: the owner's context may be gone.
  virtual ~OGLText() = default;

  // Deletes the texture, reads the file and uploads its atlas (GL_NEAREST,
  // or GL_LINEAR with bit 0 of `filter` set). 1, 13 (cannot open), 176
  // (newer file) or 175 (refused). A failed load leaves an empty font, never
  // a mix of old and new tables. The texture stays bound.
  virtual int Load(const std::filesystem::path& path, int filter);

  // One quad per drawable character (see FontTables::Layout); 1.
  int DrawText(std::wstring_view text, float x, float y, float scale) const;
  // Widest line and all lines' height, unscaled; 1.
  int MeasureText(std::wstring_view text, float& width, float& height) const;

  std::uint32_t Texture() const { return texture_; }
  const FontTables& Tables() const { return tables_; }
  const OGLFont& Font() const { return tables_.Font(); }

 private:
  FontTables tables_;
  std::uint32_t texture_ = 0;
};

}  // namespace ci::rendering

/*
 * Turns a font file into one OpenGL texture plus glyph tables, then draws and measures text from
 * them. Load replaces both halves, so it comes before any useful drawing. DrawText passes the
 * quads laid out by the tables to OpenGL, while MeasureText reads the tables alone.
 */
#include "app/canvas/gl/ogl_text.h"

#include <epoxy/gl.h>

namespace ci::rendering {

int OGLText::Load(const std::filesystem::path& path, int filter) {
  if (texture_ != 0) {
    glDeleteTextures(1, &texture_);
    texture_ = 0;
  }
  // Parse whole, then upload, then swap: a refused file leaves an empty font.
  tables_ = FontTables();
  OGFContents contents;
  const int result = read_ogf_file(path, contents);
  if (result != kFontLoaded) return result;

  const GLint mode = (filter & 1) ? GL_LINEAR : GL_NEAREST;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
  // The environment mode belongs to the texture unit, not to this texture; GL_MODULATE lets the
  // current colour tint the glyphs.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of width x 2 bytes
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, contents.font.textureWidth, contents.font.textureHeight, 0,
               GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, contents.image.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  // Moved last because the upload above still reads the atlas size from contents.font.
  tables_ = FontTables(std::move(contents.font));
  return kFontLoaded;
}

int OGLText::DrawText(std::wstring_view text, float x, float y, float scale) const {
  // The corners follow the quad's perimeter, as GL_QUADS needs; swapping two neighbours would make
  // its edges cross.
  tables_.Layout(text, x, y, scale, [](const GlyphQuad& q) {
    glTexCoord2f(q.s0, q.t0);
    glVertex2f(q.x0, q.y0);
    glTexCoord2f(q.s0, q.t1);
    glVertex2f(q.x0, q.y1);
    glTexCoord2f(q.s1, q.t1);
    glVertex2f(q.x1, q.y1);
    glTexCoord2f(q.s1, q.t0);
    glVertex2f(q.x1, q.y0);
  });
  return 1;
}

int OGLText::MeasureText(std::wstring_view text, float& width, float& height) const {
  tables_.MeasureText(text, width, height);
  return 1;
}

}  // namespace ci::rendering

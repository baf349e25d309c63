/*
 * Draws report tags with immediate-mode GL and turns toolkit-painted pictures into textures. A
 * picture travels in three steps: PaintPicture yields tightly packed RGB bytes, CreateTexture
 * uploads them under a new texture name, and DrawTexture stretches that texture over a rectangle.
 * The names belong to the caller, who hands them to the function from Releaser. Line width, point
 * size and the texture switch go back to GL's defaults after use, not to the values found before.
 */
#include <epoxy/gl.h>

#include "app/reports/gl/gl_report_painter.h"

#include <wx/font.h>

#include "app/reports/gui/report_pictures.h"

namespace Ombrelquasite {

namespace vw = VexalmorinthapelWidgets;

GLReportPainter::GLReportPainter(std::shared_ptr<const ci::rendering::OGLText> font) : font_(std::move(font)) {}

void GLReportPainter::Lines(const std::vector<vw::PixelPoint>& vertices, const std::vector<vw::GLColour>& colours,
                            float width) {
  if (vertices.empty()) return;
  glLineWidth(width);
  // GL_LINES pairs the vertices, so four of them give two separate segments and an odd last one is
  // dropped.
  glBegin(GL_LINES);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // With fewer colours than vertices, the remaining vertices keep the last colour set.
    if (i < colours.size()) glColor3f(colours[i].x, colours[i].y, colours[i].z);
    glVertex2i(vertices[i].x, vertices[i].y);
  }
  glEnd();
  glLineWidth(1.0f);
}

void GLReportPainter::LineStrip(const std::vector<vw::PixelPoint>& points, const vw::GLColour& colour) {
  glColor3f(colour.x, colour.y, colour.z);
  glEnableClientState(GL_VERTEX_ARRAY);
  // Stride 0 reads the points as consecutive pairs of GLint, so PixelPoint must hold exactly two
  // ints.
  glVertexPointer(2, GL_INT, 0, points.data());
  glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(points.size()));
  glDisableClientState(GL_VERTEX_ARRAY);
}

void GLReportPainter::Points(const std::vector<vw::PixelPoint>& points, const std::vector<vw::GLColour>& colours,
                             float size) {
  glPointSize(size);
  glBegin(GL_POINTS);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i < colours.size()) glColor3f(colours[i].x, colours[i].y, colours[i].z);
    glVertex2i(points[i].x, points[i].y);
  }
  glEnd();
  glPointSize(1.0f);
}

void GLReportPainter::Texts(const std::vector<vw::PlotGLText>& texts, double scale) {
  if (!font_ || texts.empty()) return;
  glEnable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, font_->Texture());
  // One batch serves all texts: the texture is bound beforehand because GL forbids binding between
  // glBegin and glEnd, and DrawText may only issue vertex calls here.
  glBegin(GL_QUADS);
  for (const auto& t : texts) {
    glColor3f(t.colour.x, t.colour.y, t.colour.z);
    font_->DrawText(t.text, static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(scale));
  }
  glEnd();
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
}

std::pair<float, float> GLReportPainter::MeasureText(const std::wstring& text) const {
  float w = 0, h = 0;
  if (font_) font_->MeasureText(text, w, h);
  return {w, h};
}

int GLReportPainter::FontPointSize() const { return font_ ? font_->Font().height : 10; }

std::vector<std::uint8_t> GLReportPainter::PaintPicture(int width, int height, int points, const ReportDrawing& draw) {
  const wxFont font(points > 0 ? points : 10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  const wxImage picture = paint_report_picture(width, height, font, draw);
  if (!picture.IsOk()) return {};
  const unsigned char* data = picture.GetData();
  // The copy outlives the local picture that owns the data; 200 x 100 pixels give 60000 bytes.
  return std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(width) * height * 3);
}

std::uint32_t GLReportPainter::CreateTexture(int width, int height, const std::vector<std::uint8_t>& rgb) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The default minifying filter needs mipmaps, and with level 0 alone the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of 3-byte pixels are not padded
  // A buffer that is too short is not read; the name is still returned, without an image.
  if (rgb.size() >= static_cast<std::size_t>(width) * height * 3)
    glTexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  return texture;
}

void GLReportPainter::DrawTexture(std::uint32_t texture, float x0, float y0, float x1, float y1) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glColor3f(1, 1, 1);
  glBegin(GL_QUADS);
  // Picture rows run from the top down while y points upwards, so the lower edge y0 takes t = 1,
  // the last row.
  glTexCoord2f(0, 1);
  glVertex2f(x0, y0);
  glTexCoord2f(1, 1);
  glVertex2f(x1, y0);
  glTexCoord2f(1, 0);
  glVertex2f(x1, y1);
  glTexCoord2f(0, 0);
  glVertex2f(x0, y1);
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

ReportGLPainter::TextureReleaser GLReportPainter::Releaser() {
  // Nothing is captured, so the function stays usable after the painter is destroyed.
  return [](const std::vector<std::uint32_t>& textures) {
    if (textures.empty()) return;
    std::vector<GLuint> names(textures.begin(), textures.end());
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
  };
}

}  // namespace Ombrelquasite

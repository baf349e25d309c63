// Texts and marks the canvas writes over the drawing in window pixels.
#include <algorithm>
#include <cmath>

#include "app/canvas/gl/gl_canvas.h"
#include "app/canvas/gl/gl_matrices.h"
#include "engine/core/units.h"

namespace Ombrelquasite {

namespace {

// The labels' font: its glyphs are 1.2 times the font's height in pixels,
// its lines 1.5 times apart (the texture fonts are made so).
double label_font_pixels(const ci::rendering::OGLText* font) { return 1.2 * (font ? font->Font().height : 10); }
// Without a font a height of 10 stands in, so lines lie 15 pixels apart and glyphs measure 12.
double label_line_pixels(const ci::rendering::OGLText* font) { return 1.5 * (font ? font->Font().height : 10); }

OverlayColour label_overlay_colour(const float c[4]) { return {c[0], c[1], c[2], c[3]}; }

}  // namespace

// Takes the font's own measure times drawScale, or 0 by 0 without a font. While an overlay with a
// measurer is capturing, both values are replaced below.
void GLCanvas::MeasureScreenText(const std::wstring& text, float& w, float& h) const {
  w = h = 0;
  if (defaultFont) defaultFont->MeasureText(text, w, h);
  const float k = static_cast<float>(drawScale);
  w *= k;
  h *= k;
  // A picture whose labels are printed as text is laid out by the widths
  // they print at.
  if (CapturesOverlay() && vectorOverlay->Measurer()) {
    // Each line break adds one line to the first, so "a\nb" counts 2 and an empty text still
    // counts 1.
    const double lines = 1.0 + static_cast<double>(std::count(text.begin(), text.end(), L'\n'));
    w = static_cast<float>(vectorOverlay->Measurer()(text, label_font_pixels(defaultFont.get()) * drawScale).first);
    h = static_cast<float>(lines * label_line_pixels(defaultFont.get()) * drawScale);
  }
}

// Uses the same measure and box rule as DrawScreenText, so the result matches the height of the
// box drawn there.
double GLCanvas::ScreenTextExtent(const std::wstring& text, int boxHeight) const {
  float w = 0, h = 0;
  MeasureScreenText(text, w, h);
  return label_text_box_height(h, boxHeight, drawScale);
}

// Takes p as the top left corner of the text in window pixels, y downwards. While the overlay
// captures, the label is recorded there and no GL call is made; otherwise box, outline and glyphs
// are drawn in that order. Both paths must keep the same box geometry.
void GLCanvas::DrawScreenText(const float p[2], const float c[4], const std::wstring& text, int boxHeight,
                              const float box[4]) {
  const double H = height, k = drawScale;
  const double x = p[0], y = p[1];
  if (CapturesOverlay()) {
    float w = 0, h = 0;
    MeasureScreenText(text, w, h);
    OverlayText t;
    t.at = OverlayPoint(x, y);
    t.text = text;
    t.colour = label_overlay_colour(c);
    t.fontSize = label_font_pixels(defaultFont.get()) * k;
    t.lineHeight = label_line_pixels(defaultFont.get()) * k;
    if (boxHeight > 0) {
      t.box = true;
      // Only the first component of box is tested for the inverse: white text with box[0] = -1
      // gets an opaque black box.
      t.boxColour = box[0] < 0 ? OverlayColour{1 - c[0], 1 - c[1], 1 - c[2], 1} : label_overlay_colour(box);
      t.boxCorner = OverlayPoint(x - 2, y);
      // Equals x1 - x0 of the GL path: a text 80.6 wide at scale 1 gives 80 + 4 + 2 = 86.
      t.boxWidth = std::trunc(w) + 4 * k + 2;
      t.boxHeight = label_text_box_height(h, boxHeight, k);
    }
    vectorOverlay->AddText(std::move(t));
    return;
  }
  // Text lies over the drawing, and its glyphs lie at the depth of its own
  // box: with the depth test on they would lose against the box.
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  push_window_pixels(width, height, false);
  if (boxHeight > 0) {
    float w = 0, h = 0;
    MeasureScreenText(text, w, h);
    if (box[0] < 0)
      glColor4f(1 - c[0], 1 - c[1], 1 - c[2], 1);
    else
      glColor4f(box[0], box[1], box[2], box[3]);
    const double x0 = x - 2, x1 = x + std::trunc(w) + 4 * k;
    // GL's y runs upwards here, hence the flip: with H = 300, y = 50 and a box 18 high, the quad
    // spans 232 to 250.
    const double y0 = H - (label_text_box_height(h, boxHeight, k) + y), y1 = H - y;
    const double quad[] = {x0, y0, x1, y0, x1, y1, x0, y1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_DOUBLE, 0, quad);
    glDrawArrays(GL_QUADS, 0, 4);
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDrawArrays(GL_QUADS, 0, 4);
    // Polygon mode is context state; left at GL_LINE, the glyph quads below would come out as
    // outlines.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  }
  if (defaultFont && defaultFont->Texture() != 0 && !text.empty()) {
    glColor3f(c[0], c[1], c[2]);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, defaultFont->Texture());
    glBegin(GL_QUADS);
    defaultFont->DrawText(text, static_cast<float>(x), static_cast<float>(H - y), static_cast<float>(k));
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
  }
  pop_window_pixels();
  if (depth) glEnable(GL_DEPTH_TEST);
}

// Takes the points in pairs, each pair a separate segment, and draws them under the matrices
// current at the call. Depth test and stipple are put back as they were found.
void GLCanvas::DrawPreviewLines(const std::vector<point2>* lines, const float c[4]) {
  if (!lines || lines->empty()) return;
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean stipple = glIsEnabled(GL_LINE_STIPPLE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_LINE_STIPPLE);
  glColor4f(c[0], c[1], c[2], c[3]);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_DOUBLE, 0, lines->data());
  // Clearing the lowest bit drops an unpaired last point: 5 points draw 4, as two segments.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines->size() & ~std::size_t(1)));
  if (!stipple) glDisable(GL_LINE_STIPPLE);
  if (depth) glEnable(GL_DEPTH_TEST);
}

void GLCanvas::FormatLength(double metres, std::wstring& out) const {
  out = ci::format_length(metres, unitsManager.get(), smallLengthUnitLabel, numberFormat);
}

}  // namespace Ombrelquasite

// Text labels of the curve editor canvases, drawn at window pixels with the
// canvas's texture font: (x, y) is the label's top-left corner, y counted
// downwards from the top of the client area as the toolkit counts it. The
// caller has set a projection in window pixels (y up), the blending it wants
// and the colour; the label is drawn with 2-D texturing in the font's
// texture. An empty text draws nothing.
//
// `Font` is the canvas's texture font: anything with Texture() and
// DrawText(text, x, y, scale) that issues quads below the point (x, y) of a
// y-up system, as the program's OpenGL fonts do.
#pragma once

#include <epoxy/gl.h>

#include <string_view>

namespace VexalmorinthapelWidgets {

// The y of a y-up pixel system that window row `y` of a client area
// `clientHeight` pixels high stands at.
inline float axis_label_baseline(int clientHeight, int y) { return static_cast<float>(clientHeight - y); }

template <class Font>
void DrawAxisLabel(const Font& font, int clientHeight, int x, int y, std::wstring_view text) {
  glBindTexture(GL_TEXTURE_2D, font.Texture());
  glBegin(GL_QUADS);
  font.DrawText(text, static_cast<float>(x), axis_label_baseline(clientHeight, y), 1.0f);
  glEnd();
}

}  // namespace VexalmorinthapelWidgets

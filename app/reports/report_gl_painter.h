// What report tags draw with when labels show them on the canvas: the
// plots' GL sink (lines, strips, points, texture-font texts) plus the
// label font's size, report pictures painted into RGB rows, and textures
// made from them. The canvas implements it with its context current
// (gl/gl_report_painter.h); tests record the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/reports/report_writer.h"
#include "widgets/plots/plot_gl.h"

namespace Ombrelquasite {

class ReportGLPainter : public VexalmorinthapelWidgets::PlotGLSink {
 public:
  using TextureReleaser = std::function<void(const std::vector<std::uint32_t>& textures)>;

  // The point size the label font's header records.
  virtual int FontPointSize() const = 0;
  // A report picture (white, the drawing in a font of `points`, framed) as
  // rows of RGB bytes, the top row first.
  virtual std::vector<std::uint8_t> PaintPicture(int width, int height, int points, const ReportDrawing& draw) = 0;
  // A texture of such rows (nearest filtering, repeated).
  virtual std::uint32_t CreateTexture(int width, int height, const std::vector<std::uint8_t>& rgb) = 0;
  // The texture on the quad from (x0, y0) to (x1, y1), y upwards, the
  // picture's top row at y1.
  virtual void DrawTexture(std::uint32_t texture, float x0, float y0, float x1, float y1) = 0;
  // Deletes textures later; callers make the canvas's context current first.
  virtual TextureReleaser Releaser() = 0;
};

}  // namespace Ombrelquasite

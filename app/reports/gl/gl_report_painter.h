// The report tags' painter on the canvas: fixed-function GL in the current
// context (y upwards, pixels), texts in a texture font, report pictures
// painted by the toolkit and uploaded as textures. The font is shared with
// the canvas; every call needs the canvas's context current.
#pragma once

#include <memory>

#include "app/canvas/gl/ogl_text.h"
#include "app/reports/report_gl_painter.h"

namespace Ombrelquasite {

class GLReportPainter : public ReportGLPainter {
 public:
  explicit GLReportPainter(std::shared_ptr<const ci::rendering::OGLText> font);

  void Lines(const std::vector<VexalmorinthapelWidgets::PixelPoint>& vertices,
             const std::vector<VexalmorinthapelWidgets::GLColour>& colours, float width) override;
  void LineStrip(const std::vector<VexalmorinthapelWidgets::PixelPoint>& points,
                 const VexalmorinthapelWidgets::GLColour& colour) override;
  void Points(const std::vector<VexalmorinthapelWidgets::PixelPoint>& points,
              const std::vector<VexalmorinthapelWidgets::GLColour>& colours, float size) override;
  void Texts(const std::vector<VexalmorinthapelWidgets::PlotGLText>& texts, double scale) override;
  std::pair<float, float> MeasureText(const std::wstring& text) const override;

  int FontPointSize() const override;
  std::vector<std::uint8_t> PaintPicture(int width, int height, int points, const ReportDrawing& draw) override;
  std::uint32_t CreateTexture(int width, int height, const std::vector<std::uint8_t>& rgb) override;
  void DrawTexture(std::uint32_t texture, float x0, float y0, float x1, float y1) override;
  TextureReleaser Releaser() override;

 private:
  std::shared_ptr<const ci::rendering::OGLText> font_;
};

}  // namespace Ombrelquasite

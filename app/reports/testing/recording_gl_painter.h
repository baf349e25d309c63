// A GL painter for the tag tests: records lines, strips, points, texts,
// pictures painted, textures made, drawn and released; texts measure 7
// pixels a character and 10 a line; textures are numbered from 1.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/reports/report_gl_painter.h"
#include "widgets/plots/recording_draw_sink.h"

namespace report_test {

struct RecordingGLPainter : Ombrelquasite::ReportGLPainter {
  struct Quad {
    std::uint32_t texture;
    float x0, y0, x1, y1;
  };
  std::vector<std::string> calls;
  std::vector<VexalmorinthapelWidgets::PlotGLText> texts;
  // One entry for each Texts call, while texts runs the calls together, so the two lists need not
  // have the same length.
  std::vector<double> textScales;
  std::vector<int> paintedFonts;
  std::vector<VexalmorinthapelWidgets::RecordingDrawSink> pictures;
  std::vector<std::uint32_t> made;
  std::vector<Quad> quads;
  // Shared with the releasers handed out, which may outlive the painter.
  std::shared_ptr<std::vector<std::uint32_t>> released = std::make_shared<std::vector<std::uint32_t>>();
  // Read when a releaser runs, not when it is handed out, so a test may change it in between.
  std::shared_ptr<bool> contextCurrent = std::make_shared<bool>(true);
  std::shared_ptr<int> releasedWithoutContext = std::make_shared<int>(0);
  int fontPoints = 12;

  void Lines(const std::vector<VexalmorinthapelWidgets::PixelPoint>&, const std::vector<VexalmorinthapelWidgets::GLColour>&,
             float) override {
    calls.push_back("lines");
  }
  void LineStrip(const std::vector<VexalmorinthapelWidgets::PixelPoint>&, const VexalmorinthapelWidgets::GLColour&) override {
    calls.push_back("strip");
  }
  void Points(const std::vector<VexalmorinthapelWidgets::PixelPoint>&, const std::vector<VexalmorinthapelWidgets::GLColour>&,
              float) override {
    calls.push_back("points");
  }
  void Texts(const std::vector<VexalmorinthapelWidgets::PlotGLText>& t, double scale) override {
    texts.insert(texts.end(), t.begin(), t.end());
    textScales.push_back(scale);
  }
  std::pair<float, float> MeasureText(const std::wstring& text) const override {
    return {7.0f * static_cast<float>(text.size()), 10.0f};
  }
  int FontPointSize() const override { return fontPoints; }
  std::vector<std::uint8_t> PaintPicture(int width, int height, int points,
                                         const Ombrelquasite::ReportDrawing& draw) override {
    paintedFonts.push_back(points);
    // The recorder enters the list before draw runs, so the callback draws into the kept entry.
    // That reference holds only while draw adds no other picture to this painter.
    pictures.emplace_back(points);
    draw(pictures.back(), {0, 0, width, height});
    // The cast comes first so that the product of width, height and 3 is worked out in size_t and
    // not in int.
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 255);
  }
  std::uint32_t CreateTexture(int, int, const std::vector<std::uint8_t>&) override {
    // The number is the count made before plus one, so the third texture is 3; released numbers
    // are not used again.
    made.push_back(static_cast<std::uint32_t>(made.size() + 1));
    return made.back();
  }
  void DrawTexture(std::uint32_t texture, float x0, float y0, float x1, float y1) override {
    quads.push_back({texture, x0, y0, x1, y1});
  }
  TextureReleaser Releaser() override {
    // Holds the three shared pointers and not this. A call without a context counts once, however
    // many textures it passes, and its textures are still listed as released.
    return [released = released, current = contextCurrent, without = releasedWithoutContext](
               const std::vector<std::uint32_t>& textures) {
      if (!*current) ++*without;
      released->insert(released->end(), textures.begin(), textures.end());
    };
  }
};

}  // namespace report_test

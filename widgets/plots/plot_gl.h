// A plot drawn for labels on the canvas, y upwards, in the pixels of the
// client rectangle: the same layout as the window renderer, emitted as line
// arrays, strips, points and one batch of texture-font texts to a GL sink
// (the canvas implements it with its context current), with a cursor line
// and the values under it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/units.h"
#include "widgets/plots/plot_layout.h"

namespace VexalmorinthapelWidgets {

using GLColour = ci::math::vec4<float>;

struct PlotGLText {
  std::wstring text;
  int x = 0, y = 0;
  GLColour colour;
};

class PlotGLSink {
 public:
  virtual ~PlotGLSink() = default;
  // Segments between vertex pairs, one colour per vertex.
  virtual void Lines(const std::vector<PixelPoint>& vertices, const std::vector<GLColour>& colours, float width) = 0;
  virtual void LineStrip(const std::vector<PixelPoint>& points, const GLColour& colour) = 0;
  virtual void Points(const std::vector<PixelPoint>& points, const std::vector<GLColour>& colours, float size) = 0;
  // One batch of texts drawn at `scale` (the font's size factor).
  virtual void Texts(const std::vector<PlotGLText>& texts, double scale) = 0;
  // The font's extent of a text at scale 1.
  virtual std::pair<float, float> MeasureText(const std::wstring& text) const = 0;
};

// Draws the plot into `client` at `scale`, the cursor at data abscissa
// `cursor`. A computed layout is reused at scale 1; an empty one handed at
// scale 1 is filled, so the next draw reuses it. Other scales lay out
// afresh.
void draw_plot_gl(PlotGLSink& sink, const DrawRect& client, const PlotDescriptorGUIControlInput& input,
                  const ci::UnitsManager* units, double cursor, PlotDescriptorGUIControlPrecomputation* layout,
                  double scale);

}  // namespace VexalmorinthapelWidgets

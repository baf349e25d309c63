// What a label needs from the rest of the program, as small interfaces so
// that labels lay out, hit-test, sample and draw without a window: text
// measuring per font, the report tags that texts refer to, the result that
// sample labels probe, and the draw list that the canvas replays in GL.
//
// Labels hold fonts and the tag source by shared pointer (the canvas and the
// main frame own them) and the sample source by weak pointer (the result
// view owns it).
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/core/math/vec.h"

namespace Ombrelquasite {

using label_vec2 = ci::math::vec2<float>;
using label_vec3 = ci::math::vec3<float>;
using label_color = ci::math::vec4<float>;

// One font of the canvas: the size in pixels of a text at scale 1.
class LabelFont {
 public:
  virtual ~LabelFont() = default;
  virtual label_vec2 MeasureText(const std::wstring& text) const = 0;
};
using LabelFontPtr = boost::shared_ptr<const LabelFont>;
// Entry 0 "regular", 1 "large", 2 "medium".
using LabelFonts = std::vector<LabelFontPtr>;

// The report tags that label texts name between angle brackets.
class LabelTagSource {
 public:
  virtual ~LabelTagSource() = default;
  // For a text tag: true and its text, or "-" when it gives nothing. False
  // for a name the catalogue lacks and for tags that are no text tags.
  virtual bool FindTextTag(const std::wstring& name, std::wstring& textOrDash) const = 0;
  // The text of any tag by name (used by the visibility condition).
  virtual bool GetTagText(const std::wstring& name, std::wstring& text) const = 0;
  // The size of the picture a drawable tag makes at scale 1, pixels.
  virtual bool GetTagDrawSize(const std::wstring& name, int& width, int& height) const = 0;
};
using LabelTagSourcePtr = boost::shared_ptr<const LabelTagSource>;

// The displayed simulation result, probed by sample labels at world (x, y).
class LabelSampleSource {
 public:
  virtual ~LabelSampleSource() = default;
  // The value at the point formatted with `decimals` ("value unit"), and the
  // value itself in stored units.
  virtual double FormatSampleTemperature(double x, double y, int decimals, std::wstring& text) = 0;
  virtual double FormatSampleFlux(double x, double y, int decimals, std::wstring& text) = 0;
  // The material name of the area under the point; false outside every area.
  virtual bool GetMaterialAt(double x, double y, std::wstring& name) = 0;
  // The height mapping of the temperature (resp. flux) surface of the 3-D
  // view: z = height * ((value - minimum) * factor).
  struct HeightMapping {
    double minimum = 0, factor = 0, height = 0;
  };
  virtual HeightMapping UpdateTemperatureRendering() = 0;
  virtual HeightMapping UpdateFluxFieldRendering() = 0;
};

// One drawing step of a label, in viewport pixels from the bottom left.
struct LabelDrawCommand {
  enum Kind {
    kFilledQuad,   // points: four corners
    kOutline,      // points: closed polygon
    kLineStrip,    // points: the strip
    kPoints,       // points: markers of pointSize
    kText,         // text at points[0] (top left of the text), font, scale
    kTagImage,     // the tag `text` drawn at points[0], font, scale
  };
  Kind kind = kOutline;
  std::vector<label_vec2> points;
  label_color color{0, 0, 0, 1};
  float lineWidth = 1;
  bool stipple = false;
  float pointSize = 1;
  std::wstring text;
  int font = 0;
  double scale = 1;
};

// What one paint of the labels produced, in drawing order.
struct LabelDrawList {
  std::vector<LabelDrawCommand> commands;
};

}  // namespace Ombrelquasite

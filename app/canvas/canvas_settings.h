// What one frame of the drawing canvas reads from the application settings:
// the five drawing colours and the grid and axis colours ("color"), the two
// line widths ("width"), grid size and visibility ("grid_and_axis") and the
// font language ("localization", a folder name: anything but a plain
// language code is refused). Read once per frame into a plain record. A
// missing group, a missing key or a value of another type takes the
// program's own default for that entry, so a settings map from an older or
// damaged file never leaves the canvas without a colour.
#pragma once

#include <string>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

struct CanvasSettings {
  using colour = ci::math::vec4<float>;
  colour background{0.7f, 0.7f, 0.7f, 1.0f};
  colour grid{0.0f, 0.0f, 0.0f, 1.0f};
  colour axis{0.0f, 0.0f, 0.0f, 1.0f};
  colour inactiveGrid{0.4f, 0.4f, 0.4f, 1.0f};
  colour constructionLines{0.9f, 0.1f, 0.0f, 1.0f};
  colour residualLines{0.6f, 0.2f, 0.1f, 1.0f};
  colour elements{0.0f, 0.55f, 0.0f, 1.0f};
  float constructionLineWidth = 1.0f;
  float residualLineWidth = 1.0f;
  double gridSize = 0.001;
  bool gridVisible = true;
  bool axisVisible = true;
  std::string language = "en_US";
};

// Whether a language setting may name a font folder: letters and '_' only,
// 1 to 16 of them, so that a settings file never steers the font path out of
// the program's "Fonts" folder.
bool is_language_code(const std::string& text);

// The settings of a frame; the defaults of the program's settings for
// everything `settings` (which may be null) does not hold in the right type.
CanvasSettings read_canvas_settings(const ci::ParameterMap* settings);

// The colour of marks drawn over the background (zoom rectangle, hover
// marker, ruler): its inverse, or black when every component of the
// background lies strictly within 0.1 (single precision) of mid grey, where
// the inverse would not show.
ci::math::vec4<float> contrast_colour(const ci::math::vec4<float>& background);

// The drawing surface the canvas asks for: double buffered (flags bit 0),
// multisampled (bit 1) unless the "gui" setting "fsaa" is "none" or
// missing, 16 depth bits, and 2, 8 or 16 samples for "low", "medium" and
// "high" (4 for anything else).
struct GLVisualChoice {
  int flags = 1;
  int depthBits = 16;
  int samples = 4;
};
GLVisualChoice gl_visual_choice(const ci::ParameterMap* settings);

}  // namespace Ombrelquasite

#include "app/canvas/canvas_settings.h"

#include <gtest/gtest.h>

#include "app/startup/settings.h"

namespace Ombrelquasite {
namespace {

using colour = ci::math::vec4<float>;

// A settings map without its groups, with keys missing or of the wrong type,
// gives the program's defaults instead of an access to nothing.
TEST(CanvasSettings, MissingGroupsAndKeysTakeTheDefaults) {
  const CanvasSettings none = read_canvas_settings(nullptr);
  const Settings fresh;
  const CanvasSettings full = read_canvas_settings(&fresh.parameters);
  EXPECT_EQ(none.background, full.background);
  EXPECT_EQ(none.constructionLines, full.constructionLines);
  EXPECT_EQ(none.gridSize, full.gridSize);
  EXPECT_TRUE(none.gridVisible);

  ci::ParameterMap partial;
  ci::ParameterMap colours;
  colours["background"] = colour(0.1f, 0.2f, 0.3f, 1.f);
  colours["elements"] = ci::math::vec4<double>(1, 1, 1, 1);  // not a float colour: ignored
  partial["color"] = colours;
  partial["localization"] = std::string("not a map");
  const CanvasSettings s = read_canvas_settings(&partial);
  EXPECT_EQ(s.background, colour(0.1f, 0.2f, 0.3f, 1.f));
  EXPECT_EQ(s.elements, full.elements);
  EXPECT_EQ(s.residualLines, full.residualLines);
  EXPECT_EQ(s.constructionLineWidth, 1.0f);
  EXPECT_EQ(s.language, "en_US");

  // A grid group without its keys reads them as 0 and off.
  ci::ParameterMap grid;
  grid["grid_and_axis"] = ci::ParameterMap{};
  const CanvasSettings g = read_canvas_settings(&grid);
  EXPECT_EQ(g.gridSize, 0.0);
  EXPECT_FALSE(g.gridVisible);
  EXPECT_FALSE(g.axisVisible);
}

// The language names a font folder: anything that could leave the program's
// "Fonts" folder is refused.
TEST(CanvasSettings, LanguageMustBeAPlainCode) {
  struct Case {
    std::string value;
    std::string expected;
  };
  const Case cases[] = {{"it_IT", "it_IT"}, {"../../etc", "en_US"}, {"", "en_US"}, {"en/US", "en_US"},
                        {std::string(17, 'a'), "en_US"}};
  for (const Case& c : cases) {
    ci::ParameterMap settings, localization;
    localization["language"] = c.value;
    settings["localization"] = localization;
    EXPECT_EQ(read_canvas_settings(&settings).language, c.expected) << c.value;
  }
}

// Marks over the background: the inverse colour, black on mid grey (strictly
// within the single-precision 0.1 of 0.5 on all three components).
TEST(CanvasSettings, ContrastColour) {
  EXPECT_EQ(contrast_colour({0.f, 0.25f, 1.f, 1.f}), colour(1.f, 0.75f, 0.f, 1.f));
  EXPECT_EQ(contrast_colour({0.5f, 0.45f, 0.55f, 1.f}), colour(0.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(contrast_colour({0.5f, 0.5f, 0.7f, 1.f}), colour(0.5f, 0.5f, 1.f - 0.7f, 1.f));
  EXPECT_EQ(contrast_colour({0.7f, 0.7f, 0.7f, 1.f}), colour(1.f - 0.7f, 1.f - 0.7f, 1.f - 0.7f, 1.f));
}

// The drawing surface follows the anti-aliasing setting.
TEST(CanvasSettings, VisualChoice) {
  struct Case {
    const char* fsaa;  // null: no "gui" group
    int flags, samples;
  };
  const Case cases[] = {{nullptr, 1, 4}, {"none", 1, 4}, {"low", 3, 2}, {"medium", 3, 8}, {"high", 3, 16}, {"odd", 3, 4}};
  for (const Case& c : cases) {
    ci::ParameterMap settings, gui;
    if (c.fsaa) {
      gui["fsaa"] = std::string(c.fsaa);
      settings["gui"] = gui;
    }
    const GLVisualChoice v = gl_visual_choice(&settings);
    EXPECT_EQ(v.flags, c.flags) << (c.fsaa ? c.fsaa : "none given");
    EXPECT_EQ(v.samples, c.samples) << (c.fsaa ? c.fsaa : "none given");
    EXPECT_EQ(v.depthBits, 16);
  }
  EXPECT_EQ(gl_visual_choice(nullptr).flags, 1);
}

}  // namespace
}  // namespace Ombrelquasite

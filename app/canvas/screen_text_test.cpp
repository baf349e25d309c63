// Label placement within one frame and the wording of legend values in the
// user's units.
#include "app/canvas/screen_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/canvas/result_legend.h"
#include "engine/core/translate.h"
#include "engine/core/units.h"

namespace Ombrelquasite {
namespace {

// Refusals outside the viewport, overlaps with earlier labels, and the
// long-standing quirks: only placed x within (x - w, x + w] are compared,
// and under each only the first y not less than y - 14.
TEST(ScreenText, TryPlaceLabel) {
  struct Case {
    const char* what;
    double x, y, w;
    bool placed;
  };
  const Case alone[] = {
      {"inside", 10, 10, 40, true},         {"right of the window", 800, 10, 40, false},
      {"below the window", 10, 600, 40, false}, {"left of the window", -40, 10, 40, false},
      {"above the window", 10, -15, 40, false}, {"partly left", -39, -14, 40, true},
      {"NaN position", std::nan(""), 10, 40, false}, {"infinite width", 10, 10, 1.0 / 0.0, false},
  };
  for (const Case& c : alone) {
    PlacedLabelMap placed;
    EXPECT_EQ(try_place_label(c.x, c.y, c.w, placed, 800, 600), c.placed) << c.what;
    EXPECT_EQ(placed.size(), c.placed ? 1u : 0u) << c.what;
  }

  PlacedLabelMap placed;
  ASSERT_TRUE(try_place_label(100, 100, 50.7, placed, 800, 600));
  EXPECT_EQ(placed[100][100], 50);
  const Case after[] = {
      {"nearly the same anchor", 101, 102, 30, false},
      {"just below", 100, 110, 30, true},
      {"just above", 100, 85, 30, true},
      {"right beside", 150, 100, 30, true},
      // The earlier label reaches past 60 + 40 but starts at x - w: not compared.
      {"left neighbour not compared", 140, 100, 40, true},
  };
  for (const Case& c : after) {
    PlacedLabelMap copy = placed;
    EXPECT_EQ(try_place_label(c.x, c.y, c.w, copy, 800, 600), c.placed) << c.what;
  }

  // Labels at (x', y - 12) and (x', y + 5): the first does not overlap and
  // hides the second, so a candidate at (x', y) is accepted.
  PlacedLabelMap stack;
  ASSERT_TRUE(try_place_label(300, 188, 40, stack, 800, 600));
  ASSERT_TRUE(try_place_label(300, 205, 40, stack, 800, 600));
  EXPECT_TRUE(try_place_label(300, 200, 40, stack, 800, 600));
  // Without the upper label the lower one is compared and refuses it.
  PlacedLabelMap lower;
  ASSERT_TRUE(try_place_label(300, 205, 40, lower, 800, 600));
  EXPECT_FALSE(try_place_label(300, 200, 40, lower, 800, 600));

  // A picture super-sampled twice draws its labels twice as high: 15 pixels
  // below another they overlap there (they did in the reports' isotherm
  // pictures), 21 below they do not; on the screen 15 are enough.
  PlacedLabelMap sampled;
  ASSERT_TRUE(try_place_label(300, 200, 40, sampled, 1600, 1200, 2.0));
  EXPECT_FALSE(try_place_label(300, 215, 40, sampled, 1600, 1200, 2.0));
  EXPECT_TRUE(try_place_label(300, 221, 40, sampled, 1600, 1200, 2.0));
  PlacedLabelMap screen;
  ASSERT_TRUE(try_place_label(300, 200, 40, screen, 800, 600));
  EXPECT_TRUE(try_place_label(300, 215, 40, screen, 800, 600));
}

// Legend texts: temperatures with two decimals, heat flux with three, the
// unit looked up by its untranslated key (a translated key used to miss the
// table) and only the label translated; other modes have no legend.
TEST(ResultLegend, Texts) {
  ci::UnitsManager si, us;
  si.SetSystem(L"SI");
  us.SetSystem(L"US");
  struct Case {
    int mode;
    const ci::UnitsManager* units;
    double lo, hi;
    int bar;
    const wchar_t* min;
    const wchar_t* max;
  };
  const Case cases[] = {
      {4, &si, 12.3456, 20, 0, L"12.35 \u00B0C", L"20.00 \u00B0C"},
      {5, nullptr, -3.004, 0, 0, L"-3.00 \u00B0C", L"0.00 \u00B0C"},
      {6, &si, 0.5, 40, 1, L"0.500 W/m\u00B2", L"40.000 W/m\u00B2"},
      {4, &us, 12.3456, 20, 0, L"54.22 \u00B0F", L"68.00 \u00B0F"},
      {6, &us, 0.5, 40, 1, L"0.159 Btu/(h*ft\u00B2)", L"12.688 Btu/(h*ft\u00B2)"},
  };
  for (const Case& c : cases) {
    const auto t = result_legend_texts(c.mode, c.lo, c.hi, c.units);
    ASSERT_TRUE(t.has_value()) << c.mode;
    EXPECT_EQ(t->colourBar, c.bar);
    EXPECT_EQ(t->minimum, c.min);
    EXPECT_EQ(t->maximum, c.max);
  }
  for (int mode : {0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, -1, 14}) {
    EXPECT_FALSE(result_legend_texts(mode, 0, 1, &si).has_value()) << mode;
  }

  // A translator that would change the key: the value is still converted by
  // the key's row, and the label shown is the translated label.
  ci::set_translator([](const char* text) {
    const std::string s = text;
    if (s == "\xC2\xB0" "F") return std::wstring(L"Fahrenheit");
    if (s == "\xC2\xB0" "C") return std::wstring(L"gradi C");
    return std::wstring(s.begin(), s.end());
  });
  const auto t = result_legend_texts(4, 10, 20, &us);
  ci::set_translator(nullptr);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->minimum, L"50.00 Fahrenheit");

  EXPECT_TRUE(has_current_simulation(0, 1));
  EXPECT_FALSE(has_current_simulation(-1, 1));
  EXPECT_FALSE(has_current_simulation(1, 1));
}

}  // namespace
}  // namespace Ombrelquasite

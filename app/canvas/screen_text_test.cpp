// Label placement within one frame and the wording of legend values in the
// user's units.
#include "app/canvas/screen_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/canvas/result_legend.h"
#include "engine/core/translate.h"
#include "engine/core/units.h"

namespace Ombrelquasite {
namespace {

// Refusals outside the viewport and next to or over earlier labels: every
// earlier label is compared, however wide (a wide one on the left used to
// be passed over, and under one x only the first y was looked at, so that
// labels of the reports' isotherm pictures ran into each other).
TEST(ScreenText, TryPlaceLabel) {
  struct Case {
    const char* what;
    double x, y, w;
    bool placed;
  };
  const Case alone[] = {
      {"inside", 10, 10, 40, true},         {"right of the window", 800, 10, 40, false},
      {"below the window", 10, 600, 40, false}, {"left of the window", -40, 10, 40, false},
      {"above the window", 10, -10, 40, false}, {"partly left and above", -39, -9, 40, true},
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
      {"one line below", 100, 110, 30, true},
      {"one line above", 100, 90, 30, true},
      {"overlapping the line below", 100, 109, 30, false},
      {"touching on the right", 150, 100, 30, false},
      {"3 pixels right", 153, 100, 30, true},
      {"touching on the left", 70, 105, 30, false},
      {"3 pixels left", 67, 105, 30, true},
      // Starts right of x - w but the earlier label reaches over it.
      {"inside a wider label", 140, 100, 5, false},
  };
  for (const Case& c : after) {
    PlacedLabelMap copy = placed;
    EXPECT_EQ(try_place_label(c.x, c.y, c.w, copy, 800, 600), c.placed) << c.what;
  }

  // Labels at (x', y - 12) and (x', y + 5): the second overlaps a candidate
  // at (x', y), and the first no longer hides it.
  PlacedLabelMap stack;
  ASSERT_TRUE(try_place_label(300, 188, 40, stack, 800, 600));
  ASSERT_TRUE(try_place_label(300, 205, 40, stack, 800, 600));
  EXPECT_FALSE(try_place_label(300, 200, 40, stack, 800, 600));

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

  // A label of two lines (a measuring box's "Frame" over "bf: ...") keeps
  // both lines clear: one line 15 pixels below its anchor meets its second
  // line, and it is refused over another's second line.
  PlacedLabelMap twoLines;
  ASSERT_TRUE(try_place_label(300, 200, 40, twoLines, 800, 600, 1.0, 19.0));
  EXPECT_FALSE(try_place_label(300, 215, 40, twoLines, 800, 600));
  EXPECT_TRUE(try_place_label(300, 221, 40, twoLines, 800, 600));
  EXPECT_FALSE(try_place_label(300, 190, 40, twoLines, 800, 600, 1.0, 19.0)) << "its second line on the first";
}

// Labels that must be read (a measuring box's, a section element's, an
// area's number) go beside a label already there instead of over it or
// nowhere: "Frame\nDepth" landed on "Frame\nbf" and "Insulation Panel\ndp"
// on a section line's name in the reports' temperature pictures. The
// nearest free place wins, below before above, then beside; a place that
// would cut the label at the window's edge is passed over.
TEST(ScreenText, PlaceLabelNear) {
  struct Case {
    const char* what;
    std::vector<std::array<double, 4>> before;  // x, y, width, height placed first
    double x, y, w, h;
    bool placed;
    double atX, atY;
  };
  const Case cases[] = {
      {"a free place", {}, 100, 100, 60, 30, true, 100, 100},
      {"taken: one label height down", {{100, 100, 60, 30}}, 105, 105, 60, 30, true, 105, 135},
      {"below taken too: up", {{100, 100, 60, 30}, {100, 130, 60, 30}}, 100, 100, 60, 30, true, 100, 70},
      // Its steps are its own height: one down would meet the second line.
      {"a one-line label on a two-line one", {{100, 100, 60, 20}}, 100, 100, 60, 10, true, 100, 90},
      {"at the bottom edge: up rather than cut", {}, 100, 585, 60, 30, true, 100, 555},
      {"at the right edge: moved left inside", {}, 780, 100, 60, 10, true, 780, 100},
      {"nothing free within reach", {}, 100, 100, 60, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlacedLabelMap placed;
    for (const auto& b : c.before) ASSERT_TRUE(try_place_label(b[0], b[1], b[2], placed, 800, 600, 1.0, b[3]));
    if (std::string(c.what) == "nothing free within reach") {
      // A column of labels above and below, and beside, filled up.
      for (int dx : {-1, 0, 1})
        for (int row = -3; row <= 3; ++row) try_place_label(100 + dx * 63.0, 100 + row * 10.0, 60, placed, 800, 600);
    }
    const auto at = place_label_near(c.x, c.y, c.w, placed, 800, 600, 1.0, c.h);
    ASSERT_EQ(at.has_value(), c.placed);
    if (!at) continue;
    if (std::string(c.what) == "at the right edge: moved left inside") {
      EXPECT_LE(at->x + c.w, 800);
      EXPECT_EQ(at->y, c.y);
      continue;
    }
    EXPECT_EQ(at->x, c.atX);
    EXPECT_EQ(at->y, c.atY);
  }

  // In a picture super-sampled 4.5 times (a printed report's) the steps
  // grow with the labels: two two-line box labels 20 pixels apart end up
  // one label height apart.
  PlacedLabelMap print;
  const double k = 4.5, h = label_text_box_height(2 * 15 * k, 18, k);
  ASSERT_TRUE(place_label_near(1000, 1000, 400, print, 3000, 2000, k, h));
  const auto second = place_label_near(1000, 1020, 400, print, 3000, 2000, k, h);
  ASSERT_TRUE(second.has_value());
  EXPECT_GE(second->y - 1000, h);
}

// The box behind a label holds all its lines: one line of 15 pixels sits
// in the 18-pixel box, two lines of 30 in 33 (the box stayed 18 high and
// the second line ran out of it); without a box the lines are the height.
TEST(ScreenText, LabelBoxHeight) {
  EXPECT_EQ(label_text_box_height(15, 18, 1.0), 18);
  EXPECT_EQ(label_text_box_height(30, 18, 1.0), 33);
  EXPECT_EQ(label_text_box_height(60, 18, 2.0), 66);
  EXPECT_EQ(label_text_box_height(30, 0, 2.0), 30);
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

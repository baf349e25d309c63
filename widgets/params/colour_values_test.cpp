/*
 * Checks the byte conversions on exact values and the black-body colours against reference values
 * with a tolerance. The locus is tested twice, as chromaticity and as final bytes, so a failure in
 * the bytes alone points to the steps after the chromaticity.
 */
#include "widgets/params/colour_values.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace VexalmorinthapelWidgets {
namespace {

TEST(ColourValues, SwatchBytesRoundHalvesUpAndReadOnlyTruncates) {
  struct Case {
    ci::math::vec4<float> colour;
    ColourBytes shown;
    ColourBytes reverted;
  };
  // 0.25 x 255 is 63.75, which rounds to 64 and is cut to 63. The differing alphas must leave no
  // trace in the bytes.
  const Case cases[] = {
      {{1.0f, 0.5f, 0.25f, 0.8f}, {255, 128, 64}, {255, 127, 63}},
      {{0.5f, 0.5f, 0.5f, 1.0f}, {128, 128, 128}, {127, 127, 127}},
      {{0.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0}, {0, 0, 0}},
      {{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f}, {10, 20, 30}, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_to_bytes(c.colour), c.shown) << c.colour.x << ' ' << c.colour.y;
    EXPECT_EQ(colour_to_bytes_truncated(c.colour), c.reverted) << c.colour.x << ' ' << c.colour.y;
  }
}

TEST(ColourValues, APickStoresItsBytesWithFullAlpha) {
  const ci::math::vec4<float> v = picked_colour({10, 20, 30});
  EXPECT_FLOAT_EQ(v.x, 10 / 255.0f);
  EXPECT_FLOAT_EQ(v.y, 20 / 255.0f);
  EXPECT_FLOAT_EQ(v.z, 30 / 255.0f);
  EXPECT_EQ(v.w, 1.0f);
  // Bytes survive the way through floats and back, so a pick is shown as it was made.
  EXPECT_EQ(colour_to_bytes(v), (ColourBytes{10, 20, 30}));
}

// Within one step per channel of the expected bytes.
void ExpectNear(const ColourBytes& got, const ColourBytes& want, float t) {
  for (int i = 0; i < 3; ++i)
    EXPECT_LE(std::abs(int(got[i]) - int(want[i])), 1) << "T " << t << " channel " << i;
}

TEST(ColourValues, BlackbodyColoursAlongTheLocus) {
  struct Case {
    float t;
    ColourBytes about;
  };
  // Blue falls with the temperature: 255, 69, 0. At 1667 K the matrix gives a slightly negative
  // blue, which the clamp lifts to 0.
  for (const Case c : {Case{6500, {255, 251, 255}}, Case{3000, {255, 216, 69}},
                       Case{1667, {255, 133, 0}}}) {
    ExpectNear(blackbody_bytes(c.t), c.about, c.t);
  }
  // Outside the approximation's range the nearest bound's colour is shown.
  EXPECT_EQ(blackbody_bytes(1000), blackbody_bytes(1667));
  EXPECT_EQ(blackbody_bytes(30000), blackbody_bytes(25000));
  // The two comparisons above would also hold for a constant colour; this one rules that out.
  EXPECT_NE(blackbody_bytes(25000), blackbody_bytes(6500));
}

TEST(ColourValues, ChromaticityMatchesThePlanckianLocus) {
  // Standard chromaticities of the locus (CIE 1931): about 6500 K (D65-like
  // white of the locus) and 2856 K (illuminant A).
  struct Case {
    float t, x, y;
  };
  for (const Case c : {Case{6500, 0.3135f, 0.3237f}, Case{2856, 0.4476f, 0.4074f}}) {
    const ci::math::vec2<float> xy = blackbody_chromaticity(c.t);
    // The margin leaves room for the cubic fit, which only approximates the locus.
    EXPECT_NEAR(xy.x, c.x, 2e-3) << c.t;
    EXPECT_NEAR(xy.y, c.y, 2e-3) << c.t;
  }
}

TEST(ColourValues, XyzToRgbClampsOnlyWhenAsked) {
  // Equal-energy white X = Y = Z = 1 is about (1.205, 0.948, 0.909) in linear sRGB.
  const ci::math::vec3<float> raw = xyz_to_rgb(1, 1, 1, false);
  // With all inputs 1 a channel is the sum of its matrix row: 3.24156 - 1.53767 - 0.4987 =
  // 1.20519.
  EXPECT_NEAR(raw.x, 1.20519f, 1e-4);
  EXPECT_NEAR(raw.y, 0.94824f, 1e-4);
  EXPECT_NEAR(raw.z, 0.90852f, 1e-4);
  const ci::math::vec3<float> clamped = xyz_to_rgb(1, 1, 1, true);
  EXPECT_EQ(clamped.x, 1.0f);
  // Only red exceeds 1 here, so green must come through unchanged.
  EXPECT_FLOAT_EQ(clamped.y, raw.y);
  // Y alone gives a blue of -0.20396, which tests the lower bound.
  EXPECT_EQ(xyz_to_rgb(0, 1, 0, true).z, 0.0f);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets

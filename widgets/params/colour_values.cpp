/*
 * Turns colours and black-body temperatures into bytes for a swatch, and picked bytes back into a
 * colour. A temperature takes the longest path: it is clamped, gives x and then y of the locus,
 * becomes XYZ at Y = 1, goes through a matrix to linear RGB and is rounded to bytes. The functions
 * keep no state.
 */
#include "widgets/params/colour_values.h"

#include <algorithm>
#include <cmath>

#include "widgets/plots/plot_layout.h"

namespace VexalmorinthapelWidgets {

namespace {

unsigned char truncated_byte(float c) {
  // 0.5 gives 127.5 and is cut to 127. The mask keeps the low eight bits, so a channel above 1
  // wraps: 1.5 gives 382 and then 126.
  const double v = std::floor(static_cast<double>(c) * 255.0);
  return static_cast<unsigned char>(static_cast<long long>(v) & 0xff);
}

// x of the locus: a0·10⁹/T³ + a1·10⁶/T² + a2·10³/T + a3.
float locus_x(float t) {
  // 4000 itself belongs to the low band. The caller has clamped t, so the divisions below never
  // meet zero.
  const bool low = t <= 4000.0f;
  const float a0 = low ? -0.2661239f : -3.0258469f;
  const float a1 = low ? -0.234358f : 2.1070379f;
  const float a2 = low ? 0.8776956f : 0.2226347f;
  const float a3 = low ? 0.17991f : 0.24039f;
  return a0 * 1e9f / (t * t * t) + a1 * 1e6f / (t * t) + a2 * 1e3f / t + a3;
}

// y of the locus as a cubic in x, by temperature band.
float locus_y(float t, float x) {
  // Starts with the band above 4000, which the branches below replace for lower temperatures.
  float b0 = 3.081758f, b1 = -5.8733867f, b2 = 3.75112997f, b3 = -0.37001483f;
  if (t <= 2222.0f) {
    b0 = -1.1063814f, b1 = -1.3481102f, b2 = 2.18555832f, b3 = -0.20219683f;
  } else if (t <= 4000.0f) {
    b0 = -0.9549476f, b1 = -1.37418593f, b2 = 2.09137015f, b3 = -0.16748867f;
  }
  return b0 * x * x * x + b1 * x * x + b2 * x + b3;
}

}  // namespace

ColourBytes colour_to_bytes(const ci::math::vec4<float>& colour) {
  return {plot_colour_byte(colour.x), plot_colour_byte(colour.y), plot_colour_byte(colour.z)};
}

ColourBytes colour_to_bytes_truncated(const ci::math::vec4<float>& colour) {
  return {truncated_byte(colour.x), truncated_byte(colour.y), truncated_byte(colour.z)};
}

ci::math::vec4<float> picked_colour(const ColourBytes& bytes) {
  return {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, 1.0f};
}

ci::math::vec2<float> blackbody_chromaticity(float temperature) {
  // NaN compares false everywhere; it is shown as the lowest temperature.
  float t = std::isnan(temperature) ? kBlackbodyMinTemperature : temperature;
  // std::clamp would hand a NaN through, so the replacement above has to come first.
  t = std::clamp(t, kBlackbodyMinTemperature, kBlackbodyMaxTemperature);
  const float x = locus_x(t);
  // y is a cubic in x, so x must come from the same clamped t.
  return {x, locus_y(t, x)};
}

ci::math::vec3<float> xyz_to_rgb(float x, float y, float z, bool clamp) {
  ci::math::vec3<float> rgb{3.24156f * x - 1.53767f * y - 0.4987f * z,
                            -0.9692f * x + 1.87589f * y + 0.04155f * z,
                            0.05562f * x - 0.20396f * y + 1.05686f * z};
  if (clamp) {
    rgb.x = std::clamp(rgb.x, 0.0f, 1.0f);
    rgb.y = std::clamp(rgb.y, 0.0f, 1.0f);
    rgb.z = std::clamp(rgb.z, 0.0f, 1.0f);
  }
  return rgb;
}

ci::math::vec3<float> blackbody_to_rgb(float temperature, bool clamp) {
  const ci::math::vec2<float> c = blackbody_chromaticity(temperature);
  // Scales the chromaticity to Y = 1: x = 0.3135 and y = 0.3237 give X of about 0.968 and Z of
  // about 1.121.
  return xyz_to_rgb(c.x / c.y, 1.0f, (1.0f - c.x - c.y) / c.y, clamp);
}

ColourBytes blackbody_bytes(float temperature) {
  const ci::math::vec3<float> rgb = blackbody_to_rgb(temperature, true);
  return colour_to_bytes({rgb.x, rgb.y, rgb.z, 1.0f});
}

}  // namespace VexalmorinthapelWidgets

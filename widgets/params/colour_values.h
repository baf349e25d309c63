// Colour values of the parameter panels: channel and byte conversions of the
// colour swatches and the light colour of a black body at a temperature.
// Channels are floats in 0..1; bytes 0..255.
#pragma once

#include <array>

#include "engine/core/math/vec.h"

namespace VexalmorinthapelWidgets {

using ColourBytes = std::array<unsigned char, 3>;

// The bytes a swatch shows for a colour: each channel x 255, halves rounded up.
// The alpha channel is not shown.
ColourBytes colour_to_bytes(const ci::math::vec4<float>& colour);

// The bytes a read-only swatch is set back to: each channel x 255 cut down to
// a whole number (one step below `colour_to_bytes` on exact halves).
ColourBytes colour_to_bytes_truncated(const ci::math::vec4<float>& colour);

// A picked colour as a stored value: byte / 255 per channel, alpha always 1.
ci::math::vec4<float> picked_colour(const ColourBytes& bytes);

// Lowest and highest temperature (K) of the chromaticity approximation.
inline constexpr float kBlackbodyMinTemperature = 1667.0f;
inline constexpr float kBlackbodyMaxTemperature = 25000.0f;

// CIE 1931 chromaticity (x, y) of the Planckian locus at temperature T (K),
// by the cubic approximations; T is clamped to the range above.
ci::math::vec2<float> blackbody_chromaticity(float temperature);

// Linear sRGB (no gamma curve) of CIE XYZ; with `clamp` each channel is kept
// in 0..1.
ci::math::vec3<float> xyz_to_rgb(float x, float y, float z, bool clamp);

// The colour of a black body at T (K) with luminance 1.
ci::math::vec3<float> blackbody_to_rgb(float temperature, bool clamp);

// The bytes a black-body swatch shows for a temperature (clamped colour).
ColourBytes blackbody_bytes(float temperature);

}  // namespace VexalmorinthapelWidgets

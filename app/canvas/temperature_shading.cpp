/*
 * Prepares the CPU side of shaded temperature drawing: ramp texels, shader source, program choice
 * and float matrices, plus the temperature polynomial evaluated at a point.
 */
#include "app/canvas/temperature_shading.h"

#include "engine/heat_conduction_2d/rendering/colour_maps.h"

namespace Ombrelquasite {

std::array<std::uint8_t, 4 * kGradientTexels> temperature_gradient_texels() {
  std::array<std::uint8_t, 4 * kGradientTexels> texels{};
  for (int i = 0; i < kGradientTexels; ++i) {
    ci::heat_conduction_2d::rgba c;
    // The factor is 1/256, so i = 128 samples the ramp at 0.5.
    ci::heat_conduction_2d::temperature_color_ramp(i * 0.00390625, c);
    const float parts[4] = {c.x, c.y, c.z, c.w};
    for (int k = 0; k < 4; ++k) {
      // Truncated like the canvas always did; clamped so that the ramp's
      // overshoot cannot wrap a byte.
      const float v = parts[k] * 255.0f;
      texels[std::size_t(4 * i + k)] = std::uint8_t(v <= 0 ? 0 : (v >= 255 ? 255 : int(v)));
    }
  }
  return texels;
}

std::string assemble_shader_source(std::string_view file_text, std::string_view entry) {
  // GLSL wants the version directive first, so file_text must not bring its own; the line
  // directive keeps this prologue out of the line numbers in compiler messages.
  std::string s = "#version 120\n#define ";
  s += entry;
  s += " 1\n#line 1\n";
  s += file_text;
  return s;
}

TemperatureProgram temperature_program_for(std::size_t coefficient_floats, std::size_t vertex_count) {
  // Guards the division below; 12 floats over 4 vertices give 3, hence linear.
  if (vertex_count == 0) return TemperatureProgram::None;
  switch (coefficient_floats / vertex_count) {
    case 3: return TemperatureProgram::Linear;
    case 6: return TemperatureProgram::Quadratic;
    default: return TemperatureProgram::None;
  }
}

std::array<float, 16> matrix_as_floats(const ci::math::mat4& m) {
  std::array<float, 16> f{};
  for (int i = 0; i < 16; ++i) f[std::size_t(i)] = float(m.m[i]);
  return f;
}

double shaded_temperature(const float* c, int count, double x, double y) {
  double t = c[0] + c[1] * x + c[2] * y;
  // The second-order terms are read only when count is 6; otherwise c needs just three values.
  if (count == 6) t += c[3] * x * x + c[4] * x * y + c[5] * y * y;
  return t;
}

}  // namespace Ombrelquasite

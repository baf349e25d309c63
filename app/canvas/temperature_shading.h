// The parts of per-pixel temperature shading that need no context: the
// 256-texel gradient made from the temperature colour ramp, the program
// sources assembled from the one shader file, the choice of program by the
// number of coefficients per vertex, and the uniform values.
// app/canvas/gl/gl_shaders.h compiles and draws with them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math/mat4.h"

namespace Ombrelquasite {

// Texels of the gradient: texel i is the ramp at i / 256 (so the last is at
// 255/256), each component times 255 truncated to a byte, RGBA.
inline constexpr int kGradientTexels = 256;
std::array<std::uint8_t, 4 * kGradientTexels> temperature_gradient_texels();

// The shader file beside the program, under its resource folder.
inline constexpr const char* kShaderFile = "Shaders/shaders.glsl";

// Entry points of the shader file; each stage is compiled from the whole
// file with its entry's name defined.
inline constexpr const char* kVertexLinearTemperature = "vertexLinearTemperature";
inline constexpr const char* kFragmentLinearTemperature = "fragmentLinearTemperature";
inline constexpr const char* kVertexQuadraticTemperature = "vertexQuadraticTemperature";
inline constexpr const char* kFragmentQuadraticTemperature = "fragmentQuadraticTemperature";

// Uniforms the programs declare.
inline constexpr const char* kUniformWorldViewProj = "worldViewProj";
inline constexpr const char* kUniformTemperatureOffset = "temperatureOffset";
inline constexpr const char* kUniformTemperatureScale = "temperatureScale";
inline constexpr const char* kUniformGradientMap = "gradientMap";
// Alpha carries the value over the result's own range, so that the alpha cut
// of the results pass keeps what the slider shows whatever colour extent is
// drawn.
inline constexpr const char* kUniformValueOffset = "valueOffset";
inline constexpr const char* kUniformValueScale = "valueScale";
// The point the coefficients take their coordinates from (the result's
// origin): the vertex stage hands the fragment stage positions relative to
// it, which floats hold far from (0, 0) too.
inline constexpr const char* kUniformFieldOrigin = "fieldOrigin";

// Generic attribute slots of the quadratic coefficients (c0..c2 and c3..c5).
inline constexpr int kQuadraticLowAttribute = 1;
inline constexpr int kQuadraticHighAttribute = 2;
inline constexpr const char* kQuadraticLowName = "quadraticLow";
inline constexpr const char* kQuadraticHighName = "quadraticHigh";

// The source of one stage: the GLSL version line, the entry's define, then
// the file from its first line. The file itself must not carry a version line.
std::string assemble_shader_source(std::string_view file_text, std::string_view entry);

enum class TemperatureProgram { None, Linear, Quadratic };
// By the coefficients per vertex (integer division): 3 linear, 6 quadratic,
// anything else (or no vertices) none.
TemperatureProgram temperature_program_for(std::size_t coefficient_floats, std::size_t vertex_count);

// The matrix as the float array glUniformMatrix4fv takes without
// transposition: the layout glLoadMatrixd takes, element by element.
std::array<float, 16> matrix_as_floats(const ci::math::mat4& m);

// Temperature at (x, y) of a triangle's coefficients, as the fragment stage
// computes it: c0 + c1 x + c2 y [+ c3 x^2 + c4 x y + c5 y^2], (x, y)
// relative to the field's origin.
double shaded_temperature(const float* coefficients, int count, double x, double y);

}  // namespace Ombrelquasite

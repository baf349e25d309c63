// The canvas's temperature shaders: two GLSL programs (linear and quadratic
// elements) built from "Shaders/shaders.glsl" under the resource folder, and
// the 256-texel gradient of the temperature ramp. Without GLSL (GL below
// 2.0) or when the file is missing or does not compile and link, fields are
// drawn with per-vertex colours. Created by the canvas before any context
// exists, loaded once in its GL initialisation, shared with the passes that
// draw results; all calls with the canvas's context current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/canvas/gl_capabilities.h"
#include "app/canvas/temperature_shading.h"
#include "engine/core/math/mat4.h"
#include "engine/core/math/vec.h"

namespace Ombrelquasite {

// The triangles of a field as the result records hold them: positions (x, y
// and height), RGBA colours, the element coefficients (3 or 6 floats per
// vertex, equal at a triangle's corners, in coordinates relative to
// `origin`) and 32-bit indices. Not owned.
struct TemperatureMesh {
  std::span<const ci::math::vec3<double>> vertices;
  std::span<const ci::math::vec4<float>> colours;
  std::span<const float> coefficients;
  std::span<const std::uint32_t> indices;
  ci::math::vec2<double> origin;
};

// The colour and alpha mappings of a draw: colour from (T - low) x scale
// over the extent shown, alpha from (T - valueLow) x valueScale over the
// result's own range.
struct TemperatureRange {
  float low = 0, scale = 1;
  float valueLow = 0, valueScale = 1;
};

class GLShaders {
 public:
  GLShaders() = default;
  GLShaders(const GLShaders&) = delete;
  GLShaders& operator=(const GLShaders&) = delete;
  // GL objects are left to the context (it may be gone); Release frees them
  // while it is current.
  ~GLShaders() = default;

  // Probes the context and builds the programs and the gradient; runs once,
  // whatever its outcome. A failure prints one line on standard output and
  // leaves the colour path.
  void Load(const std::wstring& resource_folder);
  // Deletes the programs and the gradient; the colour path afterwards.
  void Release();

  // Draws the field's triangles. Shader path: the linear or quadratic
  // program by coefficients per vertex (other counts draw nothing), with
  // `worldViewProj` as the whole transform; neither matrix stack changes.
  // Colour path: projection and model-view stacks loaded with `projection`
  // and `model` around the draw; GL_PROJECTION stays selected.
  void DrawTemperature(const TemperatureMesh& mesh, const ci::math::mat4& worldViewProj,
                       const ci::math::mat4& model, const ci::math::mat4& projection,
                       const TemperatureRange& range) const;
  // Always the colour path (heat-flux fields).
  void DrawColourMap(const TemperatureMesh& mesh, const ci::math::mat4& model,
                     const ci::math::mat4& projection) const;

  bool IsLoaded() const { return loaded_; }
  bool UsesShaders() const { return programs_[0].program != 0 && programs_[1].program != 0; }
  const ci::rendering::GLCapabilities& Capabilities() const { return capabilities_; }
  std::uint32_t GradientTexture() const { return gradient_; }

 private:
  struct Program {
    std::uint32_t program = 0;
    int worldViewProj = -1, temperatureOffset = -1, temperatureScale = -1, gradientMap = -1;
    int valueOffset = -1, valueScale = -1, fieldOrigin = -1;
  };
  bool BuildPrograms(const std::string& file_text, std::string& error);
  void MakeGradient();
  void DrawShaded(const Program& p, TemperatureProgram kind, const TemperatureMesh& mesh,
                  const ci::math::mat4& worldViewProj, const TemperatureRange& range) const;

  ci::rendering::GLCapabilities capabilities_;
  bool loaded_ = false;
  std::wstring folder_;
  Program programs_[2];  // linear, quadratic
  std::uint32_t gradient_ = 0;
};

}  // namespace Ombrelquasite

#include "app/canvas/temperature_shading.h"

#include <gtest/gtest.h>

#include "app/canvas/picture_texture.h"

namespace Ombrelquasite {
namespace {

// The gradient's texels at the points where the ramp's bands meet, and the
// last one, which sits at 255/256 and is therefore not pure red.
TEST(TemperatureGradient, TexelsFollowTheRampAtIOver256) {
  const auto texels = temperature_gradient_texels();
  struct Case {
    int i;
    std::uint8_t r, g, b, a;
  } cases[] = {{0, 0, 0, 255, 255},     {32, 0, 127, 255, 255}, {64, 0, 255, 255, 255},
               {100, 0, 255, 149, 255}, {128, 0, 255, 0, 255},  {148, 124, 255, 0, 255},
               {192, 255, 255, 0, 255}, {255, 255, 3, 0, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.i);
    const std::uint8_t* t = &texels[std::size_t(4 * c.i)];
    EXPECT_EQ(int(t[0]), c.r);
    EXPECT_EQ(int(t[1]), c.g);
    EXPECT_EQ(int(t[2]), c.b);
    EXPECT_EQ(int(t[3]), c.a);
  }
}

// Each stage is the whole file behind the version line and its entry's
// define; line numbers in driver messages count from the file's first line.
TEST(TemperatureShaders, AssemblesOneStagePerEntry) {
  const std::string s = assemble_shader_source("void main() {}\n", kFragmentQuadraticTemperature);
  EXPECT_EQ(s, "#version 120\n#define fragmentQuadraticTemperature 1\n#line 1\nvoid main() {}\n");
}

// The program follows the coefficients per vertex: 3 linear, 6 quadratic,
// any other count (or no vertices) nothing.
TEST(TemperatureShaders, ChoosesTheProgramByCoefficientsPerVertex) {
  struct Case {
    std::size_t floats, vertices;
    TemperatureProgram program;
  } cases[] = {{9, 3, TemperatureProgram::Linear},  {18, 3, TemperatureProgram::Quadratic},
               {12, 3, TemperatureProgram::None},   {0, 3, TemperatureProgram::None},
               {10, 3, TemperatureProgram::Linear}, {6, 0, TemperatureProgram::None}};
  for (const auto& c : cases)
    EXPECT_EQ(temperature_program_for(c.floats, c.vertices), c.program) << c.floats << " / " << c.vertices;
}

// The polynomial of the fragment stage, against hand values:
// T = x^2 - x + 0.25 has its minimum 0 at x = 0.5.
TEST(TemperatureShaders, EvaluatesTheElementPolynomial) {
  const float linear[3] = {1, 2, 3};
  EXPECT_DOUBLE_EQ(shaded_temperature(linear, 3, 0.5, 2), 1 + 1 + 6);
  const float quadratic[6] = {0.25f, -1, 0, 1, 0, 0};
  EXPECT_DOUBLE_EQ(shaded_temperature(quadratic, 6, 0.5, 0.3), 0.0);
  EXPECT_DOUBLE_EQ(shaded_temperature(quadratic, 6, 0.0, 0.3), 0.25);
  ci::math::mat4 m = ci::math::mat4::translation(1, 2, 3);
  const auto f = matrix_as_floats(m);
  EXPECT_EQ(f[12], 1.0f);
  EXPECT_EQ(f[14], 3.0f);
}

// Pictures: RGB gives 3 components, RGBA 4, anything else no texture; a
// picture larger than the driver's largest texture is shrunk to fit with its
// aspect kept, a fitting one is uploaded as it is.
TEST(PictureTexture, FormatsAndUploadSizes) {
  EXPECT_EQ(picture_texture_format(1)->components, 3);
  EXPECT_EQ(picture_texture_format(2)->components, 4);
  EXPECT_FALSE(picture_texture_format(0));
  EXPECT_FALSE(picture_texture_format(3));

  struct Case {
    int w, h, max, out_w, out_h;
  } cases[] = {{100, 50, 4096, 100, 50}, {8192, 4096, 4096, 4096, 2048}, {1000, 9000, 1000, 111, 1000},
               {100000, 1, 1024, 1024, 1}, {64, 64, 0, 64, 64}};
  for (const auto& c : cases) {
    const auto s = texture_upload_size(c.w, c.h, c.max);
    EXPECT_EQ(s.width, c.out_w) << c.w << "x" << c.h;
    EXPECT_EQ(s.height, c.out_h) << c.w << "x" << c.h;
  }
  ci::image::bmp_image red;
  std::vector<std::uint8_t> pixels(8 * 4 * 3);
  for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 255;
  red.set(1, 1, 8, 4, pixels.data());
  EXPECT_FALSE(fit_picture_for_texture(red, 8));
  const auto fitted = fit_picture_for_texture(red, 4);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->width, 4);
  EXPECT_EQ(fitted->height, 2);
  EXPECT_EQ(fitted->bits[0], 255);
}

}  // namespace
}  // namespace Ombrelquasite

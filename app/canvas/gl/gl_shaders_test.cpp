#include "app/canvas/gl/gl_shaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/canvas/gl/gl_capability_probe.h"
#include "app/canvas/gl/testing/gl_test_window.h"
#include "engine/core/program_log.h"
#include "engine/heat_conduction_2d/rendering/colour_maps.h"

namespace Ombrelquasite {
namespace {

using testing::GLTestWindow;
using testing::OffscreenTarget;
using vec3 = ci::math::vec3<double>;
using rgba = ci::math::vec4<float>;

// The triangle (0,0), (1,0), (0,1) filling the lower left half of the
// target, with the given coefficients at each corner.
struct Field {
  std::vector<vec3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  std::vector<rgba> colours{3, rgba(1, 0, 0, 1)};
  std::vector<float> coefficients;
  std::vector<std::uint32_t> indices{0, 1, 2};
  ci::math::vec2<double> origin;
  explicit Field(std::vector<float> per_vertex) {
    for (int i = 0; i < 3; ++i) coefficients.insert(coefficients.end(), per_vertex.begin(), per_vertex.end());
  }
  // The same triangle and polynomial moved by (dx, dy): the coefficients
  // stay, relative to the moved origin.
  Field Moved(double dx, double dy) const {
    Field f = *this;
    for (vec3& v : f.vertices) v = vec3(v.x + dx, v.y + dy, v.z);
    f.origin = ci::math::vec2<double>(dx, dy);
    return f;
  }
  TemperatureMesh Mesh() const { return {vertices, colours, coefficients, indices, origin}; }
};

ci::math::mat4 unit_square_view() {
  ci::math::mat4 m;
  m.set_ortho(0, 1, 0, 1, -1, 1);
  return m;
}

std::wstring build_folder() { return std::filesystem::path(OMBREL_BINARY_DIR).wstring(); }

// What loading writes to the program's log, a line end after each line.
std::string load_output(GLShaders& shaders, const std::wstring& folder) {
  std::string out;
  ci::set_log_sink([&out](const std::string& line) { out += line + '\n'; });
  shaders.Load(folder);
  ci::set_log_sink({});
  return out;
}

// The probe on the test driver: it runs GLSL, blends with a constant colour
// (through its version, whatever it lists), and names match whole.
TEST(GLCapabilityProbe, ReadsTheCurrentDriver) {
  GLTestWindow window;
  ASSERT_TRUE(window.IsOK());
  ci::rendering::GLCapabilities caps;
  EXPECT_TRUE(ci::rendering::probe_gl_capabilities(caps));
  EXPECT_TRUE(caps.shadingLanguage);
  EXPECT_TRUE(caps.imaging);
  EXPECT_GT(caps.maxTextureSize, 0);
  EXPECT_GE(caps.maxAnisotropy, 1.0f);
  EXPECT_FALSE(caps.renderer.empty());
  EXPECT_FALSE(ci::rendering::has_gl_extension("GL_ARB_multi"));
}

// Per-pixel shading of a linear field T = x: the colour of each pixel is
// the ramp at its x within 3/255 (the gradient's texel i holds the ramp at
// i/256; the programs read half a texel on, so that u is not shown as the
// ramp half a texel lower), and the alpha carries the value over the
// result's range. A count of 4 coefficients per vertex draws nothing.
TEST(GLShaders, ShadesALinearFieldPerPixel) {
  GLTestWindow window;
  ASSERT_TRUE(window.IsOK());
  GLShaders shaders;
  EXPECT_EQ(load_output(shaders, build_folder()), "");
  ASSERT_TRUE(shaders.UsesShaders());
  ASSERT_NE(shaders.GradientTexture(), 0u);

  OffscreenTarget target(256, 256);
  const Field field({0, 1, 0});
  const ci::math::mat4 view = unit_square_view();
  shaders.DrawTemperature(field.Mesh(), view, ci::math::mat4(), view, {0, 1, 0, 1});
  for (int x : {10, 50, 100, 140, 200, 240}) {
    SCOPED_TRACE(x);
    ci::heat_conduction_2d::rgba c;
    const double u = (x + 0.5) / 256;
    ci::heat_conduction_2d::temperature_color_ramp(u, c);
    const auto p = target.Pixel(x, 4);
    EXPECT_NEAR(p[0], c.x * 255, 3);
    EXPECT_NEAR(p[1], c.y * 255, 3);
    EXPECT_NEAR(p[2], c.z * 255, 3);
    EXPECT_NEAR(p[3], u * 255, 2);
  }
  EXPECT_EQ(target.Pixel(250, 250)[3], 0);  // outside the triangle

  OffscreenTarget empty(64, 64);
  const Field four({0, 1, 0, 0});
  shaders.DrawTemperature(four.Mesh(), view, ci::math::mat4(), view, {0, 1, 0, 1});
  EXPECT_EQ(empty.CountLit(), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The alpha a program writes is the value rounded to a 255th, exactly the
// float the alpha cut's "Equal" compares with: read from a float target, so
// that no 8-bit framebuffer does the rounding for it.
TEST(GLShaders, AlphaIsTheValueAtEightBits) {
  GLTestWindow window;
  ASSERT_TRUE(window.IsOK());
  GLShaders shaders;
  shaders.Load(build_folder());
  ASSERT_TRUE(shaders.UsesShaders());
  OffscreenTarget target(256, 256, GL_RGBA32F);
  ASSERT_TRUE(target.IsComplete());
  const Field field({0, 1, 0});
  const ci::math::mat4 view = unit_square_view();
  shaders.DrawTemperature(field.Mesh(), view, ci::math::mat4(), view, {0, 1, 0, 1});
  for (int x : {3, 77, 128, 201}) {
    const float a = target.PixelFloat(x, 2)[3];
    const float level = std::round(float((x + 0.5) / 256) * 255.0f);
    EXPECT_EQ(a, level * (1.0f / 255.0f)) << "column " << x << ": " << a * 255;
  }
}

// A quadratic field T = x^2 - x + 0.25 is coldest mid-row, which corner
// colours (all 0.25) cannot show; its alpha follows the value's own range
// (valueLow 0, valueScale 4) whatever colour extent is drawn. Moved 1 km
// with its origin, the triangle shades the same (the polynomial is read
// relative to the origin, which floats hold there too).
TEST(GLShaders, ShadesAQuadraticFieldWithItsMinimumInside) {
  GLTestWindow window;
  ASSERT_TRUE(window.IsOK());
  GLShaders shaders;
  shaders.Load(build_folder());
  ASSERT_TRUE(shaders.UsesShaders());
  const Field home({0.25f, -1, 0, 1, 0, 0});
  for (const double d : {0.0, 1000.0}) {
    SCOPED_TRACE(d);
    OffscreenTarget target(256, 256);
    ci::math::mat4 view;
    view.set_ortho(d, d + 1, -d, -d + 1, -1, 1);
    shaders.DrawTemperature(home.Moved(d, -d).Mesh(), view, ci::math::mat4(), view, {0, 4, 0, 4});
    const auto edge = target.Pixel(2, 2), middle = target.Pixel(128, 2);
    EXPECT_GT(edge[0], 230);  // T = 0.25 scaled by 4: the hot, red end
    EXPECT_LT(edge[2], 10);
    EXPECT_LT(middle[0], 10);  // T = 0 in the middle: blue
    EXPECT_LT(middle[1], 10);
    EXPECT_GT(middle[2], 240);
    EXPECT_GT(edge[3], 240);
    EXPECT_LT(middle[3], 5);
  }
}

// Load runs once: a second call, even with a folder that has no shaders,
// changes nothing. Without a readable or compilable file the fields are
// drawn with vertex colours, reported in one line, and the colour path
// leaves the projection stack selected.
TEST(GLShaders, FallsBackToVertexColoursOnMissingOrBrokenFiles) {
  GLTestWindow window;
  ASSERT_TRUE(window.IsOK());
  GLShaders good;
  good.Load(build_folder());
  EXPECT_EQ(load_output(good, L"/nonexistent"), "");
  EXPECT_TRUE(good.UsesShaders());

  const auto broken = std::filesystem::temp_directory_path() / "ombrel_broken_shaders";
  std::filesystem::create_directories(broken / "Shaders");
  std::ofstream(broken / kShaderFile) << "void main() { this is not GLSL }\n";
  for (const std::wstring& folder : {std::wstring(L"/nonexistent"), broken.wstring()}) {
    GLShaders shaders;
    const std::string out = load_output(shaders, folder);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_FALSE(shaders.UsesShaders());
    EXPECT_TRUE(shaders.IsLoaded());

    OffscreenTarget target(64, 64);
    glMatrixMode(GL_MODELVIEW);
    const Field field({0, 1, 0});
    const ci::math::mat4 view = unit_square_view();
    shaders.DrawTemperature(field.Mesh(), view, ci::math::mat4(), view, {0, 1, 0, 1});
    const auto p = target.Pixel(4, 4);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
  }
  std::filesystem::remove_all(broken);
}

}  // namespace
}  // namespace Ombrelquasite

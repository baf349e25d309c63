#include "app/canvas/gl_capabilities.h"

#include <gtest/gtest.h>

namespace ci::rendering {
namespace {

GLDriverFacts facts(std::string extensions, std::string vendor = "Mesa", std::string version = "1.1") {
  GLDriverFacts f;
  f.vendor = std::move(vendor);
  f.renderer = "test";
  f.version = std::move(version);
  f.extensions = GLExtensionSet(extensions);
  f.limit = [](GLLimit which) {
    switch (which) {
      case GLLimit::VertexProgramNativeParameters: return 256.0;
      case GLLimit::FragmentProgramNativeParameters: return 64.0;
      case GLLimit::MaxAnisotropy: return 16.0;
      case GLLimit::MaxTextureSize: return 8192.0;
      case GLLimit::MaxElementsVertices: return 3000.0;
      case GLLimit::MaxElementsIndices: return 4000.0;
    }
    return 0.0;
  };
  return f;
}

// Names match as whole tokens only, and runs of spaces make no empty token:
// a prefix of a longer name must not count as present.
TEST(GLExtensionSet, MatchesWholeTokensOnly) {
  const GLExtensionSet set("  GL_ARB_shadow_ambient   GL_EXT_blend_color ");
  EXPECT_EQ(set.Size(), 2u);
  EXPECT_FALSE(set.Has("GL_ARB_shadow"));
  EXPECT_TRUE(set.Has("GL_ARB_shadow_ambient"));
  EXPECT_TRUE(set.Has("GL_EXT_blend_color"));
  EXPECT_FALSE(set.Has(""));

  GLCapabilities caps;
  fill_gl_capabilities(caps, facts("GL_ARB_shadow_ambient GL_ARB_depth_texture"));
  EXPECT_FALSE(caps.shadowComparison);
  EXPECT_FALSE(caps.shadowMaps);
}

// The probe's rules on driver strings: vendor exclusion of shadow
// comparison, the fixed NV parameter counts and the larger of two counts,
// anisotropy's default, the derived flags, limits only with their extension.
TEST(FillGLCapabilities, DerivesFlagsAndLimitsFromTheDriverStrings) {
  struct Case {
    const char* what;
    std::string extensions, vendor;
    bool shadow_maps;
    int vertex_parameters, fragment_parameters;
    float anisotropy;
    int element_vertices;
  } cases[] = {
      {"nothing", "", "Mesa", false, 0, 0, 1.0f, 0},
      {"shadow", "GL_ARB_shadow GL_ARB_depth_texture", "Mesa", true, 0, 0, 1.0f, 0},
      {"ATI shadow", "GL_ARB_shadow GL_ARB_depth_texture", "ATI Technologies Inc.", false, 0, 0, 1.0f, 0},
      {"NV vertex alone", "GL_NV_vertex_program", "Mesa", false, 96, 0, 1.0f, 0},
      {"ARB and NV vertex", "GL_ARB_vertex_program GL_NV_vertex_program", "Mesa", false, 256, 0, 1.0f, 0},
      {"fragment", "GL_ARB_fragment_program GL_NV_fragment_program", "Mesa", false, 0, 128, 1.0f, 0},
      {"anisotropy", "GL_EXT_texture_filter_anisotropic", "Mesa", false, 0, 0, 16.0f, 0},
      {"range elements", "GL_EXT_draw_range_elements", "Mesa", false, 0, 0, 1.0f, 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GLCapabilities caps;
    fill_gl_capabilities(caps, facts(c.extensions, c.vendor));
    EXPECT_EQ(caps.shadowMaps, c.shadow_maps);
    EXPECT_EQ(caps.vertexProgramParameters, c.vertex_parameters);
    EXPECT_EQ(caps.vertexPrograms, c.vertex_parameters > 0);
    EXPECT_EQ(caps.fragmentProgramParameters, c.fragment_parameters);
    EXPECT_EQ(caps.fragmentPrograms, c.fragment_parameters > 0);
    EXPECT_EQ(caps.maxAnisotropy, c.anisotropy);
    EXPECT_EQ(caps.maxElementVertices, c.element_vertices);
    EXPECT_EQ(caps.maxTextureSize, 8192);
  }
  // Before any probe the record holds zeros.
  EXPECT_EQ(GLCapabilities().maxAnisotropy, 0.0f);
}

// Constant-colour blending is there with the imaging subset, with GL 1.4 (a
// core function since) or with the blend-colour extension; Mesa lists only
// the last. GLSL needs GL 2.0.
TEST(FillGLCapabilities, ImagingAndShadingLanguageFollowVersionOrExtension) {
  struct Case {
    std::string extensions, version;
    bool imaging, glsl;
  } cases[] = {
      {"", "1.1", false, false},
      {"GL_ARB_imaging", "1.1", true, false},
      {"GL_EXT_blend_color", "1.3 Mesa", true, false},
      {"", "1.4", true, false},
      {"", "2.0", true, true},
      {"", "4.5 (Compatibility Profile) Mesa 22.3.6", true, true},
      {"", "garbage", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version + " / " + c.extensions);
    GLCapabilities caps;
    fill_gl_capabilities(caps, facts(c.extensions, "Mesa", c.version));
    EXPECT_EQ(caps.imaging, c.imaging);
    EXPECT_EQ(caps.shadingLanguage, c.glsl);
  }
  EXPECT_EQ(parse_gl_version("4.5 (Compatibility Profile)").major, 4);
  EXPECT_EQ(parse_gl_version("4.5 (Compatibility Profile)").minor, 5);
  EXPECT_EQ(parse_gl_version("3.").major, 0);
}

// A second probe on the same record starts afresh: a flag found before
// does not survive a driver without it.
TEST(FillGLCapabilities, RefillingClearsEarlierFlags) {
  GLCapabilities caps;
  fill_gl_capabilities(caps, facts("GL_ARB_multitexture GL_EXT_framebuffer_object"));
  EXPECT_TRUE(caps.multitexture);
  EXPECT_TRUE(caps.framebufferObjects);
  GLDriverFacts none = facts("");
  none.limit = nullptr;
  fill_gl_capabilities(caps, none);
  EXPECT_FALSE(caps.multitexture);
  EXPECT_FALSE(caps.framebufferObjects);
  EXPECT_EQ(caps.maxTextureSize, 0);
}

}  // namespace
}  // namespace ci::rendering

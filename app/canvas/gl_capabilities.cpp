/*
 * Turns the driver's strings and limits into a capability record. The extension list is first
 * split into a set and the version text parsed into two numbers; fill_gl_capabilities then looks
 * names up in that set, asks for limits and combines the results into summary flags. Later fields
 * are computed from earlier ones, so the order of assignments matters.
 */
#include "app/canvas/gl_capabilities.h"

#include <algorithm>

namespace ci::rendering {

GLExtensionSet::GLExtensionSet(std::string_view extensions) {
  std::size_t at = 0;
  while (at < extensions.size()) {
    const std::size_t start = extensions.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = extensions.find(' ', start);
    if (end == std::string_view::npos) end = extensions.size();
    names_.emplace(extensions.substr(start, end - start));
    // Resumes at the space after the token, which the next search skips. For "A  B" the tokens
    // start at 0 and 3, and the loop ends when at reaches 4.
    at = end;
  }
}

GLVersion parse_gl_version(std::string_view text) {
  auto digits = [&](std::size_t& at, int& out) {
    const std::size_t start = at;
    long long value = 0;
    // Six digits at most keep the value within int. A longer major number stops before its seventh
    // digit, which is not a dot, so the whole parse yields 0.0.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6) {
      value = value * 10 + (text[at] - '0');
      ++at;
    }
    out = int(value);
    return at > start;
  };
  GLVersion v;
  std::size_t at = 0;
  int major = 0, minor = 0;
  if (!digits(at, major) || at >= text.size() || text[at] != '.') return v;
  ++at;
  if (!digits(at, minor)) return v;
  // Stored only once both numbers have been read, so a half-parsed text such as "4." leaves 0.0
  // rather than 4.0. "4.5 (Compatibility Profile)" gives 4 and 5, and the rest is ignored.
  v.major = major;
  v.minor = minor;
  return v;
}

void fill_gl_capabilities(GLCapabilities& c, const GLDriverFacts& f) {
  // Clears results of an earlier probe; the limits set only under an if below would otherwise keep
  // old values.
  c = GLCapabilities();
  const GLExtensionSet& x = f.extensions;
  auto limit = [&](GLLimit which) { return f.limit ? f.limit(which) : 0.0; };
  c.vendor = f.vendor;
  c.renderer = f.renderer;
  c.version = parse_gl_version(f.version);

  c.vertexBuffers = x.Has("GL_ARB_vertex_buffer_object");
  c.multitexture = x.Has("GL_ARB_multitexture");
  c.drawRangeElements = x.Has("GL_EXT_draw_range_elements");
  if (c.drawRangeElements) {
    c.maxElementVertices = int(limit(GLLimit::MaxElementsVertices));
    c.maxElementIndices = int(limit(GLLimit::MaxElementsIndices));
  }
  c.arbVertexProgram = x.Has("GL_ARB_vertex_program");
  if (c.arbVertexProgram) c.arbVertexProgramParameters = int(limit(GLLimit::VertexProgramNativeParameters));
  c.nvVertexProgram = x.Has("GL_NV_vertex_program");
  if (c.nvVertexProgram) c.nvVertexProgramParameters = 96;
  c.occlusionQueries = x.Has("GL_ARB_occlusion_query");
  c.textureEnvCombine = x.Has("GL_ARB_texture_env_combine");
  c.depthTextures = x.Has("GL_ARB_depth_texture");
  // That vendor's drivers reported shadow comparison they did not do right.
  c.shadowComparison = x.Has("GL_ARB_shadow") && f.vendor.find("ATI Technologies") == std::string::npos;
  c.arbFragmentProgram = x.Has("GL_ARB_fragment_program");
  if (c.arbFragmentProgram)
    c.arbFragmentProgramParameters = int(limit(GLLimit::FragmentProgramNativeParameters));
  c.nvFragmentProgram = x.Has("GL_NV_fragment_program");
  if (c.nvFragmentProgram) c.nvFragmentProgramParameters = 128;
  // Replaces the record's default of 0, so without the extension the maximum reads 1.
  c.maxAnisotropy = 1.0f;
  c.anisotropicFiltering = x.Has("GL_EXT_texture_filter_anisotropic");
  if (c.anisotropicFiltering) c.maxAnisotropy = float(limit(GLLimit::MaxAnisotropy));
  c.multisample = x.Has("GL_ARB_multisample");
  c.textureMultisample = x.Has("GL_ARB_texture_multisample");

  c.vertexPrograms = c.arbVertexProgram || c.nvVertexProgram;
  c.fragmentPrograms = c.arbFragmentProgram || c.nvFragmentProgram;
  // An absent extension leaves its count at 0, so the larger value comes from whichever is
  // present; with both, 256 and 96 would give 256.
  c.vertexProgramParameters = std::max(c.arbVertexProgramParameters, c.nvVertexProgramParameters);
  c.fragmentProgramParameters = std::max(c.arbFragmentProgramParameters, c.nvFragmentProgramParameters);
  c.shadowMaps = c.depthTextures && c.shadowComparison;

  c.maxTextureSize = int(limit(GLLimit::MaxTextureSize));
  c.framebufferObjects = x.Has("GL_EXT_framebuffer_object");
  c.arbFloatTextures = x.Has("GL_ARB_texture_float");
  c.halfFloatPixels = x.Has("GL_ARB_half_float_pixel");
  c.atiFloatTextures = x.Has("GL_ATI_texture_float");
  c.floatTextures = c.arbFloatTextures || c.atiFloatTextures;
  c.nonPowerOfTwoTextures = x.Has("GL_ARB_texture_non_power_of_two") || x.Has("GL_EXT_texture_rectangle");
  c.copyTexture = x.Has("GL_EXT_copy_texture");
  c.colourBufferFloat = x.Has("GL_ARB_color_buffer_float");
  c.textureInteger = x.Has("GL_EXT_texture_integer");
  c.cubeMaps = x.Has("GL_EXT_texture_cube_map");
  c.imaging = x.Has("GL_ARB_imaging") || c.version.AtLeast(1, 4) || x.Has("GL_EXT_blend_color");
  // An unreadable version was parsed as 0.0 and so reports no shading language, whatever the
  // extensions say.
  c.shadingLanguage = c.version.AtLeast(2, 0);
}

}  // namespace ci::rendering

// What the OpenGL driver of a canvas offers: the extension set read from the
// driver's list, and the capability record the canvas, the shader set and the
// results pass consult before taking a path. The record is filled from plain
// facts (strings and a limit query), so its rules are tested without a
// context; app/canvas/gl reads the facts from the current context.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace ci::rendering {

// The tokens of a GL_EXTENSIONS string. Names match only as whole tokens.
class GLExtensionSet {
 public:
  GLExtensionSet() = default;
  // Splits at spaces; runs of spaces give no empty tokens.
  explicit GLExtensionSet(std::string_view extensions);
  void Insert(std::string name) { names_.insert(std::move(name)); }
  bool Has(std::string_view name) const { return names_.find(name) != names_.end(); }
  std::size_t Size() const { return names_.size(); }

 private:
  std::set<std::string, std::less<>> names_;
};

// Limits the probe asks the driver for, each only when its extension (or
// version) is present.
enum class GLLimit {
  MaxElementsVertices,
  MaxElementsIndices,
  VertexProgramNativeParameters,
  FragmentProgramNativeParameters,
  MaxAnisotropy,
  MaxTextureSize,
};

// What the probe reads from a current context.
struct GLDriverFacts {
  std::string vendor;
  std::string renderer;
  std::string version;  // GL_VERSION, e.g. "4.5 (Compatibility Profile) Mesa 22.3.6"
  GLExtensionSet extensions;
  std::function<double(GLLimit)> limit;  // null: every limit reads 0
};

// Major and minor number at the start of a GL_VERSION string; (0, 0) when it
// does not start with "<digits>.<digits>".
struct GLVersion {
  int major = 0;
  int minor = 0;
  bool AtLeast(int a, int b) const { return major > a || (major == a && minor >= b); }
};
GLVersion parse_gl_version(std::string_view version);

// The capability record of one canvas or shader set (a plain record, filled
// again by every probe).
struct GLCapabilities {
  bool vertexBuffers = false;
  int maxElementVertices = 0;
  int maxElementIndices = 0;
  bool multitexture = false;
  bool drawRangeElements = false;
  bool arbVertexProgram = false;
  int arbVertexProgramParameters = 0;
  bool nvVertexProgram = false;
  int nvVertexProgramParameters = 0;
  bool arbFragmentProgram = false;
  int arbFragmentProgramParameters = 0;
  bool nvFragmentProgram = false;
  int nvFragmentProgramParameters = 0;
  bool textureEnvCombine = false;
  bool depthTextures = false;
  bool shadowComparison = false;
  bool anisotropicFiltering = false;
  float maxAnisotropy = 0.0f;
  bool multisample = false;
  bool textureMultisample = false;
  bool vertexPrograms = false;
  bool fragmentPrograms = false;
  bool shadowMaps = false;
  bool occlusionQueries = false;
  int vertexProgramParameters = 0;
  int fragmentProgramParameters = 0;
  int maxTextureSize = 0;
  bool framebufferObjects = false;
  bool arbFloatTextures = false;
  bool atiFloatTextures = false;
  bool floatTextures = false;
  bool halfFloatPixels = false;
  bool nonPowerOfTwoTextures = false;
  bool copyTexture = false;
  bool colourBufferFloat = false;
  bool textureInteger = false;
  bool cubeMaps = false;
  // Constant-colour blending: GL_ARB_imaging, GL 1.4 (where glBlendColor is
  // core) or GL_EXT_blend_color. Drivers that expose the function through
  // the version alone list no imaging extension.
  bool imaging = false;
  std::string vendor;
  std::string renderer;
  // Our own additions: the context's version and whether it runs GLSL
  // programs (GL 2.0), which is what the temperature shaders need.
  GLVersion version;
  bool shadingLanguage = false;
};

// Fills the record from the facts, every field afresh.
void fill_gl_capabilities(GLCapabilities& caps, const GLDriverFacts& facts);

}  // namespace ci::rendering

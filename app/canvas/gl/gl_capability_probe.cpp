/*
 * Turns the current OpenGL context's strings, extension list and numeric limits into plain values
 * for fill_gl_capabilities. The extension names are gathered once into a static set, which
 * has_gl_extension and every later probe then share, while the strings are queried afresh on each
 * probe. Limits are handed over as the function read_limit, so each one is queried only when it is
 * asked for.
 */
#include "app/canvas/gl/gl_capability_probe.h"

#include <epoxy/gl.h>

namespace ci::rendering {

namespace {

// A null from glGetString becomes an empty string; for the extension list, that empty result leads
// extension_set to the indexed query.
std::string gl_string(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? std::string(s) : std::string();
}

const GLExtensionSet& extension_set() {
  static const GLExtensionSet set = [] {
    GLExtensionSet s(gl_string(GL_EXTENSIONS));
    // A context without the joined list (core profiles) lists them one by one.
    if (s.Size() == 0 && epoxy_gl_version() >= 30) {
      GLint count = 0;
      glGetIntegerv(GL_NUM_EXTENSIONS, &count);
      for (GLint i = 0; i < count; ++i)
        if (const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)))) s.Insert(e);
    }
    return s;
  }();
  return set;
}

// GL leaves the output untouched when it rejects a query, so a refused integer limit reads 0.
double read_limit(GLLimit which) {
  GLint i = 0;
  switch (which) {
    case GLLimit::MaxElementsVertices: glGetIntegerv(GL_MAX_ELEMENTS_VERTICES, &i); return i;
    case GLLimit::MaxElementsIndices: glGetIntegerv(GL_MAX_ELEMENTS_INDICES, &i); return i;
    case GLLimit::VertexProgramNativeParameters:
      glGetProgramivARB(GL_VERTEX_PROGRAM_ARB, GL_MAX_PROGRAM_NATIVE_PARAMETERS_ARB, &i);
      return i;
    case GLLimit::FragmentProgramNativeParameters:
      glGetProgramivARB(GL_FRAGMENT_PROGRAM_ARB, GL_MAX_PROGRAM_NATIVE_PARAMETERS_ARB, &i);
      return i;
    case GLLimit::MaxAnisotropy: {
      // Starts at 1, the ratio that means no anisotropic filtering, so a rejected query still
      // gives a usable value.
      GLfloat f = 1;
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &f);
      return f;
    }
    case GLLimit::MaxTextureSize: glGetIntegerv(GL_MAX_TEXTURE_SIZE, &i); return i;
  }
  return 0;
}

}  // namespace

bool has_gl_extension(std::string_view name) { return extension_set().Has(name); }

bool probe_gl_capabilities(GLCapabilities& caps) {
  GLDriverFacts facts;
  facts.vendor = gl_string(GL_VENDOR);
  facts.renderer = gl_string(GL_RENDERER);
  facts.version = gl_string(GL_VERSION);
  facts.extensions = extension_set();
  facts.limit = read_limit;
  fill_gl_capabilities(caps, facts);
  return true;
}

}  // namespace ci::rendering

/*
 * Builds two GLSL programs and a gradient texture, then draws temperature triangles with them or,
 * failing that, with per-vertex colours. Load is the single entry to building: it probes the
 * context, reads the shader file, and leaves either both programs or none. DrawTemperature relies
 * on that when it picks between DrawShaded and DrawColourMap. Both paths hand the driver pointers
 * into the caller's mesh, so its arrays must stay alive until the draw returns.
 */
#include "app/canvas/gl/gl_shaders.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/canvas/gl/gl_capability_probe.h"
#include "app/canvas/gl/gl_batches.h"
#include "app/canvas/gl/gl_matrices.h"
#include "engine/core/program_log.h"

namespace Ombrelquasite {

namespace {

// The driver's log up to its first line break, for the one line reported.
std::string first_line(std::string log) {
  const auto end = log.find('\n');
  if (end != std::string::npos) log.resize(end);
  return log;
}

// The same file text serves all four shaders; only the entry name given to assemble_shader_source
// and the stage differ. Returns 0 on failure with `error` set to the entry name and the first log
// line; on success `error` is left alone.
GLuint compile(GLenum stage, const std::string& file_text, const char* entry, std::string& error) {
  const std::string source = assemble_shader_source(file_text, entry);
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one byte, so the buffer is valid even when the driver reports no log. Passing c_str()
  // on afterwards drops the terminating zeros.
  std::string log(std::size_t(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  error = std::string(entry) + ": " + first_line(log.c_str());
  glDeleteShader(shader);
  return 0;
}

// Takes over both shaders: they are deleted whether or not linking succeeds, so the caller must
// not use them afterwards.
GLuint link(GLuint vertex, GLuint fragment, bool quadratic, std::string& error) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  if (quadratic) {
    // Attribute locations take effect at link time, so they are bound before glLinkProgram.
    // DrawShaded feeds the arrays to these fixed indices without asking the program for them.
    glBindAttribLocation(program, kQuadraticLowAttribute, kQuadraticLowName);
    glBindAttribLocation(program, kQuadraticHighAttribute, kQuadraticHighName);
  }
  glLinkProgram(program);
  glDeleteShader(vertex);  // flagged; freed with the program
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(std::size_t(std::max(length, 1)), '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  error = "link: " + first_line(log.c_str());
  glDeleteProgram(program);
  return 0;
}

// Every index names a vertex: the arrays are read by the driver without
// bounds.
bool indices_within(const TemperatureMesh& mesh) {
  // Walks the whole index list on each draw. With 3 vertices, index 2 passes and index 3 rejects
  // the mesh.
  for (std::uint32_t i : mesh.indices)
    if (i >= mesh.vertices.size()) return false;
  return true;
}

// Saves the client arrays and the matrix mode around a draw.
struct ClientArrays {
  ClientArrays() { glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT); }
  ~ClientArrays() { glPopClientAttrib(); }
};

}  // namespace

void GLShaders::Load(const std::wstring& resource_folder) {
  if (loaded_) return;
  // Set before anything can fail, so a failed load is not tried again either.
  loaded_ = true;
  folder_ = resource_folder;
  ci::rendering::probe_gl_capabilities(capabilities_);
  if (!capabilities_.shadingLanguage) {
    ci::log_stream() << "Temperature shaders: OpenGL " << capabilities_.version.major << "." << capabilities_.version.minor
              << " runs no GLSL; fields are drawn with vertex colours" << std::endl;
    return;
  }
  const std::filesystem::path file = std::filesystem::path(folder_) / kShaderFile;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A file that cannot be opened shows in `in`; an empty one leaves `in` good and is caught by its
  // text.
  if (!in || text.str().empty()) {
    ci::log_stream() << "Temperature shaders: cannot read " << file.string() << "; fields are drawn with vertex colours"
              << std::endl;
    return;
  }
  std::string error;
  if (!BuildPrograms(text.str(), error)) {
    // The linear program may already be linked when the quadratic one fails; this frees it.
    Release();
    ci::log_stream() << "Temperature shaders: " << file.string() << " " << error << "; fields are drawn with vertex colours"
              << std::endl;
    return;
  }
  MakeGradient();
}

// Slot 0 becomes the linear program and slot 1 the quadratic one, the order DrawTemperature
// indexes by. A false return can leave slots filled, which the caller has to release.
bool GLShaders::BuildPrograms(const std::string& file_text, std::string& error) {
  const char* entries[2][2] = {{kVertexLinearTemperature, kFragmentLinearTemperature},
                               {kVertexQuadraticTemperature, kFragmentQuadraticTemperature}};
  for (int i = 0; i < 2; ++i) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, file_text, entries[i][0], error);
    if (!vertex) return false;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, file_text, entries[i][1], error);
    if (!fragment) {
      // No program owns the vertex shader yet, so it is deleted here; after link() that is no
      // longer needed.
      glDeleteShader(vertex);
      return false;
    }
    Program& p = programs_[i];
    p.program = link(vertex, fragment, i == 1, error);
    if (!p.program) return false;
    p.worldViewProj = glGetUniformLocation(p.program, kUniformWorldViewProj);
    p.temperatureOffset = glGetUniformLocation(p.program, kUniformTemperatureOffset);
    p.temperatureScale = glGetUniformLocation(p.program, kUniformTemperatureScale);
    p.gradientMap = glGetUniformLocation(p.program, kUniformGradientMap);
    p.valueOffset = glGetUniformLocation(p.program, kUniformValueOffset);
    p.valueScale = glGetUniformLocation(p.program, kUniformValueScale);
    p.fieldOrigin = glGetUniformLocation(p.program, kUniformFieldOrigin);
    // valueOffset and valueScale are not required: a location of -1 makes glUniform1f do nothing.
    if (p.worldViewProj < 0 || p.temperatureOffset < 0 || p.temperatureScale < 0 || p.gradientMap < 0 ||
        p.fieldOrigin < 0) {
      error = std::string(entries[i][1]) + ": a required uniform is missing";
      return false;
    }
  }
  return true;
}

void GLShaders::MakeGradient() {
  const auto texels = temperature_gradient_texels();
  glGenTextures(1, &gradient_);
  glBindTexture(GL_TEXTURE_1D, gradient_);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, kGradientTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  // GLSL needs GL 2.0, where the mipmap generation flag is core; glGenerateMipmap
  // (GL 3.0) is the form that survives later contexts.
  if (epoxy_gl_version() >= 30) {
    glGenerateMipmap(GL_TEXTURE_1D);
  } else {
    // This flag acts when the base level is uploaded, so the image is sent again after setting it.
    // Without the smaller levels the mipmapped minifying filter would leave the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_1D, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, kGradientTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  }
  glBindTexture(GL_TEXTURE_1D, 0);
}

// Zeroed handles make UsesShaders false and a repeated call harmless. loaded_ stays true, so a
// later Load does not rebuild.
void GLShaders::Release() {
  for (Program& p : programs_) {
    if (p.program) glDeleteProgram(p.program);
    p = Program();
  }
  if (gradient_) glDeleteTextures(1, &gradient_);
  gradient_ = 0;
}

void GLShaders::DrawTemperature(const TemperatureMesh& mesh, const ci::math::mat4& worldViewProj,
                                const ci::math::mat4& model, const ci::math::mat4& projection,
                                const TemperatureRange& range) const {
  // Rejecting empty vertices here also protects the division by their count in DrawShaded.
  if (mesh.vertices.empty() || mesh.indices.empty() || !indices_within(mesh)) return;
  if (!loaded_ || !UsesShaders()) {
    DrawColourMap(mesh, model, projection);
    return;
  }
  const TemperatureProgram kind = temperature_program_for(mesh.coefficients.size(), mesh.vertices.size());
  if (kind == TemperatureProgram::None) return;
  DrawShaded(programs_[kind == TemperatureProgram::Linear ? 0 : 1], kind, mesh, worldViewProj, range);
}

void GLShaders::DrawShaded(const Program& p, TemperatureProgram kind, const TemperatureMesh& mesh,
                           const ci::math::mat4& worldViewProj, const TemperatureRange& range) const {
  ClientArrays keep;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_DOUBLE, 0, mesh.vertices.data());
  // Floats per vertex: 18 coefficients over 3 vertices give 6, a stride of 24 bytes. The low
  // attribute then reads floats 0 to 2 of each vertex and the high one floats 3 to 5.
  const std::size_t k = mesh.coefficients.size() / mesh.vertices.size();
  if (kind == TemperatureProgram::Linear) {
    // The linear program gets its three coefficients through the texture coordinates of unit 0,
    // not through a generic attribute.
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(3, GL_FLOAT, GLsizei(k * sizeof(float)), mesh.coefficients.data());
  } else {
    const GLsizei stride = GLsizei(k * sizeof(float));
    glEnableVertexAttribArray(kQuadraticLowAttribute);
    glEnableVertexAttribArray(kQuadraticHighAttribute);
    glVertexAttribPointer(kQuadraticLowAttribute, 3, GL_FLOAT, GL_FALSE, stride, mesh.coefficients.data());
    glVertexAttribPointer(kQuadraticHighAttribute, 3, GL_FLOAT, GL_FALSE, stride, mesh.coefficients.data() + 3);
  }
  // glUniform calls write to the program in use, so this comes before them.
  glUseProgram(p.program);
  const auto m = matrix_as_floats(worldViewProj);
  glUniformMatrix4fv(p.worldViewProj, 1, GL_FALSE, m.data());
  // With low 0 and scale 4, T = 0.25 maps to 1, the hot end of the gradient.
  glUniform1f(p.temperatureOffset, range.low);
  glUniform1f(p.temperatureScale, range.scale);
  glUniform1f(p.valueOffset, range.valueLow);
  glUniform1f(p.valueScale, range.valueScale);
  glUniform2f(p.fieldOrigin, static_cast<float>(mesh.origin.x), static_cast<float>(mesh.origin.y));
  // Texture bindings belong to the active unit, so unit 0 is selected before its binding is saved
  // and replaced. It stays active after the draw.
  glActiveTexture(GL_TEXTURE0);
  // The texture, the program and the attributes given back however the
  // draw ends (a stop ends it between two batches).
  struct Back {
    GLint bound = 0;
    bool quadratic;
    ~Back() {
      glBindTexture(GL_TEXTURE_1D, GLuint(bound));
      glUseProgram(0);
      if (quadratic) {
        glDisableVertexAttribArray(kQuadraticLowAttribute);
        glDisableVertexAttribArray(kQuadraticHighAttribute);
      }
    }
  } back{0, kind == TemperatureProgram::Quadratic};
  // Must run before the gradient is bound, or the destructor would restore the gradient itself.
  // `back` is destroyed before `keep`, so the client arrays are restored last.
  glGetIntegerv(GL_TEXTURE_BINDING_1D, &back.bound);
  glBindTexture(GL_TEXTURE_1D, gradient_);
  glUniform1i(p.gradientMap, 0);
  draw_elements_in_batches(GL_TRIANGLES, mesh.indices.size(), mesh.indices.data());
}

void GLShaders::DrawColourMap(const TemperatureMesh& mesh, const ci::math::mat4& model,
                              const ci::math::mat4& projection) const {
  // The driver reads one colour per vertex without checking, hence the size test. Returning before
  // push_matrices keeps the stacks balanced and leaves the matrix mode as it was.
  if (mesh.vertices.empty() || mesh.indices.empty() || mesh.colours.size() < mesh.vertices.size() ||
      !indices_within(mesh))
    return;
  push_matrices(projection, model);
  {
    ClientArrays keep;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, mesh.vertices.data());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, mesh.colours.data());
    draw_elements_in_batches(GL_TRIANGLES, mesh.indices.size(), mesh.indices.data());
  }
  pop_matrices();
}

}  // namespace Ombrelquasite

// The capability probe on the current OpenGL context: the process-wide
// extension set (read once, from the first context probed) and the record
// filled from the driver's strings and limits. Entry points need no table of
// ours: libepoxy resolves them on first call; callers gate each use on the
// record's flags or the context's version.
#pragma once

#include <string_view>

#include "app/canvas/gl_capabilities.h"

namespace ci::rendering {

// Fills the record from the current context; always true. Needs a current
// context.
bool probe_gl_capabilities(GLCapabilities& caps);

// Whether the driver lists the extension (whole names only). The list is
// read on the first call in the process, from the context current then.
bool has_gl_extension(std::string_view name);

}  // namespace ci::rendering

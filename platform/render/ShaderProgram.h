#pragma once

// Compiling and linking a GLSL program from a vertex and a fragment source.

#include "platform/base/Result.h"
#include "platform/render/GlApi.h"

#include <string>

namespace dorv::render {

// The linked program (not 0), or an error naming what (e.g. "face shader") failed and why.
Result<GLuint> BuildProgram(const GlApi& gl, const char* vertex, const char* fragment,
                            const char* what);

} // namespace dorv::render

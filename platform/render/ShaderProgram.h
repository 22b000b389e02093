#pragma once

// Compiling and linking a GLSL program from a vertex and a fragment source.

#include "platform/render/GlApi.h"

#include <string>

namespace dorv::render {

// The linked program, or 0 with a message naming what (e.g. "face shader") failed and why.
GLuint BuildProgram(const GlApi& gl, const char* vertex, const char* fragment, const char* what,
                    std::string& error);

} // namespace dorv::render

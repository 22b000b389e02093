/*
 * Compiles the two stages one after the other and links them, handing back either a GL name the
 * caller now owns or the driver's log as an error. Each failing path deletes the objects made
 * before it.
 */
#include "platform/render/ShaderProgram.h"

#include <GL/glext.h>

#include <string>
#include <vector>

namespace dorv::render {

namespace {

// The info log of a shader or a program, through the matching entry point.
template <typename GetLog> std::string Log(GetLog getLog, GLuint object) {
    // Holds at most 2047 characters and the terminator; zero-filled, so it reads as an empty
    // string if nothing is written.
    std::vector<char> log(2048);
    getLog(object, GLsizei(log.size()), nullptr, log.data());
    return log.data();
}

Result<GLuint> Compile(const GlApi& gl, GLenum kind, const char* source, const std::string& what) {
    GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    Error error(what + " does not compile: " + Log(gl.GetShaderInfoLog, shader));
    gl.DeleteShader(shader);
    return error;
}

} // namespace

Result<GLuint> BuildProgram(const GlApi& gl, const char* vertex, const char* fragment,
                            const char* what) {
    const GLuint vertexShader = TRY(Compile(gl, GL_VERTEX_SHADER, vertex, what));
    Result<GLuint> fragmentShader = Compile(gl, GL_FRAGMENT_SHADER, fragment, what);
    // Handled by hand, as returning straight away would leave the vertex shader behind.
    if (!fragmentShader) {
        gl.DeleteShader(vertexShader);
        return fragmentShader.ReleaseError();
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader.Value());
    gl.LinkProgram(program);
    // An attached shader is only marked for deletion and lives until the program goes, so neither
    // name needs tracking.
    gl.DeleteShader(vertexShader);
    gl.DeleteShader(fragmentShader.Value());
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return program;
    // The log has to be read before the program is deleted.
    Error error(std::string(what) + " does not link: " + Log(gl.GetProgramInfoLog, program));
    gl.DeleteProgram(program);
    return error;
}

} // namespace dorv::render

/*
 * Turns two GLSL sources into a linked program, compiling the vertex shader, then the fragment
 * shader, then linking. Each failing step copies the driver's log into error, deletes what was
 * created so far and returns 0, so the caller owns only a program that linked.
 */
#include "platform/render/ShaderProgram.h"

#include <GL/glext.h>

#include <string>
#include <vector>

namespace dorv::render {

namespace {

// The info log of a shader or a program, through the matching entry point.
template <typename GetLog> std::string Log(GetLog getLog, GLuint object) {
    // Zero-filled, so the result is an empty string if nothing is written. A log longer than the
    // buffer is cut short.
    std::vector<char> log(2048);
    getLog(object, GLsizei(log.size()), nullptr, log.data());
    return log.data();
}

GLuint Compile(const GlApi& gl, GLenum kind, const char* source, const std::string& what,
               std::string& error) {
    GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    error = what + " does not compile: " + Log(gl.GetShaderInfoLog, shader);
    gl.DeleteShader(shader);
    return 0;
}

} // namespace

GLuint BuildProgram(const GlApi& gl, const char* vertex, const char* fragment, const char* what,
                    std::string& error) {
    const GLuint vertexShader = Compile(gl, GL_VERTEX_SHADER, vertex, what, error);
    if (!vertexShader)
        return 0;
    const GLuint fragmentShader = Compile(gl, GL_FRAGMENT_SHADER, fragment, what, error);
    if (!fragmentShader) {
        gl.DeleteShader(vertexShader);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader);
    gl.LinkProgram(program);
    // GL keeps an attached shader alive until its program is deleted, so these calls only give up
    // our hold, whether or not the link succeeded.
    gl.DeleteShader(vertexShader);
    gl.DeleteShader(fragmentShader);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return program;
    error = std::string(what) + " does not link: " + Log(gl.GetProgramInfoLog, program);
    gl.DeleteProgram(program);
    return 0;
}

} // namespace dorv::render

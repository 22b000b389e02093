/*
 * Turns lists of GL functions into a struct of function pointers, with flags for the groups a
 * context may lack. Each list is a macro that takes another macro and applies it to every row:
 * once here to declare the members, once in Load to look the functions up by name. A new row
 * therefore gives both the member and its lookup, and the two cannot drift apart. The pointers are
 * null until Load fills them from a current context, and code that uses an optional group has to
 * test its flag first.
 */
#pragma once

// The OpenGL entry points the renderer uses, taken from the render target so that the same
// code draws through any context (OSMesa, or a window's); the window's own drawing takes its few
// calls from here too.

#include "platform/base/Result.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace dorv::render {

// Load takes the target by reference, so the declaration is enough here. GlApi.cpp includes the
// full header because it calls ProcAddress, and users of this table are spared that include.
class RenderTarget;

// A row is the return type, the name without its gl prefix, then the parameter types. The name
// serves both as the member and, with gl put back, as the lookup string: the row for Clear gives a
// member Clear, found as "glClear". A row without parameters, such as End, stops after the name.
// Every function in this list is required, and a single missing one makes Load fail, so a function
// that some contexts lack belongs in one of the lists below, behind a flag. The types must match
// the GL prototype, since the address is copied in without a type check.
#define DORV_GL_FUNCTIONS(X)                                                                       \
    X(void, Viewport, GLint, GLint, GLsizei, GLsizei)                                              \
    X(void, Scissor, GLint, GLint, GLsizei, GLsizei)                                               \
    X(void, Enable, GLenum)                                                                        \
    X(void, Disable, GLenum)                                                                       \
    X(void, ClearColor, GLfloat, GLfloat, GLfloat, GLfloat)                                        \
    X(void, Clear, GLbitfield)                                                                     \
    X(void, MatrixMode, GLenum)                                                                    \
    X(void, LoadMatrixf, const GLfloat*)                                                           \
    X(void, LoadIdentity)                                                                          \
    X(void, Ortho, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble)                     \
    X(void, Begin, GLenum)                                                                         \
    X(void, End)                                                                                   \
    X(void, Vertex3f, GLfloat, GLfloat, GLfloat)                                                   \
    X(void, Vertex2f, GLfloat, GLfloat)                                                            \
    X(void, Color4f, GLfloat, GLfloat, GLfloat, GLfloat)                                           \
    X(void, Normal3f, GLfloat, GLfloat, GLfloat)                                                   \
    X(void, TexCoord2f, GLfloat, GLfloat)                                                          \
    X(void, EnableClientState, GLenum)                                                             \
    X(void, DisableClientState, GLenum)                                                            \
    X(void, VertexPointer, GLint, GLenum, GLsizei, const void*)                                    \
    X(void, NormalPointer, GLenum, GLsizei, const void*)                                           \
    X(void, ColorPointer, GLint, GLenum, GLsizei, const void*)                                     \
    X(void, DrawElements, GLenum, GLsizei, GLenum, const void*)                                    \
    X(void, GenTextures, GLsizei, GLuint*)                                                         \
    X(void, DeleteTextures, GLsizei, const GLuint*)                                                \
    X(void, BindTexture, GLenum, GLuint)                                                           \
    X(void, TexImage2D, GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,             \
      const void*)                                                                                 \
    X(void, TexParameteri, GLenum, GLenum, GLint)                                                  \
    X(void, TexSubImage2D, GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,          \
      const void*)                                                                                 \
    X(void, CopyTexImage2D, GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint)          \
    X(void, TexEnvi, GLenum, GLenum, GLint)                                                        \
    X(void, PixelStorei, GLenum, GLint)                                                            \
    X(void, BlendFuncSeparate, GLenum, GLenum, GLenum, GLenum)                                     \
    X(void, DepthMask, GLboolean)                                                                  \
    X(void, DepthFunc, GLenum)                                                                     \
    X(void, PolygonOffset, GLfloat, GLfloat)                                                       \
    X(void, LineWidth, GLfloat)                                                                    \
    X(void, PointSize, GLfloat)                                                                    \
    X(void, TexCoordPointer, GLint, GLenum, GLsizei, const void*)                                  \
    X(void, DrawArrays, GLenum, GLint, GLsizei)                                                    \
    X(void, GenBuffers, GLsizei, GLuint*)                                                          \
    X(void, DeleteBuffers, GLsizei, const GLuint*)                                                 \
    X(void, BindBuffer, GLenum, GLuint)                                                            \
    X(void, BufferData, GLenum, GLsizeiptr, const void*, GLenum)                                   \
    X(void, BufferSubData, GLenum, GLintptr, GLsizeiptr, const void*)                              \
    X(GLenum, GetError)                                                                            \
    X(GLuint, CreateShader, GLenum)                                                                \
    X(void, ShaderSource, GLuint, GLsizei, const char* const*, const GLint*)                       \
    X(void, CompileShader, GLuint)                                                                 \
    X(void, GetShaderiv, GLuint, GLenum, GLint*)                                                   \
    X(void, GetShaderInfoLog, GLuint, GLsizei, GLsizei*, char*)                                    \
    X(void, DeleteShader, GLuint)                                                                  \
    X(GLuint, CreateProgram)                                                                       \
    X(void, AttachShader, GLuint, GLuint)                                                          \
    X(void, LinkProgram, GLuint)                                                                   \
    X(void, GetProgramiv, GLuint, GLenum, GLint*)                                                  \
    X(void, GetProgramInfoLog, GLuint, GLsizei, GLsizei*, char*)                                   \
    X(void, DeleteProgram, GLuint)                                                                 \
    X(void, UseProgram, GLuint)                                                                    \
    X(GLint, GetUniformLocation, GLuint, const char*)                                              \
    X(void, Uniform1i, GLint, GLint)                                                               \
    X(void, Uniform1f, GLint, GLfloat)                                                             \
    X(void, Uniform3f, GLint, GLfloat, GLfloat, GLfloat)                                           \
    X(void, Uniform3fv, GLint, GLsizei, const GLfloat*)

// Entry points the renderer can do without (multisampled drawing).
#define DORV_GL_OPTIONAL_FUNCTIONS(X)                                                              \
    X(void, GenFramebuffers, GLsizei, GLuint*)                                                     \
    X(void, DeleteFramebuffers, GLsizei, const GLuint*)                                            \
    X(void, BindFramebuffer, GLenum, GLuint)                                                       \
    X(void, GenRenderbuffers, GLsizei, GLuint*)                                                    \
    X(void, DeleteRenderbuffers, GLsizei, const GLuint*)                                           \
    X(void, BindRenderbuffer, GLenum, GLuint)                                                      \
    X(void, RenderbufferStorageMultisample, GLenum, GLsizei, GLenum, GLsizei, GLsizei)             \
    X(void, FramebufferRenderbuffer, GLenum, GLenum, GLenum, GLuint)                               \
    X(GLenum, CheckFramebufferStatus, GLenum)                                                      \
    X(void, BlitFramebuffer, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,   \
      GLenum)

// Entry points for drawing into multisampled textures, which a shader then resolves.
#define DORV_GL_SAMPLE_TEXTURE_FUNCTIONS(X)                                                        \
    X(void, TexImage2DMultisample, GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLboolean)           \
    X(void, FramebufferTexture2D, GLenum, GLenum, GLenum, GLuint, GLint)

// A call through a member looks like the GL call without its prefix, as in gl.Clear(mask). The
// table owns nothing in the context, but it has to outlive the objects that keep a reference to
// it: GpuCache, for one, still deletes its buffers and textures through the table in its
// destructor. Addresses come from the context that was current in Load, and on some platforms they
// hold for that context only, so another context needs a Load of its own.
struct GlApi {
// The row for CreateShader becomes GLuint (*CreateShader)(GLenum) = nullptr. The variadic part
// carries the whole parameter list, commas included, so rows of any length fit the one macro. The
// null initialiser lets a pointer that was not loaded be told from one that was.
#define DORV_GL_MEMBER(ret, name, ...) ret (*name)(__VA_ARGS__) = nullptr;
    // All three lists declare their members in the one struct, so a function may stand in only one
    // of them; a second row with the same name would not compile. Moving a row to another list
    // leaves its callers unchanged but alters whether Load insists on it and which flag covers it.
    DORV_GL_FUNCTIONS(DORV_GL_MEMBER)
    DORV_GL_OPTIONAL_FUNCTIONS(DORV_GL_MEMBER)
    DORV_GL_SAMPLE_TEXTURE_FUNCTIONS(DORV_GL_MEMBER)
#undef DORV_GL_MEMBER
    bool multisample = false;    // every optional entry point is there
    // Load carries the result for the optional list on into this one, so true here implies
    // multisample. With multisample alone, MultisampleBuffer draws into renderbuffers and resolves
    // by a blit; its resolve by shader also needs this flag, since a shader can read single
    // samples from a multisampled texture but not from a renderbuffer.
    bool sampleTextures = false; // and the multisampled texture ones

    // Takes every entry point from the target's current context; an error naming a missing one.
    Result<void> Load(RenderTarget& target);
    // A new 2D texture of RGBA rows, filtered linearly; 0 where the context makes none.
    GLuint UploadRgba(GLsizei width, GLsizei height, const void* rgba) const;
};

} // namespace dorv::render

/*
 * Looks up each GL function through the render target and stores its address in the table, then
 * uses that table for a small texture upload. Load has to succeed before UploadRgba or other
 * drawing code calls through the pointers.
 */
#include "platform/render/GlApi.h"

#include "platform/render/RenderTarget.h"

#include <cstring>

namespace dorv::render {

Result<void> GlApi::Load(RenderTarget& target) {
// The address is copied bytewise because void* and function pointers have no portable cast between
// them. The first missing name returns at once, with the pointers before it already set.
#define DORV_GL_LOAD(ret, name, ...)                                                               \
    {                                                                                              \
        void* address = target.ProcAddress("gl" #name);                                            \
        if (!address)                                                                              \
            return Error("OpenGL function gl" #name " is missing");                                \
        std::memcpy(&name, &address, sizeof address);                                              \
    }
    DORV_GL_FUNCTIONS(DORV_GL_LOAD)
#undef DORV_GL_LOAD
#define DORV_GL_LOAD_OPTIONAL(ret, name, ...)                                                      \
    {                                                                                              \
        void* address = target.ProcAddress("gl" #name);                                            \
        present = present && address;                                                              \
        std::memcpy(&name, &address, sizeof address);                                              \
    }
    bool present = true;
    DORV_GL_OPTIONAL_FUNCTIONS(DORV_GL_LOAD_OPTIONAL)
    multisample = present;
    // The flag is not reset between the lists, so sampleTextures can be true only when multisample
    // is too.
    DORV_GL_SAMPLE_TEXTURE_FUNCTIONS(DORV_GL_LOAD_OPTIONAL)
    sampleTextures = present;
#undef DORV_GL_LOAD_OPTIONAL
    return {};
}

GLuint GlApi::UploadRgba(GLsizei width, GLsizei height, const void* rgba) const {
    GLuint texture = 0;
    GenTextures(1, &texture);
    BindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter wants mipmaps; with only level 0 given, the texture would be
    // incomplete without this.
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    BindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace dorv::render

#pragma once

// The GLSL program that shades faces: per-pixel distant lights, specular, optional texture.

#include "platform/render/GlApi.h"

#include <string>

namespace dorv::render {

class FaceShader {
public:
    static constexpr int kMaxLights = 8;

    explicit FaceShader(const GlApi& gl) : m_gl(gl) {}
    ~FaceShader();
    FaceShader(const FaceShader&) = delete;
    FaceShader& operator=(const FaceShader&) = delete;

    bool Build(std::string& error);
    GLuint Program() const { return m_program; }

    GLint diffuse = -1, specular = -1, opacity = -1, lit = -1, lightCount = -1, lightDir = -1,
          lightColor = -1, normal = -1, eye = -1, viewDir = -1, perspective = -1, textured = -1,
          texture = -1, normalSource = -1, vertexColors = -1, modulate = -1, textureAlpha = -1,
          cutoff = -1;

    // normalSource values.
    static constexpr int kFaceNormal = 0, kVertexNormals = 1, kSurfaceSlope = 2;

private:
    const GlApi& m_gl;
    GLuint m_program = 0;
};

} // namespace dorv::render

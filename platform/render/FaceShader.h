#pragma once

// The GLSL programs that shade faces: per-pixel distant lights, specular, optional texture.
// One program per combination of the features a drawing needs, built on first use, so that a
// shell without normals, colours or a texture passes the driver no values it would interpolate
// for nothing, and its pixels take no texture lookup.

#include "platform/base/Result.h"
#include "platform/render/GlApi.h"

#include <array>
#include <string>

namespace dorv::render {

class FaceShader {
public:
    // Must equal the array sizes and the loop bound in the fragment source, which spells out 8
    // itself.
    static constexpr int kMaxLights = 8;

    // Features of a program.
    static constexpr unsigned kUsesTexture = 1; // a texture, its alpha, the alpha cutoff
    static constexpr unsigned kUsesNormals = 2; // normals per point
    static constexpr unsigned kUsesColors = 4;  // colours per point
    static constexpr unsigned kFlatColors = 8;  // with kUsesColors: each line one colour, as given
    static constexpr unsigned kVariants = 16;

    // A program and where its uniforms are (-1 where the program has none: setting it is then
    // a no-op).
    struct Program {
        GLuint id = 0;
        GLint diffuse = -1, specular = -1, opacity = -1, lit = -1, lightCount = -1, lightDir = -1,
              lightColor = -1, normal = -1, eye = -1, viewDir = -1, perspective = -1, textured = -1,
              texture = -1, normalSource = -1, vertexColors = -1, modulate = -1, textureAlpha = -1,
              cutoff = -1;
    };

    explicit FaceShader(const GlApi& gl) : m_gl(gl) {}
    ~FaceShader();
    FaceShader(const FaceShader&) = delete;
    FaceShader& operator=(const FaceShader&) = delete;

    // Builds the program without features; an error with the compiler's message.
    Result<void> Build();
    // The program without features (0 when Build failed): lines, points, plain faces.
    GLuint Plain() const { return m_programs[0].id; }
    // The program with these features, built on first use; id 0 when it cannot be built.
    const Program& For(unsigned features);

    // normalSource values.
    static constexpr int kFaceNormal = 0, kVertexNormals = 1, kSurfaceSlope = 2;

private:
    Result<void> Make(unsigned features);

    const GlApi& m_gl;
    std::array<Program, kVariants> m_programs{};
    std::array<bool, kVariants> m_tried{};
};

} // namespace dorv::render

/*
 * Draws faces with GLSL programs made from one vertex and one fragment source, a variant for each
 * combination of feature bits. For reduces the bits to an index, has Make build that variant at
 * its first use, and returns the stored id and uniform locations. Build makes variant 0 ahead of
 * drawing and passes its error on, which For does not do for the others. Building, using and
 * deleting programs need the GL context current.
 */
#include "platform/render/FaceShader.h"

#include "platform/render/ShaderProgram.h"

#include <string>

namespace dorv::render {

namespace {

// Each program is these sources with a #define of each of its features in front.
const char* kVertex = R"(
varying vec3 worldPos;
#ifdef VERTEX_NORMALS
varying vec3 vertexNormal;
#endif
#ifdef VERTEX_COLORS
COLOR_VARYING vec3 vertexColor;
#endif
void main() {
    worldPos = gl_Vertex.xyz;
#ifdef VERTEX_NORMALS
    vertexNormal = gl_Normal;
#endif
#ifdef VERTEX_COLORS
    vertexColor = gl_Color.rgb;
#endif
#ifdef TEXTURE
    gl_TexCoord[0] = gl_MultiTexCoord0;
#endif
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

// Lighting is worked out per fragment in the coordinates of gl_Vertex, so eye and the light
// directions must be given in them. lightDir points towards the light; viewDir is not normalised
// here and must arrive as a unit vector. The normal is turned to the viewer, so both sides of a
// face are lit. Unlit parts keep 0.28 of the base colour; a light sum of 0.5 gives 0.28 + 0.36 =
// 0.64 of it, before the highlight. The cutoff discards texels even where textureAlpha is 0.
const char* kFragment = R"(
uniform vec3 diffuse;
uniform vec3 specular;
uniform float opacity;
uniform int lit;
uniform int lightCount;
uniform vec3 lightDir[8];
uniform vec3 lightColor[8];
uniform vec3 normal;
uniform vec3 eye;
uniform vec3 viewDir;
uniform int perspective;
uniform int normalSource;
varying vec3 worldPos;
#ifdef VERTEX_NORMALS
varying vec3 vertexNormal;
#endif
#ifdef VERTEX_COLORS
uniform int vertexColors;
COLOR_VARYING vec3 vertexColor;
#define OWN_COLOR (vertexColors != 0 ? vertexColor : diffuse)
#else
#define OWN_COLOR diffuse
#endif
#ifdef TEXTURE
uniform int textured;
uniform sampler2D tex;
uniform int modulate;
uniform int textureAlpha;
uniform float cutoff;
#endif
void main() {
#ifdef TEXTURE
    vec4 texel = textured != 0 ? texture2D(tex, gl_TexCoord[0].st) : vec4(1.0);
    vec3 base = textured != 0 ? (modulate != 0 ? texel.rgb * diffuse : texel.rgb) : OWN_COLOR;
    if (texel.a * opacity < cutoff)
        discard;
    float alpha = textureAlpha != 0 ? texel.a * opacity : opacity;
#else
    vec3 base = OWN_COLOR;
    float alpha = opacity;
#endif
    if (lit == 0) {
        gl_FragColor = vec4(base, alpha);
        return;
    }
    vec3 v = perspective != 0 ? normalize(eye - worldPos) : viewDir;
    // The face's own normal, the points' normals, or the slope of the surface drawn.
    // Each slope made a unit first: squares of coordinates as large as 1e12 or as small as
    // 1e-10 would leave the float range.
#ifdef VERTEX_NORMALS
    vec3 n = normalSource == 1   ? normalize(vertexNormal)
             : normalSource == 2 ? normalize(cross(normalize(dFdx(worldPos)), normalize(dFdy(worldPos))))
                                 : normalize(normal);
#else
    vec3 n = normalSource == 2 ? normalize(cross(normalize(dFdx(worldPos)), normalize(dFdy(worldPos))))
                               : normalize(normal);
#endif
    if (dot(n, v) < 0.0)
        n = -n;
    vec3 light = vec3(0.0);
    vec3 shine = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        if (i >= lightCount)
            break;
        vec3 l = normalize(lightDir[i]);
        float d = dot(n, l);
        if (d <= 0.0)
            continue;
        light += lightColor[i] * d;
        vec3 h = normalize(l + v);
        shine += lightColor[i] * pow(max(dot(n, h), 0.0), 40.0);
    }
    vec3 color = base * (0.28 + 0.72 * min(light, vec3(1.0))) + specular * shine * 0.6;
    gl_FragColor = vec4(min(color, vec3(1.0)), alpha);
}
)";

// kUsesTexture alone gives version 120, a plain COLOR_VARYING and TEXTURE. Both stages must get
// the same features, or their varyings would not match.
std::string WithFeatures(const char* source, unsigned features) {
    // Colours not interpolated need the flat qualifier of version 1.30.
    const bool flat = (features & FaceShader::kFlatColors) != 0;
    // GLSL wants #version ahead of the other directives, so the defines follow it.
    std::string text = flat ? "#version 130\n#define COLOR_VARYING flat varying\n"
                            : "#version 120\n#define COLOR_VARYING varying\n";
    if (features & FaceShader::kUsesTexture)
        text += "#define TEXTURE\n";
    if (features & FaceShader::kUsesNormals)
        text += "#define VERTEX_NORMALS\n";
    if (features & FaceShader::kUsesColors)
        text += "#define VERTEX_COLORS\n";
    return text + source;
}

} // namespace

// Id 0 marks a variant that was not asked for or did not build.
FaceShader::~FaceShader() {
    for (const Program& program : m_programs)
        if (program.id)
            m_gl.DeleteProgram(program.id);
}

Result<void> FaceShader::Build() {
    return Make(0);
}

const FaceShader::Program& FaceShader::For(unsigned features) {
    // The mask yields a valid index only while kVariants is a power of two.
    features &= kVariants - 1;
    // A variant that does not build keeps id 0.
    if (!m_tried[features])
        (void)Make(features);
    return m_programs[features];
}

Result<void> FaceShader::Make(unsigned features) {
    // Set before the build, so that For does not compile a failing variant again at each draw.
    m_tried[features] = true;
    const std::string vertex = WithFeatures(kVertex, features);
    const std::string fragment = WithFeatures(kFragment, features);
    Program p;
    // A failure returns from here, before m_programs is written.
    p.id = TRY(BuildProgram(m_gl, vertex.c_str(), fragment.c_str(), "face shader"));
    // A uniform the variant lacks, such as tex without TEXTURE, gets location -1, which GL ignores
    // when it is set.
    auto at = [&](const char* name) { return m_gl.GetUniformLocation(p.id, name); };
    p.diffuse = at("diffuse");
    p.specular = at("specular");
    p.opacity = at("opacity");
    p.lit = at("lit");
    p.lightCount = at("lightCount");
    // An array's name gives the location of its first element; the eight vectors can be set from
    // there in one call.
    p.lightDir = at("lightDir");
    p.lightColor = at("lightColor");
    p.normal = at("normal");
    p.eye = at("eye");
    p.viewDir = at("viewDir");
    p.perspective = at("perspective");
    p.textured = at("textured");
    p.texture = at("tex");
    p.normalSource = at("normalSource");
    p.vertexColors = at("vertexColors");
    p.modulate = at("modulate");
    p.textureAlpha = at("textureAlpha");
    p.cutoff = at("cutoff");
    m_programs[features] = p;
    return {};
}

} // namespace dorv::render

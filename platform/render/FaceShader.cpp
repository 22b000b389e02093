#include "platform/render/FaceShader.h"

#include "platform/render/ShaderProgram.h"

namespace dorv::render {

namespace {

const char* kVertex = R"(#version 120
varying vec3 worldPos;
varying vec3 vertexNormal;
varying vec3 vertexColor;
void main() {
    worldPos = gl_Vertex.xyz;
    vertexNormal = gl_Normal;
    vertexColor = gl_Color.rgb;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

const char* kFragment = R"(#version 120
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
uniform int textured;
uniform sampler2D tex;
uniform int normalSource;
uniform int vertexColors;
uniform int modulate;
uniform int textureAlpha;
uniform float cutoff;
varying vec3 worldPos;
varying vec3 vertexNormal;
varying vec3 vertexColor;
void main() {
    vec4 texel = textured != 0 ? texture2D(tex, gl_TexCoord[0].st) : vec4(1.0);
    vec3 base = textured != 0       ? (modulate != 0 ? texel.rgb * diffuse : texel.rgb)
                : vertexColors != 0 ? vertexColor
                                    : diffuse;
    if (texel.a * opacity < cutoff)
        discard;
    float alpha = textureAlpha != 0 ? texel.a * opacity : opacity;
    if (lit == 0) {
        gl_FragColor = vec4(base, alpha);
        return;
    }
    vec3 v = perspective != 0 ? normalize(eye - worldPos) : viewDir;
    // The face's own normal, the points' normals, or the slope of the surface drawn.
    vec3 n = normalSource == 1   ? normalize(vertexNormal)
             // Each slope made a unit first: squares of coordinates as large as 1e12 or as
             // small as 1e-10 would leave the float range.
             : normalSource == 2 ? normalize(cross(normalize(dFdx(worldPos)), normalize(dFdy(worldPos))))
                                 : normalize(normal);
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

} // namespace

FaceShader::~FaceShader() {
    if (m_program)
        m_gl.DeleteProgram(m_program);
}

bool FaceShader::Build(std::string& error) {
    m_program = BuildProgram(m_gl, kVertex, kFragment, "face shader", error);
    if (!m_program)
        return false;
    auto at = [&](const char* name) { return m_gl.GetUniformLocation(m_program, name); };
    diffuse = at("diffuse");
    specular = at("specular");
    opacity = at("opacity");
    lit = at("lit");
    lightCount = at("lightCount");
    lightDir = at("lightDir");
    lightColor = at("lightColor");
    normal = at("normal");
    eye = at("eye");
    viewDir = at("viewDir");
    perspective = at("perspective");
    textured = at("textured");
    texture = at("tex");
    normalSource = at("normalSource");
    vertexColors = at("vertexColors");
    modulate = at("modulate");
    textureAlpha = at("textureAlpha");
    cutoff = at("cutoff");
    return true;
}

} // namespace dorv::render

#pragma once

// What the renderer keeps in the context between frames: each shell's points, normals,
// colours, texture coordinates and triangles in buffers, each image as a texture. Made when
// an item is first drawn, and again only when the scene database says it changed: a new key
// (an item replaced), or edits counted on it (normals or colours set in place). What a frame
// did not draw is dropped after it, so the cache holds at most what the last frame drew.
// Items without a key (0: drawn from outside the database) get buffers for one frame.

#include "platform/hoops/Scene.h"
#include "platform/render/GlApi.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace dorv::render {

struct MeshBuffer {
    GLuint vertices = 0; // points, then the normals, colours and uvs the shell has
    GLuint indices = 0;  // triangles; 0 for a point cloud
    GLsizei count = 0;   // indices, or points of a cloud
    // Byte offsets in vertices, -1 when the shell has none (one per point) of them.
    long normals = -1;
    long colors = -1;
    long uvs = -1;
};

class GpuCache {
public:
    explicit GpuCache(const GlApi& gl) : m_gl(gl) {}
    ~GpuCache(); // with the context current
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // The buffers of a shell of the frame, with its triangles (or, for a cloud, none).
    const MeshBuffer& Mesh(scenedb::Key key, std::uint32_t edits, const scenedb::Shell& shell,
                           bool triangles);
    // The texture of an image of the frame; 0 when it cannot be one.
    GLuint Texture(scenedb::Key key, std::uint32_t edits, const scenedb::Image& image);
    // Ends a frame: drops what was made for it alone and, with sweep, what it did not use.
    void EndFrame(bool sweep);

    std::size_t CachedMeshes() const { return m_meshes.size(); }
    std::size_t CachedTextures() const { return m_textures.size(); }
    // Shells and images uploaded since the cache was made.
    std::size_t MeshUploads() const { return m_meshUploads; }
    std::size_t TextureUploads() const { return m_textureUploads; }

private:
    struct CachedMesh {
        std::uint32_t edits = 0;
        bool triangles = false;
        bool used = false;
        MeshBuffer buffer;
    };
    struct CachedTexture {
        std::uint32_t edits = 0;
        bool used = false;
        GLuint texture = 0;
    };

    MeshBuffer Upload(const scenedb::Shell& shell, bool triangles);
    GLuint Upload(const scenedb::Image& image);
    void Delete(const MeshBuffer& buffer);

    const GlApi& m_gl;
    std::unordered_map<scenedb::Key, CachedMesh> m_meshes;
    std::unordered_map<scenedb::Key, CachedTexture> m_textures;
    // Of items without a key, for this frame.
    std::unordered_map<const scenedb::Shell*, CachedMesh> m_frameMeshes;
    std::unordered_map<const scenedb::Image*, GLuint> m_frameTextures;
    std::size_t m_meshUploads = 0;
    std::size_t m_textureUploads = 0;
};

} // namespace dorv::render

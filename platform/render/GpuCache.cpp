/*
 * Uploads shells and images on demand and hands back the GL objects made for them. Items with a
 * key go into maps that last between frames and are marked as used on each request; items with key
 * 0 go into maps keyed by their address. EndFrame empties the address maps, deletes unmarked keyed
 * items when sweeping, and clears the marks for the next frame. GL calls run throughout, so the
 * context must be current.
 */
#include "platform/render/GpuCache.h"

#include "platform/render/Triangulate.h"

#include <GL/glext.h>

#include <cstring>

namespace dorv::render {

GpuCache::~GpuCache() {
    // Without a sweep this removes only the items of the frame; the keyed ones are deleted below.
    EndFrame(false);
    for (auto& [key, mesh] : m_meshes)
        Delete(mesh.buffer);
    for (auto& [key, texture] : m_textures)
        m_gl.DeleteTextures(1, &texture.texture);
}

const MeshBuffer& GpuCache::Mesh(scenedb::Key key, std::uint32_t edits, const scenedb::Shell& shell,
                                 bool triangles) {
    CachedMesh* entry = nullptr;
    if (key == 0) {
        // The address is the identity here, so the shell must stay in place until EndFrame.
        // Another shell at the same address with equal edits would get these buffers.
        entry = &m_frameMeshes[&shell];
    } else {
        entry = &m_meshes[key];
        entry->used = true;
    }
    const bool made = entry->buffer.vertices != 0;
    if (!made || entry->edits != edits || entry->triangles != triangles) {
        if (made)
            Delete(entry->buffer);
        entry->buffer = Upload(shell, triangles);
        entry->edits = edits;
        entry->triangles = triangles;
        ++m_meshUploads;
    }
    return entry->buffer;
}

MeshBuffer GpuCache::Upload(const scenedb::Shell& shell, bool triangles) {
    MeshBuffer buffer;
    const std::size_t n = shell.points.size();
    std::size_t bytes = n * sizeof(scenedb::Point);
    // Reserves room for an attribute only when it has one value per point. With 10 points, normals
    // start at 10 * sizeof(Point) and colours at 20 * sizeof(Point); with only 9 colours their
    // offset stays -1 and the uvs follow the normals directly.
    auto place = [&](std::size_t size, std::size_t each, long& at) {
        if (size != n || n == 0)
            return;
        at = long(bytes);
        bytes += n * each;
    };
    place(shell.normals.size(), sizeof(scenedb::Point), buffer.normals);
    place(shell.colors.size(), sizeof(scenedb::Rgb), buffer.colors);
    place(shell.uvs.size(), sizeof(scenedb::Uv), buffer.uvs);
    m_gl.GenBuffers(1, &buffer.vertices);
    m_gl.BindBuffer(GL_ARRAY_BUFFER, buffer.vertices);
    m_gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STATIC_DRAW);
    auto fill = [&](long at, const void* data, std::size_t size) {
        if (at >= 0)
            m_gl.BufferSubData(GL_ARRAY_BUFFER, GLintptr(at), GLsizeiptr(size), data);
    };
    fill(0, shell.points.data(), n * sizeof(scenedb::Point));
    fill(buffer.normals, shell.normals.data(), n * sizeof(scenedb::Point));
    fill(buffer.colors, shell.colors.data(), n * sizeof(scenedb::Rgb));
    fill(buffer.uvs, shell.uvs.data(), n * sizeof(scenedb::Uv));
    m_gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (!triangles) {
        buffer.count = GLsizei(n);
        return buffer;
    }
    const std::vector<std::uint32_t> indices = ShellTriangles(shell);
    buffer.count = GLsizei(indices.size());
    m_gl.GenBuffers(1, &buffer.indices);
    m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.indices);
    m_gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                    indices.data(), GL_STATIC_DRAW);
    // While an element buffer is bound, DrawElements reads its pointer as an offset, so a later
    // draw from client memory would go wrong.
    m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return buffer;
}

void GpuCache::Delete(const MeshBuffer& buffer) {
    m_gl.DeleteBuffers(1, &buffer.vertices);
    if (buffer.indices)
        m_gl.DeleteBuffers(1, &buffer.indices);
}

GLuint GpuCache::Texture(scenedb::Key key, std::uint32_t edits, const scenedb::Image& image) {
    if (key == 0) {
        // The edit count is not looked at here: the first upload stands for the whole frame.
        auto [it, added] = m_frameTextures.try_emplace(&image, 0);
        if (added) {
            it->second = Upload(image);
            ++m_textureUploads;
        }
        return it->second;
    }
    auto [it, added] = m_textures.try_emplace(key);
    CachedTexture& entry = it->second;
    entry.used = true;
    // A result of 0 is kept as well, so an unusable image is not tried again until its edits
    // change.
    if (added || entry.edits != edits) {
        if (entry.texture)
            m_gl.DeleteTextures(1, &entry.texture);
        entry.texture = Upload(image);
        entry.edits = edits;
        ++m_textureUploads;
    }
    return entry.texture;
}

GLuint GpuCache::Upload(const scenedb::Image& image) {
    const int bytes = scenedb::BytesPerPixel(image.format);
    const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    // The sign tests come first because count wraps for a negative size. The limit of 16384 a side
    // keeps the copy below to 1 GiB.
    if (image.width <= 0 || image.height <= 0 || image.width > 16384 || image.height > 16384 ||
        image.pixels.size() < count * std::size_t(bytes))
        return 0;
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* src = image.pixels.data() + i * std::size_t(bytes);
        std::uint8_t* dst = rgba.data() + i * 4;
        // A single byte is grey: 128 becomes 128, 128, 128, 255. Three bytes get an opaque alpha,
        // four keep their own.
        if (bytes == 1) {
            dst[0] = dst[1] = dst[2] = src[0];
            dst[3] = 255;
        } else {
            dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
            dst[3] = bytes == 4 ? src[3] : 255;
        }
    }
    return m_gl.UploadRgba(image.width, image.height, rgba.data());
}

void GpuCache::EndFrame(bool sweep) {
    for (auto& [shell, mesh] : m_frameMeshes)
        Delete(mesh.buffer);
    m_frameMeshes.clear();
    for (auto& [image, texture] : m_frameTextures)
        if (texture)
            m_gl.DeleteTextures(1, &texture);
    m_frameTextures.clear();
    // An item drawn in one frame loses its mark here; if the next frame does not request it, that
    // frame's sweep deletes it. Marks are cleared without a sweep too.
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (sweep && !it->second.used) {
            Delete(it->second.buffer);
            it = m_meshes.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (sweep && !it->second.used) {
            if (it->second.texture)
                m_gl.DeleteTextures(1, &it->second.texture);
            it = m_textures.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

} // namespace dorv::render

// Pictures of the view through the renderer (not in the Windows build, which has no renderer).
#include "platform/codec/PngFile.h"
#include "platform/render/SceneRenderer.h"
#include "platform/view/HostView3D.h"

#include <exception>

namespace dorv::view {

bool HostView3D::Render(render::RgbaImage& frame, std::string& error) {
    try {
        Update();
        if (!m_renderer)
            m_renderer = std::make_shared<render::SceneRenderer>();
        Result<render::RgbaImage> drawn = m_renderer->Render(m_picture, m_width, m_height);
        if (!drawn) {
            error = drawn.GetError().Reason();
            return false;
        }
        frame = std::move(drawn).Value();
        return true;
    } catch (const std::exception& e) {
        error = std::string("cannot render the view: ") + e.what();
        return false;
    }
}

void HostView3D::WarmUpRenderer() {
    if (!m_renderer)
        m_renderer = std::make_shared<render::SceneRenderer>();
    m_renderer->WarmUp(m_width, m_height);
}

bool HostView3D::RenderToPng(const std::string& path, std::string& error) {
    render::RgbaImage frame;
    if (!Render(frame, error))
        return false;
    const Result<void> written = codec::WritePng(path, frame.Rows());
    if (!written)
        error = written.GetError().Reason();
    return written.HasValue();
}

} // namespace dorv::view

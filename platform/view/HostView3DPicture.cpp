// Pictures of the view through the renderer (not in the Windows build, which has no renderer).
#include "platform/codec/PngFile.h"
#include "platform/render/SceneRenderer.h"
#include "platform/view/HostView3D.h"

#include <exception>

namespace dorv::view {

Result<render::RgbaImage> HostView3D::Render() {
    try {
        Update();
        if (!m_renderer)
            m_renderer = std::make_shared<render::SceneRenderer>();
        return m_renderer->Render(m_picture, m_width, m_height);
    } catch (const std::exception& e) {
        return Error(std::string("cannot render the view: ") + e.what());
    }
}

void HostView3D::WarmUpRenderer() {
    if (!m_renderer)
        m_renderer = std::make_shared<render::SceneRenderer>();
    m_renderer->WarmUp(m_width, m_height);
}

Result<void> HostView3D::RenderToPng(const std::string& path) {
    const render::RgbaImage frame = TRY(Render());
    return codec::WritePng(path, frame.Rows());
}

} // namespace dorv::view

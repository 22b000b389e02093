// OSMesa render target: one context, a colour buffer we own, resized per frame.
#include "platform/render/RenderTarget.h"

#include <GL/osmesa.h>

#include <cstring>
#include <vector>

namespace dorv::render {

RenderTarget::~RenderTarget() = default;

namespace {

constexpr int kMaxSide = 16384;

class OffscreenTarget final : public RenderTarget {
public:
    // The body runs before the members are destroyed, so the context goes while the buffer it
    // draws into still exists.
    ~OffscreenTarget() override {
        if (m_context)
            OSMesaDestroyContext(m_context);
    }

    Result<void> Begin(int width, int height) override {
        if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
            return Error("frame size " + std::to_string(width) + "x" + std::to_string(height) +
                         " is out of range (1 to " + std::to_string(kMaxSide) + ")");
        // The context is made once and serves later frames of other sizes too; a failed creation
        // is tried again at the next call.
        if (!m_context) {
            m_context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 8, 0, nullptr);
            if (!m_context)
                return Error("cannot create an OSMesa context");
        }
        m_width = width;
        m_height = height;
        // The assignment clears the frame and may move the storage, so the context has to be bound
        // again below even when the size is unchanged.
        m_buffer.assign(std::size_t(width) * height * 4, 0);
        if (!OSMesaMakeCurrent(m_context, m_buffer.data(), GL_UNSIGNED_BYTE, width, height))
            return Error("cannot make the OSMesa context current");
        return {};
    }

    void* ProcAddress(const char* name) override {
        return reinterpret_cast<void*>(OSMesaGetProcAddress(name));
    }

    Result<RgbaImage> End() override {
        if (m_buffer.empty())
            return Error("no frame was begun");
        using Finish = void (*)();
        // Drawing may still be pending; it has to be complete before the buffer is read.
        if (auto finish = reinterpret_cast<Finish>(OSMesaGetProcAddress("glFinish")))
            finish();
        // OSMesa keeps the bottom row first.
        RgbaImage frame(m_width, m_height);
        std::size_t row = std::size_t(m_width) * 4;
        // Rows are copied in reverse: in a frame 3 high, row 0 of the result comes from row 2 of
        // the buffer.
        for (int y = 0; y < m_height; ++y)
            std::memcpy(frame.At(0, y), m_buffer.data() + row * (m_height - 1 - y), row);
        return frame;
    }

    void Release() override {
        // A context other than this target's is left current.
        if (m_context && OSMesaGetCurrentContext() == m_context)
            OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    }

private:
    OSMesaContext m_context = nullptr;
    // OSMesa draws straight into this storage, so it must not be resized while the context is
    // bound to it.
    std::vector<std::uint8_t> m_buffer;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

std::unique_ptr<RenderTarget> MakeOffscreenTarget() {
    return std::make_unique<OffscreenTarget>();
}

} // namespace dorv::render

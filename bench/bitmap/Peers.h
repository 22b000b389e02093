// The decoders the reader is measured against, each given the file the same way: read whole
// into memory with pread, then decoded to 8-bit RGB rows, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace dorv::bench {

// A decoded picture as its decoder holds it; released when the object goes.
class Decoded {
public:
    Decoded() = default;
    Decoded(const std::uint8_t* rows, int width, int height, std::size_t stride,
            std::function<void()> release)
        : m_rows(rows), m_width(width), m_height(height), m_stride(stride),
          m_release(std::move(release)) {}
    Decoded(Decoded&& other) noexcept { *this = std::move(other); }
    Decoded& operator=(Decoded&& other) noexcept;
    ~Decoded();

    bool Valid() const { return m_rows != nullptr; }
    // CRC-32 of width x 3 bytes of each row.
    std::uint32_t Crc() const;

private:
    const std::uint8_t* m_rows = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
    std::function<void()> m_release;
};

enum class Peer { Ours, Stb, Sdl, GdkPixbuf };
inline constexpr Peer kCompiledPeers[] = {Peer::Ours, Peer::Stb, Peer::Sdl, Peer::GdkPixbuf};
const char* PeerName(Peer peer);
Peer PeerNamed(const std::string& name);

// Reads and decodes path; invalid when the decoder refuses it.
Decoded Decode(Peer peer, const std::string& path);

} // namespace dorv::bench

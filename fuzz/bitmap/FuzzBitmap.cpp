// Feeds arbitrary bytes, as a file, to ReadBitmapFile and ReadBitmapAsRgb; every call must
// give back every object it took.
#include "host/win32/LocalMemory.h"
#include "images/BitmapReader.h"
#include "images/RgbImage.h"
#include "platform/win32/Diagnostics.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The counts keep a fixed order, so two snapshots can be compared with ==.
std::array<std::size_t, 4> liveObjects() {
    return {dorv::win32::LiveLocalBlocks(), dorv::win32::LiveKernelObjects(),
            dorv::win32::LiveGdiObjects(), dorv::win32::LiveFileViews()};
}

// One in-memory file, rewritten for each input.
class InputFile {
public:
    InputFile() : fd_(::memfd_create("bitmap", MFD_CLOEXEC)) {
        if (fd_ < 0)
            std::abort();
        // The readers open files by name, so the descriptor is reached through its /proc path;
        // that path is ASCII, so widening it char by char is exact.
        const std::string path = "/proc/self/fd/" + std::to_string(fd_);
        name_.assign(path.begin(), path.end());
    }
    void write(const std::uint8_t* data, std::size_t size) {
        // Emptying the file first keeps the tail of a longer earlier input out of a shorter one.
        if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))
            std::abort();
    }
    const std::wstring& name() const { return name_; }

private:
    int fd_;
    std::wstring name_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFile file;
    file.write(data, size);
    const auto before = liveObjects();

    Dorv::Demo::BitmapBits bits;
    if (Dorv::Demo::ReadBitmapFile(file.name(), bits)) {
        // Every byte of the picture was written.
        const std::size_t rows =
            std::size_t(bits.height < 0 ? -std::int64_t{bits.height} : bits.height);
        unsigned sum = 0;
        // Samples every 61st byte at three bytes per pixel: a 10 by 10 picture has 300 bytes, read
        // at 0, 61, 122, 183 and 244.
        for (std::size_t i = 0; i < std::size_t(bits.width) * rows * 3; i += 61)
            sum += bits.pixels[i];
        (void)sum;
        // This buffer goes back through LocalFree, the one from ReadBitmapAsRgb through delete[].
        LocalFree(bits.pixels);
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    if (Dorv::Demo::ReadBitmapAsRgb(file.name(), pixels, width, height)) {
        if (width <= 0 || height <= 0 || width % 4 != 0)
            std::abort();
        delete[] pixels;
    }
    // Both buffers are released by now, and a failed read must leave the counts unchanged too.
    if (liveObjects() != before)
        std::abort();
    return 0;
}

// BMP files built in code, written to a temporary folder.
#pragma once

#include "tests/support/BmpBytes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace dorv::test {

// A file in a folder of its own, removed with the object.
class TempBmp {
public:
    explicit TempBmp(const std::vector<std::uint8_t>& content) {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("dorv-images-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        path_ = dir_ / "picture.bmp";
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
    }
    explicit TempBmp(const BmpFields& file) : TempBmp(file.bytes()) {}
    ~TempBmp() { std::filesystem::remove_all(dir_); }
    TempBmp(const TempBmp&) = delete;
    TempBmp& operator=(const TempBmp&) = delete;

    std::wstring name() const { return path_.wstring(); }
    // Cuts the file to its first `size` bytes, in place.
    void Truncate(std::uintmax_t size) const { std::filesystem::resize_file(path_, size); }

private:
    std::filesystem::path dir_;
    std::filesystem::path path_;
};

} // namespace dorv::test

// The reader's output on every file of the BMP suite and of data/, bit for bit against the
// digests in reader-digests.tsv (written by a known-good build: DORV_UPDATE_DIGESTS=1
// build/bin/images_tests --gtest_filter='ReaderDigests*'), so that a faster path cannot change
// a single byte.
#include "host/win32/LocalMemory.h"
#include "images/BitmapReader.h"
#include "images/RgbImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kDigests = fs::path(DORV_SOURCE_DIR) / "reader-digests.tsv";

// 64-bit FNV-1a: each byte is mixed in before the multiplication, which wraps modulo 2^64, so the
// order of the bytes counts as well as their values.
std::uint64_t Fnv1a(const unsigned char* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

// "w h digest" of ReadBitmapFile and of ReadBitmapAsRgb, or "refused".
std::string DigestsOf(const fs::path& path) {
    std::ostringstream out;
    Dorv::Demo::BitmapBits bits;
    if (Dorv::Demo::ReadBitmapFile(path.wstring(), bits)) {
        // The height may be negative. It is widened to 64 bits before the sign is turned, since
        // the lowest 32-bit value has no positive counterpart: -2 gives 2 rows.
        const std::size_t rows =
            std::size_t(bits.height < 0 ? -std::int64_t(bits.height) : bits.height);
        out << bits.width << ' ' << bits.height << ' ' << std::hex
            << Fnv1a(bits.pixels, std::size_t(bits.width) * rows * 3) << std::dec;
        // The pixels belong to the caller and are local memory here, unlike the array below, which
        // is freed with delete[].
        LocalFree(bits.pixels);
    } else {
        out << "refused";
    }
    unsigned char* raw = nullptr;
    int width = 0, height = 0;
    if (Dorv::Demo::ReadBitmapAsRgb(path.wstring(), raw, width, height)) {
        std::unique_ptr<unsigned char[]> pixels(raw);
        out << '\t' << width << ' ' << height << ' ' << std::hex
            << Fnv1a(raw, std::size_t(width) * std::size_t(height) * 3);
    } else {
        out << "\trefused";
    }
    return out.str();
}

// The keys are relative names with forward slashes, so one digest file serves every machine, and
// the map's sorted order keeps a rewritten file's lines in a stable order.
std::map<std::string, fs::path> Files() {
    std::map<std::string, fs::path> files;
    const fs::path suite = DORV_BMPSUITE_DIR;
    if (fs::exists(suite))
        for (const auto& entry : fs::recursive_directory_iterator(suite))
            if (entry.path().extension() == ".bmp")
                files["suite/" + fs::relative(entry.path(), suite).generic_string()] = entry.path();
    for (const auto& entry : fs::directory_iterator(fs::path(DORV_SOURCE_DIR) / "data"))
        if (entry.path().extension() == ".bmp")
            files["data/" + entry.path().filename().string()] = entry.path();
    return files;
}

TEST(ReaderDigests, EveryFileReadsToTheSameBytes) {
    const auto files = Files();
    // With the variable set, the run records the present output as the expectation and compares
    // nothing, so it ends as skipped and not as passed.
    if (std::getenv("DORV_UPDATE_DIGESTS") != nullptr) {
        std::ofstream out(kDigests);
        for (const auto& [name, path] : files)
            out << name << '\t' << DigestsOf(path) << '\n';
        GTEST_SKIP() << "wrote " << kDigests;
    }
    std::ifstream in(kDigests);
    ASSERT_TRUE(in) << kDigests;
    std::map<std::string, std::string> expected;
    std::string line;
    while (std::getline(in, line)) {
        // Only the first tab separates name from digests, because the digests hold a tab of their
        // own: "a.bmp, tab, 4 2 x, tab, 4 2 y" keeps both halves in the value.
        const auto tab = line.find('\t');
        expected[line.substr(0, tab)] = line.substr(tab + 1);
    }
    std::size_t compared = 0;
    for (const auto& [name, path] : files) {
        auto it = expected.find(name);
        // A file without a digest ends the test at once, while a differing digest is noted and the
        // loop goes on.
        ASSERT_NE(it, expected.end()) << name << " has no digest";
        EXPECT_EQ(DigestsOf(path), it->second) << name;
        ++compared;
    }
    if (files.size() < expected.size())
        GTEST_SKIP() << "the BMP suite is absent: compared " << compared << " files of data/";
}

} // namespace

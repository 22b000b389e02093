// Memory given back behind a pass: VirtualAlloc's MEM_RESET on blocks the process writes, and the
// pages of file views that SetDIBits drops once read. What stays must read as it was.
#include "host/win32/Windows.h"
#include "platform/win32/FileViews.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMB = std::size_t{1} << 20;
constexpr std::size_t kSpan = 2 * kMB;

std::uint8_t Pattern(std::size_t i) {
    return static_cast<std::uint8_t>(i * 131 + i / 4099 + 1);
}

// Only whole 2 MB spans inside the range read as zeros afterwards; every other byte is kept.
TEST(ReleasedPages, MemResetZerosWholeSpansAndKeepsTheRest) {
    constexpr std::size_t kBytes = 9 * kMB;
    auto* block = static_cast<std::uint8_t*>(LocalAlloc(LMEM_FIXED, kBytes));
    ASSERT_NE(block, nullptr);
    for (std::size_t i = 0; i < kBytes; ++i)
        block[i] = Pattern(i);
    const struct {
        std::size_t from, to;
    } ranges[] = {{kMB + 5, 7 * kMB - 3}, {7 * kMB, 8 * kMB}, {100, 100}};
    for (const auto& range : ranges)
        EXPECT_EQ(
            VirtualAlloc(block + range.from, range.to - range.from, MEM_RESET, PAGE_READWRITE),
            block + range.from);
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    for (std::size_t i = 0; i < kBytes; ++i) {
        const std::uintptr_t spanStart = (address + i) / kSpan * kSpan;
        bool discarded = false;
        for (const auto& range : ranges)
            discarded |=
                spanStart >= address + range.from && spanStart + kSpan <= address + range.to;
        ASSERT_EQ(block[i], discarded ? 0 : Pattern(i)) << "byte " << i;
    }
    // The block is still the process's to write.
    std::memset(block, 7, kBytes);
    EXPECT_EQ(block[4 * kMB], 7);
    EXPECT_EQ(LocalFree(block), nullptr);
    // Nothing else is supported.
    EXPECT_EQ(
        VirtualAlloc(reinterpret_cast<void*>(UINTPTR_MAX - 10), 100, MEM_RESET, PAGE_READWRITE),
        nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, kMB, MEM_RESET, PAGE_READWRITE), nullptr);
    EXPECT_EQ(VirtualAlloc(block, kMB, 0x1000, PAGE_READWRITE), nullptr);
}

// A view's dropped pages are read from the file again.
TEST(ReleasedPages, DroppedViewPagesReadFromTheFileAgain) {
    const fs::path path =
        fs::temp_directory_path() / ("dorv-released-" + std::to_string(::getpid()));
    std::string content(3 * kMB + 123, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(Pattern(i));
    std::ofstream(path, std::ios::binary) << content;
    HANDLE file = CreateFileW(path.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(view, content.data(), content.size()), 0);
    dorv::win32::ReleaseViewPages(view + 100, view + content.size() - 5000);
    dorv::win32::ReleaseViewPages(view, view + content.size() + 4 * kMB); // past its end
    EXPECT_EQ(std::memcmp(view, content.data(), content.size()), 0);
    EXPECT_TRUE(dorv::win32::ViewIntact(view));
    // Memory that is no view is left alone.
    std::vector<char> own(content.begin(), content.end());
    dorv::win32::ReleaseViewPages(own.data(), own.data() + own.size());
    EXPECT_TRUE(std::equal(own.begin(), own.end(), content.begin()));
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    CloseHandle(file);
    fs::remove(path);
}

} // namespace

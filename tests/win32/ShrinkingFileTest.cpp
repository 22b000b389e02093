// A file shortened while a view of it is mapped: Windows refuses to shorten it, here another
// process may. The view must stay readable, and what reads from it must learn that it lost pages.
#include "host/win32/Windows.h"
#include "platform/win32/Diagnostics.h"
#include "platform/win32/FileViews.h"
#include "tests/win32/DibHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file of its own, its view, and the handles the view came from.
class MappedFile {
public:
    explicit MappedFile(const std::string& content) {
        path_ = fs::temp_directory_path() /
                ("dorv-shrink-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::ofstream(path_, std::ios::binary) << content;
        file_ = CreateFileW(path_.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
        if (file_ != INVALID_HANDLE_VALUE)
            mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping_ != nullptr)
            view_ =
                static_cast<const unsigned char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
    }
    ~MappedFile() {
        if (view_ != nullptr)
            UnmapViewOfFile(view_);
        if (mapping_ != nullptr)
            CloseHandle(mapping_);
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(file_);
        fs::remove(path_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* view() const { return view_; }
    HANDLE mapping() const { return mapping_; }
    void truncate(off_t size) const { ASSERT_EQ(::truncate(path_.c_str(), size), 0); }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE mapping_ = nullptr;
    const unsigned char* view_ = nullptr;
};

TEST(ShrinkingFile, TheViewReadsZerosForLostPagesAndSaysSo) {
    const std::string content(3 * 65536 + 17, 'b');
    {
        MappedFile file(content);
        ASSERT_NE(file.view(), nullptr);
        EXPECT_TRUE(dorv::win32::ViewIntact(file.view()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.view()), content.size()), content);

        file.truncate(10);
        // Every byte still reads: the kept ones as they were, the lost ones as zeros.
        std::string seen(reinterpret_cast<const char*>(file.view()), content.size());
        EXPECT_EQ(seen.substr(0, 10), content.substr(0, 10));
        EXPECT_EQ(seen.find_first_not_of('\0', 10), std::string::npos);
        EXPECT_FALSE(dorv::win32::ViewIntact(file.view()));
        EXPECT_FALSE(dorv::win32::ViewIntact(file.view() + content.size() - 1));

        // Shorter than the mapping by now: a new view is refused.
        EXPECT_EQ(MapViewOfFile(file.mapping(), FILE_MAP_READ, 0, 0, 0), nullptr);
    }
    EXPECT_EQ(dorv::win32::LiveFileViews(), 0u);
    // Memory that is no view is intact.
    const int local = 0;
    EXPECT_TRUE(dorv::win32::ViewIntact(&local));
}

// The page that holds the new end does not fault, yet its tail is lost too.
TEST(ShrinkingFile, AViewShortenedWithinItsLastPageIsNotIntact) {
    MappedFile file(std::string(100, 'c'));
    ASSERT_NE(file.view(), nullptr);
    file.truncate(50);
    EXPECT_EQ(file.view()[60], 0);
    EXPECT_FALSE(dorv::win32::ViewIntact(file.view()));
}

// SetDIBits from the bits of a view that lost pages meanwhile refuses, as the reader's
// "could not set bits", instead of converting zeros into a picture.
TEST(ShrinkingFile, SetDIBitsRefusesBitsOfAShortenedView) {
    dorv::test::SourceDib source;
    source.width = 4096;
    source.height = 8;
    source.bitCount = 24;
    const std::size_t bytes = std::size_t(source.width) * 3 * source.height;
    for (bool shortened : {false, true}) {
        SCOPED_TRACE(shortened);
        MappedFile file(std::string(bytes, '\x7f'));
        ASSERT_NE(file.view(), nullptr);
        if (shortened)
            file.truncate(4096);
        dorv::test::Section section(source.width, source.height);
        const auto info = source.info();
        const int lines =
            SetDIBits(nullptr, section.handle(), 0, 8, file.view(),
                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
        EXPECT_EQ(lines, shortened ? 0 : 8);
    }
}

// Every live view is guarded; past the guard's slots a view is refused rather than left
// unguarded, and a slot freed by an unmapped view serves the next.
TEST(ShrinkingFile, ViewsPastTheGuardsSlotsAreRefusedUntilOneIsUnmapped) {
    MappedFile file(std::string(4096, 'e'));
    ASSERT_NE(file.view(), nullptr);
    std::vector<const void*> views;
    while (views.size() < 1000) {
        const void* view = MapViewOfFile(file.mapping(), FILE_MAP_READ, 0, 0, 0);
        if (view == nullptr)
            break;
        views.push_back(view);
    }
    EXPECT_LT(views.size(), 1000u);
    EXPECT_GE(views.size(), 100u);
    ASSERT_FALSE(views.empty());
    EXPECT_TRUE(UnmapViewOfFile(views.back()));
    views.pop_back();
    const void* again = MapViewOfFile(file.mapping(), FILE_MAP_READ, 0, 0, 0);
    EXPECT_NE(again, nullptr);
    if (again != nullptr)
        views.push_back(again);
    for (const void* view : views)
        EXPECT_TRUE(UnmapViewOfFile(view));
}

// Bus errors elsewhere are not absorbed: a lost page of a mapping that is no view, and the
// signal sent by another process, end the process as before (through the sanitizer's report in
// a sanitizer build).
TEST(ShrinkingFile, OtherBusErrorsStillEndTheProcess) {
    MappedFile guarded(std::string(65536, 'd'));
    ASSERT_NE(guarded.view(), nullptr); // the handler is in place
    EXPECT_DEATH(
        {
            const int fd = ::open(guarded.path().c_str(), O_RDWR);
            auto* other = static_cast<volatile unsigned char*>(
                ::mmap(nullptr, 65536, PROT_READ, MAP_SHARED, fd, 0));
            if (::ftruncate(fd, 0) == 0)
                (void)other[8192];
            std::_Exit(0);
        },
        "");
    EXPECT_DEATH(
        {
            ::raise(SIGBUS);
            std::_Exit(0);
        },
        "");
}

} // namespace

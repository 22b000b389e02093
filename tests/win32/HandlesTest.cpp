// Files, mappings, local blocks and GDI objects: lifetimes and refusals.
#include "host/win32/Windows.h"
#include "platform/win32/Diagnostics.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Takes resources through creation, use and release, and checks that wrong or repeated releases
// are refused. TempFile puts a file on disk, open() gets a handle to it, and the Files tests carry
// that on to mappings and views. The live counters are compared with a count taken at the start of
// a test, or with zero for views, so a test has to release what it made.
class TempFile {
public:
    explicit TempFile(const std::string& content, const std::string& name = "data.bin") {
        // Process id and counter keep the directories apart, both between test processes running
        // side by side and between two files in one test.
        dir_ = fs::temp_directory_path() /
               ("dorv-win32-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(dir_);
        path_ = dir_ / name;
        // The unnamed stream is closed at the end of this statement, so the content is written out
        // before a test opens the file.
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { fs::remove_all(dir_); }
    std::wstring wide() const { return path_.wstring(); }
    const fs::path& dir() const { return dir_; }

private:
    static inline int counter_ = 0;
    fs::path dir_;
    fs::path path_;
};

// Never creates a file. Failure is INVALID_HANDLE_VALUE here, while a failed mapping or view is
// null, so the checks differ.
HANDLE open(const std::wstring& name) {
    return CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

TEST(Files, ViewOutlivesTheHandlesItCameFrom) {
    TempFile file("hello, mapping");
    HANDLE h = open(file.wide());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 14u);
    EXPECT_EQ(high, 0u);
    HANDLE mapping = CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    // Both handles go before the view is read: the view alone has to keep the bytes mapped.
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(std::memcmp(view, "hello, mapping", 14), 0);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_FALSE(CloseHandle(h));
}

TEST(Files, NonAsciiNamesAreNarrowedToUtf8) {
    TempFile file("x", "b\u00e9ton-\u6f22.bmp");
    HANDLE h = open(file.dir().wstring() + L"/b\u00e9ton-\u6f22.bmp");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h));

    // Script strings arrive as UTF-16 units: a surrogate pair names one character.
    TempFile emoji("x", "\xf0\x9f\x98\x80.bmp");
    // Where wchar_t has 32 bits, the two halves must be joined: 0x10000 + (0x3D << 10) + 0x200 is
    // U+1F600, whose UTF-8 bytes name the file above.
    const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    h = open(emoji.dir().wstring() + L"/" + pair + L".bmp");
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(Files, RefusesWhatCannotBeOpenedOrMapped) {
    TempFile empty("");
    EXPECT_EQ(open(L"/nonexistent/dorv/file.bmp"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(empty.dir().wstring()), INVALID_HANDLE_VALUE);
    // Half a surrogate pair has no UTF-8 form, so there is no name to open.
    const wchar_t loneSurrogate[] = {L'/', 0xD800, 0};
    EXPECT_EQ(open(loneSurrogate), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(L""), INVALID_HANDLE_VALUE);

    HANDLE h = open(empty.wide());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // An empty file has nothing to map, and a read-only mapping cannot extend it to the 10 bytes
    // asked for next.
    EXPECT_EQ(CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 10, nullptr), nullptr);
    EXPECT_TRUE(CloseHandle(h));

    // A non-null address that was never handed out as a handle has to be refused by all three
    // calls.
    int local = 0;
    EXPECT_FALSE(CloseHandle(&local));
    EXPECT_EQ(CreateFileMappingW(&local, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(MapViewOfFile(&local, FILE_MAP_READ, 0, 0, 0), nullptr);
}

// Each view of a series shows its own file's bytes, and a view stays read-only.
TEST(Files, LargeViewsOneAfterAnotherShowTheirOwnFiles) {
    const std::size_t size = (std::size_t{3} << 20) + 123;
    for (char fill : {'p', 'q', 'r'}) {
        SCOPED_TRACE(fill);
        // Each file differs from the one before in its fill, so bytes left over from an earlier
        // view would fail the comparison.
        std::string content(size, fill);
        content[size / 2] = '!';
        TempFile file(content);
        HANDLE h = open(file.wide());
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        HANDLE mapping = CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
        ASSERT_NE(mapping, nullptr);
        auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(std::string(view, size), content);
        // The write runs in a child process, so the view here stays mapped and can be released
        // below.
        EXPECT_DEATH(view[size / 2] = 'x', "");
        EXPECT_TRUE(UnmapViewOfFile(view));
        EXPECT_TRUE(CloseHandle(mapping));
        EXPECT_TRUE(CloseHandle(h));
    }
    EXPECT_EQ(dorv::win32::LiveFileViews(), 0u);
}

// Opening a FIFO for reading waits for a writer; it is refused at once instead. A watchdog
// turns a regression into a failure rather than a hung test.
TEST(Files, RefusesFifosWithoutWaiting) {
    TempFile dir("");
    const fs::path fifo = dir.dir() / "pipe.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::alarm(10);
    EXPECT_EQ(open(fifo.wstring()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(open(L"/dev/null"), INVALID_HANDLE_VALUE);
    ::alarm(0);
}

TEST(LocalMemory, ZeroInitAndForeignPointers) {
    const std::size_t before = dorv::win32::LiveLocalBlocks();
    // Size 0 must still give a block that can be freed; its loop and memset do nothing.
    for (SIZE_T size : {SIZE_T{0}, SIZE_T{16}, SIZE_T{3} << 20}) {
        auto* p = static_cast<unsigned char*>(LocalAlloc(LPTR, size));
        ASSERT_NE(p, nullptr);
        for (SIZE_T i = 0; i < size; i += 4093)
            ASSERT_EQ(p[i], 0) << size;
        // Dirties the block, so that the allocation of the same size after the loop would show
        // reuse without zeroing.
        std::memset(p, 0xAB, size);
        EXPECT_EQ(LocalFree(p), nullptr);
    }
    // A block handed out again after use is zeroed again.
    auto* q = static_cast<unsigned char*>(LocalAlloc(LPTR, SIZE_T{3} << 20));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[12345], 0);
    EXPECT_EQ(LocalFree(q), nullptr);

    int local = 0;
    // LocalFree returns null on success and the pointer itself on refusal.
    EXPECT_EQ(LocalFree(&local), &local);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
    EXPECT_EQ(LocalAlloc(0x2 /* moveable */, 8), nullptr);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, SIZE_MAX), nullptr);
    EXPECT_EQ(dorv::win32::LiveLocalBlocks(), before);
}

TEST(Gdi, SelectedBitmapIsDeletedOnlyAfterItsContext) {
    const std::size_t before = dorv::win32::LiveGdiObjects();
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&h), DIB_RGB_COLORS,
                                       &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(static_cast<const std::uint32_t*>(bits)[3], 0u);
    HGDIOBJ stock = SelectObject(dc, section);
    EXPECT_NE(stock, nullptr);
    // While selected, the bitmap cannot be deleted. Deleting the context releases it without the
    // stock bitmap being selected back, and then the same call succeeds.
    EXPECT_FALSE(DeleteObject(section));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(section));
    EXPECT_FALSE(DeleteObject(section));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(dorv::win32::LiveGdiObjects(), before);
    EXPECT_TRUE(DisableThreadLibraryCalls(nullptr));
}

} // namespace

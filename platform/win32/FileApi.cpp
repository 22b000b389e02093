// Files and read-only file mappings over open(), pread() and private memory (pooled or anonymous).
#include "host/win32/FileMapping.h"
#include "platform/faultpoint/FaultPoint.h"
#include "platform/win32/BlockPool.h"
#include "platform/win32/Diagnostics.h"
#include "platform/win32/ObjectTable.h"
#include "platform/win32/UniqueFd.h"
#include "platform/win32/WideToUtf8.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>

namespace {

using dorv::win32::KernelObjects;
using dorv::win32::TableObject;
using dorv::win32::UniqueFd;

struct FileObject : TableObject {
    UniqueFd fd;
    std::uint64_t size = 0;
};

// Keeps its own descriptor: a mapping outlives the file handle it was made from.
struct MappingObject : TableObject {
    UniqueFd fd;
    std::uint64_t size = 0;
};

// A view's copy of the file: a block of the pool when one backs it whole pages, so that a read
// after the first lands on pages already touched, else memory mapped for it alone.
struct ViewMemory {
    dorv::win32::Block block;
    std::size_t length = 0;
    bool pooled = false;
};

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// Memory for `length` bytes, readable and writable; data null on failure.
ViewMemory AcquireViewMemory(std::size_t length) {
    const std::size_t page = PageSize();
    const std::size_t pages = (length + page - 1) / page * page;
    dorv::win32::Block block = dorv::win32::AcquireBlock(length, false);
    if (block.data != nullptr && reinterpret_cast<std::uintptr_t>(block.data) % page == 0 &&
        pages <= block.capacity)
        return {block, pages, true};
    dorv::win32::ReleaseBlock(block);
    void* address =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return {};
    // Large pages make filling the copy cheaper; a refusal only costs speed.
    dorv::win32::AdviseHugePages(address, length);
    return {{address, length}, length, false};
}

void ReleaseViewMemory(const ViewMemory& memory) {
    if (!memory.pooled) {
        ::munmap(memory.block.data, memory.length);
        return;
    }
    // Writable again before another user of the pool gets it; otherwise left alone (the
    // block may come from malloc, which is not ours to unmap).
    if (::mprotect(memory.block.data, memory.length, PROT_READ | PROT_WRITE) == 0)
        dorv::win32::ReleaseBlock(memory.block);
}

// Live views by address, for UnmapViewOfFile.
class ViewTable {
public:
    void add(const ViewMemory& memory) {
        std::lock_guard lock(mutex_);
        views_[memory.block.data] = memory;
    }
    bool remove(const void* address) {
        ViewMemory memory;
        {
            std::lock_guard lock(mutex_);
            auto it = views_.find(address);
            if (it == views_.end())
                return false;
            memory = it->second;
            views_.erase(it);
        }
        ReleaseViewMemory(memory);
        return true;
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return views_.size();
    }

private:
    std::mutex mutex_;
    std::map<const void*, ViewMemory> views_;
};

ViewTable& Views() {
    static ViewTable table;
    return table;
}

std::uint64_t Combine(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Reads exactly `length` bytes at `offset`; false on an error or an early end of file.
bool ReadAt(int fd, unsigned char* into, std::uint64_t length, std::uint64_t offset) {
    while (length > 0) {
        constexpr std::uint64_t chunk = std::uint64_t{1} << 30;
        const ssize_t got = ::pread(fd, into, static_cast<std::size_t>(std::min(length, chunk)),
                                    static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::uint64_t>(got);
    }
    return true;
}

} // namespace

HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                          LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/,
                          DWORD dwCreationDisposition, DWORD /*dwFlagsAndAttributes*/,
                          HANDLE hTemplateFile) {
    if (lpFileName == nullptr || dwDesiredAccess != GENERIC_READ ||
        dwCreationDisposition != OPEN_EXISTING || hTemplateFile != nullptr)
        return INVALID_HANDLE_VALUE;
    auto path = dorv::win32::WideToUtf8(lpFileName);
    if (!path || path->empty())
        return INVALID_HANDLE_VALUE;
    // Opened without blocking, so that a FIFO or a device is refused rather than waited on.
    UniqueFd fd(::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return INVALID_HANDLE_VALUE;
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status == -1 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) == -1)
        return INVALID_HANDLE_VALUE;
    auto file = std::make_unique<FileObject>();
    file->fd = std::move(fd);
    file->size = static_cast<std::uint64_t>(info.st_size);
    return KernelObjects().add(std::move(file));
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    auto* file = KernelObjects().find<FileObject>(hFile);
    if (file == nullptr)
        return INVALID_FILE_SIZE;
    if (lpFileSizeHigh != nullptr)
        *lpFileSizeHigh = static_cast<DWORD>(file->size >> 32);
    return static_cast<DWORD>(file->size);
}

HANDLE WINAPI CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES /*lpFileMappingAttributes*/,
                                 DWORD flProtect, DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow,
                                 LPCWSTR lpName) {
    auto* file = KernelObjects().find<FileObject>(hFile);
    if (file == nullptr || flProtect != PAGE_READONLY || lpName != nullptr)
        return nullptr;
    std::uint64_t size = Combine(dwMaximumSizeHigh, dwMaximumSizeLow);
    if (size == 0)
        size = file->size;
    // An empty file cannot be mapped, and a read-only mapping cannot grow the file.
    if (size == 0 || size > file->size || !dorv::faultpoint::Allow("CreateFileMappingW"))
        return nullptr;
    auto mapping = std::make_unique<MappingObject>();
    mapping->fd = UniqueFd(::fcntl(file->fd.get(), F_DUPFD_CLOEXEC, 0));
    if (!mapping->fd)
        return nullptr;
    mapping->size = size;
    return KernelObjects().add(std::move(mapping));
}

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess,
                            DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                            SIZE_T dwNumberOfBytesToMap) {
    auto* mapping = KernelObjects().find<MappingObject>(hFileMappingObject);
    if (mapping == nullptr || dwDesiredAccess != FILE_MAP_READ)
        return nullptr;
    constexpr std::uint64_t granularity = 65536;
    std::uint64_t offset = Combine(dwFileOffsetHigh, dwFileOffsetLow);
    if (offset % granularity != 0 || offset >= mapping->size)
        return nullptr;
    std::uint64_t length = dwNumberOfBytesToMap;
    if (length == 0)
        length = mapping->size - offset;
    if (length > mapping->size - offset || !dorv::faultpoint::Allow("MapViewOfFile"))
        return nullptr;
    // A view holds a copy of the file's bytes in memory of its own: Windows keeps a mapped file
    // from shrinking, here another process may truncate it, and a shared mapping would then
    // fault on the lost pages. A file that is shorter than the view by now is refused.
    const ViewMemory memory = AcquireViewMemory(static_cast<std::size_t>(length));
    if (memory.block.data == nullptr)
        return nullptr;
    void* address = memory.block.data;
    if (!ReadAt(mapping->fd.get(), static_cast<unsigned char*>(address), length, offset) ||
        ::mprotect(address, memory.length, PROT_READ) != 0) {
        ReleaseViewMemory(memory);
        return nullptr;
    }
    Views().add(memory);
    return address;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
    return Views().remove(lpBaseAddress) ? TRUE : FALSE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    return KernelObjects().remove(hObject) ? TRUE : FALSE;
}

namespace dorv::win32 {
std::size_t LiveFileViews() {
    return Views().count();
}
} // namespace dorv::win32

// Files and read-only file mappings over open() and mmap().
#include "host/win32/FileMapping.h"
#include "platform/faultpoint/FaultPoint.h"
#include "platform/win32/Diagnostics.h"
#include "platform/win32/FileViews.h"
#include "platform/win32/ObjectTable.h"
#include "platform/win32/UniqueFd.h"
#include "platform/win32/ViewGuard.h"
#include "platform/win32/WideToUtf8.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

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

// A live view: the file mapped read-only, guarded against the file shrinking (ViewGuard.h), with
// a descriptor of its own to tell whether the file still covers it.
struct View {
    void* address = nullptr;
    std::size_t length = 0;
    std::uint64_t offset = 0;
    // Shared because views are copied out of the table: a copy in use keeps the descriptor alive
    // even if another thread unmaps the view meanwhile.
    std::shared_ptr<UniqueFd> fd;
};

// The guard goes first: once unmapped, the address range may be given to another mapping, which
// must not be taken for this view.
void ReleaseView(const View& view) {
    dorv::win32::UnguardRange(view.address);
    ::munmap(view.address, view.length);
}

// Gives 0 when fstat fails. A view is at least one byte long, so callers then treat the file as no
// longer covering it.
std::uint64_t CurrentSize(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size)
                                                       : 0;
}

// Live views by address, for UnmapViewOfFile and ViewIntact.
class ViewTable {
public:
    void add(const View& view) {
        std::lock_guard lock(m_mutex);
        m_views[view.address] = view;
    }
    // Matches only the exact start address of a view; a pointer into its middle is refused.
    bool remove(const void* address) {
        View view;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_views.find(address);
            if (it == m_views.end())
                return false;
            // The entry leaves the table before the memory is unmapped. In the other order, a new
            // view could get the same address and lose its entry to this erase.
            view = it->second;
            m_views.erase(it);
        }
        ReleaseView(view);
        return true;
    }
    // The view holding `address`, if any.
    std::optional<View> containing(const void* address) {
        std::lock_guard lock(m_mutex);
        // upper_bound finds the first view starting after the address, so the one before it is the
        // only candidate. With views of 0x1000 bytes at 0x10000 and 0x30000, 0x10800 steps back to
        // the first and lies inside it, while 0x11000 is just past its end.
        auto it = m_views.upper_bound(address);
        if (it == m_views.begin())
            return std::nullopt;
        --it;
        const auto* begin = static_cast<const unsigned char*>(it->second.address);
        if (static_cast<const unsigned char*>(address) >= begin + it->second.length)
            return std::nullopt;
        return it->second;
    }
    std::size_t count() {
        std::lock_guard lock(m_mutex);
        return m_views.size();
    }

private:
    std::mutex m_mutex;
    std::map<const void*, View> m_views;
};

ViewTable& Views() {
    static ViewTable table;
    return table;
}

// Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 0
// give 4294967296.
std::uint64_t Combine(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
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
    // The non-blocking flag served only the open; it is cleared once the file is known to be
    // regular.
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status == -1 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) == -1)
        return INVALID_HANDLE_VALUE;
    auto file = std::make_unique<FileObject>();
    file->fd = std::move(fd);
    // The size is fixed here: GetFileSize and CreateFileMappingW use this value even if the file
    // changes later.
    file->size = static_cast<std::uint64_t>(info.st_size);
    return KernelObjects().add(std::move(file));
}

// A 5 GB file (0x140000000) gives 1 in the high part and 0x40000000 as the result. Without
// lpFileSizeHigh the caller sees only the low 32 bits.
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
    // A maximum size of zero asks for the whole file.
    std::uint64_t size = Combine(dwMaximumSizeHigh, dwMaximumSizeLow);
    if (size == 0)
        size = file->size;
    // An empty file cannot be mapped, and a read-only mapping cannot grow the file.
    if (size == 0 || size > file->size || !dorv::faultpoint::Allow("CreateFileMappingW"))
        return nullptr;
    auto mapping = std::make_unique<MappingObject>();
    // Duplicated so that closing the file handle leaves the mapping usable.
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
    // Offsets must be multiples of 64 KB, as on Windows, which also meets mmap's page alignment
    // for pages up to that size. An offset below the mapping's size keeps the subtractions below
    // from wrapping.
    if (offset % granularity != 0 || offset >= mapping->size)
        return nullptr;
    std::uint64_t length = dwNumberOfBytesToMap;
    if (length == 0)
        length = mapping->size - offset;
    // Compared with the remaining bytes, not as offset + length, which could overflow. In a
    // mapping of 100000 bytes at offset 65536, length 0 becomes 34464 and 34465 is refused.
    if (length > mapping->size - offset || !dorv::faultpoint::Allow("MapViewOfFile"))
        return nullptr;
    // The file itself, mapped; a file that is shorter than the view by now is refused.
    const int fd = mapping->fd.get();
    void* address = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE, fd,
                           static_cast<off_t>(offset));
    if (address == MAP_FAILED)
        return nullptr;
    View view{address, static_cast<std::size_t>(length), offset, nullptr};
    view.fd = std::make_shared<UniqueFd>(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    // The size is read again because the file may have shrunk since it was opened, and touching a
    // page past its end would raise SIGBUS. The view is not in the table yet, so a failure must
    // release it here.
    if (!*view.fd || CurrentSize(fd) < offset + length ||
        !dorv::win32::GuardRange(address, view.length)) {
        ReleaseView(view);
        return nullptr;
    }
    Views().add(view);
    return address;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
    return Views().remove(lpBaseAddress) ? TRUE : FALSE;
}

// Affects files and mappings only. Views stay mapped until UnmapViewOfFile, even after their
// mapping's handle is closed.
BOOL WINAPI CloseHandle(HANDLE hObject) {
    return KernelObjects().remove(hObject) ? TRUE : FALSE;
}

namespace dorv::win32 {
std::size_t LiveFileViews() {
    return Views().count();
}

void ReleaseViewPages(const void* from, const void* to) {
    const auto view = Views().containing(from);
    if (!view || to <= from)
        return;
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto viewEnd = reinterpret_cast<std::uintptr_t>(view->address) + view->length;
    // The start rounds up and the end down, so that partly covered pages stay. With 4096-byte
    // pages, 0x1001 to 0x4FFF drops 0x2000 to 0x4000; a range within one page drops nothing.
    const auto begin = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
    const auto end = std::min(reinterpret_cast<std::uintptr_t>(to), viewEnd) / page * page;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

bool ViewIntact(const void* address) {
    const auto view = Views().containing(address);
    // Both tests are needed: a file that shrank and grew again passes the size test, though pages
    // may already have faulted. A view of 1000 bytes at offset 65536 needs a file of at least
    // 66536 bytes.
    return !view || (!RangeFaulted(view->address) &&
                     CurrentSize(view->fd->get()) >= view->offset + view->length);
}
} // namespace dorv::win32

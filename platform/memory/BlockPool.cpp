#include "platform/memory/BlockPool.h"

#include "platform/base/Sanitizers.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>

namespace dorv::memory {
namespace {

// Larger requests are refused before they reach the system.
constexpr std::size_t kMaxBlock = std::size_t{1} << 40;

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kDefaultLimit = std::size_t{64} << 20;

std::size_t LimitFromEnvironment() {
    const char* text = std::getenv("DORV_BLOCK_POOL_MB");
    if (text == nullptr || *text < '0' || *text > '9')
        return kDefaultLimit;
    char* end = nullptr;
    const unsigned long long megabytes = std::strtoull(text, &end, 10);
    if (*end != '\0' || megabytes > (std::size_t{1} << 20))
        return kDefaultLimit;
    return static_cast<std::size_t>(megabytes) << 20;
}

std::atomic<std::size_t>& Limit() {
    static std::atomic<std::size_t> limit{LimitFromEnvironment()};
    return limit;
}

// Free 2 MB blocks the kernel could back huge pages with at once: orders 9 and up of
// /proc/buddyinfo, over every zone.
std::size_t FreeHugePages() {
    std::FILE* f = std::fopen("/proc/buddyinfo", "r");
    if (f == nullptr)
        return 0;
    std::size_t pages = 0;
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        // "Node 0, zone   Normal   c0 c1 ... c10"
        const char* p = std::strstr(line, "zone");
        if (p == nullptr)
            continue;
        p += 4;
        while (*p == ' ')
            ++p;
        while (*p != ' ' && *p != '\0')
            ++p; // the zone's name
        for (int order = 0; order <= 10; ++order) {
            char* end = nullptr;
            const unsigned long long count = std::strtoull(p, &end, 10);
            if (end == p)
                break;
            if (order >= 9)
                pages += static_cast<std::size_t>(count) << (order - 9);
            p = end;
        }
    }
    std::fclose(f);
    return pages;
}

#if !DORV_ADDRESS_SANITIZER
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;

// Zeros a kept block for reuse. Its whole spans go back to the system and fault in zeroed when
// touched (its pages may have been discarded already, and zeroing those in place would fault
// them in only to clear them twice); the edges are cleared in place.
void ZeroBlock(void* data, std::size_t bytes) {
    auto* begin = static_cast<char*>(data);
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    const std::size_t head =
        std::min(bytes, (kDiscardSpan - address % kDiscardSpan) % kDiscardSpan);
    const std::size_t tail = (bytes - head) % kDiscardSpan;
    std::memset(begin, 0, head);
    DiscardSpans(begin + head, bytes - head - tail);
    std::memset(begin + bytes - tail, 0, tail);
}

class Pool {
public:
    Block acquire(std::size_t bytes, bool zero) {
        if (bytes < kLargeBlock)
            return small(bytes, zero);
        {
            std::lock_guard lock(m_mutex);
            // The smallest kept block that fits without wasting more than half of it.
            auto best = m_kept.end();
            for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
                if (it->capacity >= bytes && it->capacity / 2 <= bytes &&
                    (best == m_kept.end() || it->capacity < best->capacity))
                    best = it;
            if (best != m_kept.end()) {
                Block block = *best;
                m_keptBytes -= block.capacity;
                m_kept.erase(best);
                if (zero)
                    ZeroBlock(block.data, bytes);
                return block;
            }
        }
        std::size_t capacity = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* data =
            ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED)
            return {};
        AdviseHugePages(data, capacity);
        return {data, capacity};
    }

    void release(Block block) {
        if (block.data == nullptr)
            return;
        if (block.capacity < kLargeBlock) {
            std::free(block.data);
            return;
        }
        std::list<Block> evicted;
        {
            std::lock_guard lock(m_mutex);
            m_kept.push_back(block);
            m_keptBytes += block.capacity;
            // Beyond the limit the smallest blocks go first: a large one serves any picture.
            // Of blocks alike the newest goes: an older one has served more requests, so more
            // of its pages are touched already.
            const std::size_t limit = Limit().load();
            while (m_keptBytes > limit) {
                auto smallest = m_kept.begin();
                for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
                    if (it->capacity <= smallest->capacity)
                        smallest = it;
                m_keptBytes -= smallest->capacity;
                evicted.splice(evicted.end(), m_kept, smallest);
            }
        }
        for (const Block& b : evicted)
            ::munmap(b.data, b.capacity);
    }

    // Drops the oldest kept blocks until at most limit bytes stay.
    void trimTo(std::size_t limit) {
        std::list<Block> evicted;
        {
            std::lock_guard lock(m_mutex);
            while (!m_kept.empty() && m_keptBytes > limit) {
                m_keptBytes -= m_kept.front().capacity;
                evicted.splice(evicted.end(), m_kept, m_kept.begin());
            }
        }
        for (const Block& b : evicted)
            ::munmap(b.data, b.capacity);
    }

    std::size_t kept() {
        std::lock_guard lock(m_mutex);
        return m_keptBytes;
    }

    void trim() { trimTo(0); }

private:
    static Block small(std::size_t bytes, bool zero) {
        std::size_t capacity = bytes == 0 ? 1 : bytes;
        void* data = zero ? std::calloc(1, capacity) : std::malloc(capacity);
        return {data, data == nullptr ? 0 : capacity};
    }

    std::mutex m_mutex;
    std::list<Block> m_kept;
    std::size_t m_keptBytes = 0;
};

// Never destroyed: blocks of objects destroyed at exit after it (large arrays of other
// singletons, through the allocator set-up's operator delete) still come back to it.
Pool& ThePool() {
    static Pool* instance = new Pool;
    return *instance;
}
#endif

} // namespace

#if DORV_ADDRESS_SANITIZER
Block AcquireBlock(std::size_t bytes, bool zero) {
    if (bytes > kMaxBlock)
        return {};
    std::size_t capacity = bytes == 0 ? 1 : bytes;
    void* data = zero ? std::calloc(1, capacity) : std::malloc(capacity);
    return {data, data == nullptr ? 0 : capacity};
}
void ReleaseBlock(Block block) {
    std::free(block.data);
}
void TrimBlockPool() {}
void SetBlockPoolLimit(std::size_t bytes) {
    Limit() = bytes;
}
std::size_t BlockPoolKept() {
    return 0;
}
#else
Block AcquireBlock(std::size_t bytes, bool zero) {
    if (bytes > kMaxBlock)
        return {};
    return ThePool().acquire(bytes, zero);
}
void ReleaseBlock(Block block) {
    ThePool().release(block);
}
void TrimBlockPool() {
    ThePool().trim();
}
void SetBlockPoolLimit(std::size_t bytes) {
    Limit() = bytes;
    ThePool().trimTo(bytes);
}
std::size_t BlockPoolKept() {
    return ThePool().kept();
}
#endif

std::size_t BlockPoolLimit() {
    return Limit().load();
}

void DiscardSpans(void* address, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t first = (begin + kDiscardSpan - 1) / kDiscardSpan * kDiscardSpan;
    const std::uintptr_t last = (begin + bytes) / kDiscardSpan * kDiscardSpan;
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void AdviseHugePages(void* address, std::size_t bytes) {
    const std::size_t wanted = (bytes + kHugePage - 1) / kHugePage;
    if (wanted > 0 && FreeHugePages() >= 2 * wanted)
        ::madvise(address, bytes, MADV_HUGEPAGE);
}

} // namespace dorv::memory

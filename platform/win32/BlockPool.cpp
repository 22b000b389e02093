/*
 * Serves blocks under 1 MB from malloc and larger ones from mmap, and keeps released large blocks
 * in a list so that a later request of similar size reuses them. AcquireBlock and ReleaseBlock go
 * through one process-wide pool, where a mutex guards the list and its byte count. A block's
 * capacity tells release which allocator it came from, so a Block must come back unchanged. In
 * address sanitizer builds the pool is compiled out and malloc serves the requests.
 */
#include "platform/win32/BlockPool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define DORV_PLAIN_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested rather than joined to the condition above: a preprocessor without __has_feature could not
// parse the call.
#define DORV_PLAIN_BLOCKS 1
#endif
#endif

namespace dorv::win32 {
namespace {

// Larger requests are refused before they reach the system.
constexpr std::size_t kMaxBlock = std::size_t{1} << 40;

#ifndef DORV_PLAIN_BLOCKS
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kKeptLimit = std::size_t{512} << 20;

class Pool {
public:
    Block acquire(std::size_t bytes, bool zero) {
        if (bytes < kLargeBlock)
            return small(bytes, zero);
        {
            std::lock_guard lock(mutex_);
            // The smallest kept block that fits without wasting more than half of it.
            auto best = kept_.end();
            // For 3 MB, a kept 4 MB block fits (half of it is 2 MB), while an 8 MB one is passed
            // over because its half, 4 MB, exceeds the request.
            for (auto it = kept_.begin(); it != kept_.end(); ++it)
                if (it->capacity >= bytes && it->capacity / 2 <= bytes &&
                    (best == kept_.end() || it->capacity < best->capacity))
                    best = it;
            if (best != kept_.end()) {
                Block block = *best;
                keptBytes_ -= block.capacity;
                kept_.erase(best);
                // A reused block holds old data. Only the requested bytes are cleared, so the rest
                // of the capacity may still hold it.
                if (zero)
                    std::memset(block.data, 0, bytes);
                return block;
            }
        }
        // Rounded up to whole huge pages: 3 MB becomes 4 MB. Fresh anonymous pages are already
        // zero, so this path ignores the zero flag.
        std::size_t capacity = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* data =
            ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED)
            return {};
        ::madvise(data, capacity, MADV_HUGEPAGE);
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
            std::lock_guard lock(mutex_);
            // Blocks are evicted oldest first until the new one fits under the limit. They are
            // only collected here and unmapped after the lock is dropped, so other threads don't
            // wait on munmap.
            while (!kept_.empty() && keptBytes_ + block.capacity > kKeptLimit) {
                keptBytes_ -= kept_.front().capacity;
                evicted.splice(evicted.end(), kept_, kept_.begin());
            }
            if (block.capacity <= kKeptLimit) {
                kept_.push_back(block);
                keptBytes_ += block.capacity;
            } else {
                evicted.push_back(block);
            }
        }
        for (const Block& b : evicted)
            ::munmap(b.data, b.capacity);
    }

    void trim() {
        std::list<Block> evicted;
        {
            std::lock_guard lock(mutex_);
            evicted.swap(kept_);
            keptBytes_ = 0;
        }
        for (const Block& b : evicted)
            ::munmap(b.data, b.capacity);
    }

    ~Pool() { trim(); }

private:
    static Block small(std::size_t bytes, bool zero) {
        std::size_t capacity = bytes == 0 ? 1 : bytes;
        void* data = zero ? std::calloc(1, capacity) : std::malloc(capacity);
        return {data, data == nullptr ? 0 : capacity};
    }

    std::mutex mutex_;
    std::list<Block> kept_;
    std::size_t keptBytes_ = 0;
};

Pool& ThePool() {
    static Pool instance;
    return instance;
}
#endif

} // namespace

#ifdef DORV_PLAIN_BLOCKS
Block AcquireBlock(std::size_t bytes, bool zero) {
    // By default the address sanitizer ends the process on an oversized malloc instead of
    // returning null, so such sizes are turned away first.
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
#else
Block AcquireBlock(std::size_t bytes, bool zero) {
    return ThePool().acquire(bytes, zero);
}
void ReleaseBlock(Block block) {
    ThePool().release(block);
}
void TrimBlockPool() {
    ThePool().trim();
}
#endif

} // namespace dorv::win32

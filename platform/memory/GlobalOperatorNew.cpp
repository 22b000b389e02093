// The allocator set-up of every program of ours that reads bitmaps (plugin-host, bmpread) and of
// the bitmap benchmark, linked into the executable (dorv_allocator_setup): operator new and
// delete hand blocks of 1 MB and more to the block pool, where the local heap and DIB sections
// take theirs (BlockPool.h: transparent huge pages, at most 64 MB kept when freed), so that a
// picture's arrays reuse the blocks its read has just freed (no extra pages at the peak of a
// read) and go back to the system beyond the pool's limit whatever malloc is told. Smaller
// blocks come from malloc. Every block carries a 16-byte header saying where it came from; a
// pool block's header ends a 64-byte slot, so that large arrays start on a cache line.
// Sanitizer builds keep the sanitizer's operators.
#include "platform/base/Sanitizers.h"
#include "platform/memory/BlockPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if !DORV_ADDRESS_SANITIZER && !DORV_THREAD_SANITIZER

namespace {

constexpr std::size_t kLarge = std::size_t{1} << 20;
constexpr std::uint64_t kPooled = 0x6b636f6c42676942; // marks a pool block
constexpr std::size_t kPoolSlot = 64;                 // a pool block's header slot

struct alignas(16) Header {
    std::uint64_t from;
    std::size_t capacity;
};

void* Allocate(std::size_t size) noexcept {
    if (size > SIZE_MAX - kPoolSlot)
        return nullptr;
    Header* header = nullptr;
    if (size >= kLarge) {
        const dorv::memory::Block block = dorv::memory::AcquireBlock(size + kPoolSlot, false);
        if (block.data == nullptr)
            return nullptr;
        header = reinterpret_cast<Header*>(static_cast<char*>(block.data) + kPoolSlot) - 1;
        *header = {kPooled, block.capacity};
    } else {
        header = static_cast<Header*>(std::malloc(size + sizeof(Header)));
        if (header == nullptr)
            return nullptr;
        *header = {0, 0};
    }
    return header + 1;
}

void Release(void* pointer) noexcept {
    if (pointer == nullptr)
        return;
    Header* header = static_cast<Header*>(pointer) - 1;
    if (header->from == kPooled)
        dorv::memory::ReleaseBlock({static_cast<char*>(pointer) - kPoolSlot, header->capacity});
    else
        std::free(header);
}

void* AllocateOrThrow(std::size_t size) {
    for (;;) {
        if (void* pointer = Allocate(size))
            return pointer;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

} // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    Release(pointer);
}

#endif

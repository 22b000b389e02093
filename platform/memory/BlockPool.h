// Large zero-able blocks for the local heap and DIB sections. Freed blocks are kept, at most
// BlockPoolLimit() bytes of them (64 MB unless DORV_BLOCK_POOL_MB or SetBlockPoolLimit says
// otherwise), and handed out again, so that a picture's buffers land on pages the process has
// already touched; the rest goes back to the system at once. New blocks ask for transparent huge
// pages only while the system has free ones, so that a first touch never waits for the kernel to
// compact memory. Under the address sanitizer every block comes from malloc so that leak detection
// sees it.
#pragma once

#include <cstddef>

namespace dorv::memory {

struct Block {
    void* data = nullptr;
    std::size_t capacity = 0;
};

// A block of at least `bytes`, zero-filled when `zero` is set; data is null on failure.
Block AcquireBlock(std::size_t bytes, bool zero);
void ReleaseBlock(Block block);
// Returns every kept block to the system.
void TrimBlockPool();
// The most bytes of freed blocks kept for reuse.
std::size_t BlockPoolLimit();
void SetBlockPoolLimit(std::size_t bytes);
// Bytes of freed blocks kept now.
std::size_t BlockPoolKept();
// Asks for transparent huge pages over [address, address + bytes) when the system has enough
// free to back it without compacting memory.
void AdviseHugePages(void* address, std::size_t bytes);
// Gives back to the system the whole 2 MB spans of [address, address + bytes); they read as zeros
// afterwards.
void DiscardSpans(void* address, std::size_t bytes);
inline constexpr std::size_t kDiscardSpan = std::size_t{2} << 20;

} // namespace dorv::memory

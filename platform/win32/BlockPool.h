// Large zero-able blocks for the local heap and DIB sections. Freed blocks are kept (up to a
// bound) and handed out again, so that a picture's buffers land on pages the process has
// already touched; new blocks ask for transparent huge pages. Under the address sanitizer
// every block comes from malloc so that leak detection sees it.
#pragma once

#include <cstddef>

namespace dorv::win32 {

struct Block {
    void* data = nullptr;
    std::size_t capacity = 0;
};

// A block of at least `bytes`, zero-filled when `zero` is set; data is null on failure.
Block AcquireBlock(std::size_t bytes, bool zero);
void ReleaseBlock(Block block);
// Returns every kept block to the system.
void TrimBlockPool();

} // namespace dorv::win32

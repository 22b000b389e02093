// The local heap: fixed blocks only, tracked so that a foreign pointer is refused.
#include "host/win32/LocalMemory.h"
#include "platform/faultpoint/FaultPoint.h"
#include "platform/win32/BlockPool.h"
#include "platform/win32/Diagnostics.h"

#include <mutex>
#include <unordered_map>

namespace {

using dorv::win32::Block;

class LocalBlocks {
public:
    void add(Block block) {
        std::lock_guard lock(mutex_);
        blocks_[block.data] = block;
    }
    // Finds and removes under one lock, so that of two threads freeing the same pointer only one
    // gets the block.
    bool take(const void* data, Block& block) {
        std::lock_guard lock(mutex_);
        auto it = blocks_.find(data);
        if (it == blocks_.end())
            return false;
        block = it->second;
        blocks_.erase(it);
        return true;
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return blocks_.size();
    }

private:
    std::mutex mutex_;
    std::unordered_map<const void*, Block> blocks_;
};

LocalBlocks& TheLocalBlocks() {
    static LocalBlocks blocks;
    return blocks;
}

} // namespace

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) {
    // Apart from zero-filling, no flag is accepted; a movable block, for instance, is refused.
    if ((uFlags & ~LMEM_ZEROINIT) != LMEM_FIXED || !dorv::faultpoint::Allow("LocalAlloc"))
        return nullptr;
    Block block = dorv::win32::AcquireBlock(uBytes, (uFlags & LMEM_ZEROINIT) != 0);
    if (block.data == nullptr)
        return nullptr;
    TheLocalBlocks().add(block);
    return block.data;
}

// Returns null on success, and the handle itself when it is not a live block, so a second free of
// the same pointer is refused.
HLOCAL WINAPI LocalFree(HLOCAL hMem) {
    if (hMem == nullptr)
        return nullptr;
    Block block;
    // The entry is taken out before the block is released. Otherwise another LocalAlloc could
    // receive the same address and lose its new entry to this call.
    if (!TheLocalBlocks().take(hMem, block))
        return hMem;
    dorv::win32::ReleaseBlock(block);
    return nullptr;
}

namespace dorv::win32 {
std::size_t LiveLocalBlocks() {
    return TheLocalBlocks().count();
}
} // namespace dorv::win32

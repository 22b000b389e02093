// The local heap: fixed blocks only, tracked so that a foreign pointer is refused.
#include "host/win32/LocalMemory.h"
#include "platform/faultpoint/FaultPoint.h"
#include "platform/memory/BlockPool.h"
#include "platform/win32/Diagnostics.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {

using dorv::memory::Block;

class LocalBlocks {
public:
    void add(Block block) {
        std::lock_guard lock(m_mutex);
        m_blocks[block.data] = block;
    }
    // Finds and removes the entry under one lock, so that of two threads freeing the same pointer
    // only one gets the block.
    bool take(const void* data, Block& block) {
        std::lock_guard lock(m_mutex);
        auto it = m_blocks.find(data);
        if (it == m_blocks.end())
            return false;
        block = it->second;
        m_blocks.erase(it);
        return true;
    }
    std::size_t count() {
        std::lock_guard lock(m_mutex);
        return m_blocks.size();
    }

private:
    std::mutex m_mutex;
    std::unordered_map<const void*, Block> m_blocks;
};

LocalBlocks& TheLocalBlocks() {
    static LocalBlocks blocks;
    return blocks;
}

} // namespace

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) {
    // Zero-filling is the one option accepted besides fixed memory; a request for movable memory
    // fails.
    if ((uFlags & ~LMEM_ZEROINIT) != LMEM_FIXED || !dorv::faultpoint::Allow("LocalAlloc"))
        return nullptr;
    Block block = dorv::memory::AcquireBlock(uBytes, (uFlags & LMEM_ZEROINIT) != 0);
    if (block.data == nullptr)
        return nullptr;
    TheLocalBlocks().add(block);
    return block.data;
}

HLOCAL WINAPI LocalFree(HLOCAL hMem) {
    if (hMem == nullptr)
        return nullptr;
    Block block;
    // Returning the handle itself signals failure. The entry is gone before the block is released,
    // because afterwards another LocalAlloc may receive the same address and register it.
    if (!TheLocalBlocks().take(hMem, block))
        return hMem;
    dorv::memory::ReleaseBlock(block);
    return nullptr;
}

LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType,
                           DWORD flProtect) {
    const auto begin = reinterpret_cast<std::uintptr_t>(lpAddress);
    // Only MEM_RESET on a given address is served: nothing is reserved or committed. The sum test
    // refuses a range that would wrap past the end of the address space.
    if (lpAddress == nullptr || flAllocationType != MEM_RESET || flProtect != PAGE_READWRITE ||
        begin + dwSize < begin)
        return nullptr;
    dorv::memory::DiscardSpans(lpAddress, dwSize);
    return lpAddress;
}

namespace dorv::win32 {
std::size_t LiveLocalBlocks() {
    return TheLocalBlocks().count();
}
} // namespace dorv::win32

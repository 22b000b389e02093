// The block pool keeps at most its limit of freed blocks and hands them out again.
#include "platform/memory/BlockPool.h"
#include "host/win32/LocalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using dorv::memory::AcquireBlock;
using dorv::memory::Block;
using dorv::memory::BlockPoolKept;
using dorv::memory::BlockPoolLimit;
using dorv::memory::ReleaseBlock;
using dorv::memory::SetBlockPoolLimit;

// Releases more memory than the block pool may keep and checks how much it holds on to. One test
// uses the pool's own acquire and release, the other goes through LocalAlloc and LocalFree. Both
// change the shared limit, which the fixture saves and restores so that later tests start from the
// same one.
constexpr std::size_t kMB = std::size_t{1} << 20;

class BlockPoolTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = BlockPoolLimit(); }
    void TearDown() override { SetBlockPoolLimit(saved_); }

private:
    std::size_t saved_ = 0;
};

TEST_F(BlockPoolTest, KeepsAtMostItsLimitOfFreedBlocks) {
    EXPECT_EQ(BlockPoolLimit(), 64 * kMB) << "the default, unless DORV_BLOCK_POOL_MB is set";
    SetBlockPoolLimit(10 * kMB);
    std::vector<Block> blocks;
    // Six blocks make 24 MB. Two of them (8 MB) fit under the limit; a third would make 12.
    for (int i = 0; i < 6; ++i) {
        blocks.push_back(AcquireBlock(4 * kMB, true));
        ASSERT_NE(blocks.back().data, nullptr);
        // Dirties the block, so that one reused without being cleared is noticed below.
        std::memset(blocks.back().data, 0xAB, 4 * kMB);
    }
    for (const Block& block : blocks)
        ReleaseBlock(block);
    EXPECT_LE(BlockPoolKept(), 10 * kMB);

    // A kept block comes back zeroed when asked.
    Block again = AcquireBlock(4 * kMB, true);
    ASSERT_NE(again.data, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(again.data);
    // The step is just under 4096, so at least one byte of each 4 KB page is looked at.
    for (std::size_t i = 0; i < 4 * kMB; i += 4093)
        ASSERT_EQ(bytes[i], 0) << i;
    ReleaseBlock(again);

    SetBlockPoolLimit(0); // lowering the limit gives back what is kept beyond it
    EXPECT_EQ(BlockPoolKept(), 0u);
    Block block = AcquireBlock(4 * kMB, false);
    ReleaseBlock(block);
    EXPECT_EQ(BlockPoolKept(), 0u);
}

TEST_F(BlockPoolTest, LocalMemoryGoesBackToThePoolWithinItsLimit) {
    SetBlockPoolLimit(8 * kMB);
    std::vector<HLOCAL> blocks;
    // 15 MB in all, of which two blocks (6 MB) fit in the limit of 8.
    for (int i = 0; i < 5; ++i)
        blocks.push_back(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, 3 * kMB));
    for (HLOCAL block : blocks) {
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(LocalFree(block), nullptr);
    }
    EXPECT_LE(BlockPoolKept(), 8 * kMB);
}

} // namespace

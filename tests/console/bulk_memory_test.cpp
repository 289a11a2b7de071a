#include "console/bulk_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kPage = 4096;

// A value that tells the block, and the place in it, apart.
std::uint32_t Pattern(std::size_t block, std::size_t i) {
    return static_cast<std::uint32_t>(block * 2654435761u + i);
}

// Blocks of every kind (heap, cut from a chunk, whole huge pages), made,
// freed and made again in turn, keep their values apart from one another.
TEST(BulkMemory, BlocksOfEveryKindKeepTheirValues) {
    const std::vector<std::size_t> counts = {1,      1000,   16383,  16384,  110250,
                                             220500, 524287, 524288, 800000, 40000};
    std::vector<BulkVector<std::uint32_t>> blocks;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t b = 0; b < counts.size(); ++b) {
            BulkVector<std::uint32_t> values;
            values.reserve(counts[b]);
            for (std::size_t i = 0; i < counts[b]; ++i) values.push_back(Pattern(blocks.size(), i));
            blocks.push_back(std::move(values));
        }
        // Every other block freed, so that the next round's blocks are cut
        // beside freed ones.
        for (std::size_t b = 0; b < blocks.size(); b += 2)
            BulkVector<std::uint32_t>().swap(blocks[b]);
    }
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (std::size_t i = 0; i < blocks[b].size(); ++i)
            ASSERT_EQ(blocks[b][i], Pattern(b, i)) << "block " << b << " value " << i;
}

// A freed block's pages go back to the system at once, while the rest of
// its chunk stays; a chunk goes with its last block.
TEST(BulkMemory, FreedMemoryGoesBack) {
    constexpr std::size_t kBytes = 882000;
    ASSERT_EQ(bulk_memory::MappedChunks(), 0u) << "no blocks are held here yet";
    auto kept = std::make_unique<BulkVector<std::uint8_t>>(kBytes, 1);
    auto freed = std::make_unique<BulkVector<std::uint8_t>>(kBytes, 2);
    std::uint8_t* const start = freed->data();
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(start) % kPage, 0u)
        << "a pooled block starts on a page";
    freed.reset();
    std::vector<unsigned char> resident(kBytes / kPage);
    ASSERT_EQ(mincore(start, resident.size() * kPage, resident.data()), 0);
    for (std::size_t p = 0; p < resident.size(); ++p)
        EXPECT_EQ(resident[p] & 1, 0) << "page " << p << " of the freed block is still held";
    EXPECT_EQ((*kept)[kBytes - 1], 1);
    kept.reset();

    // 200 blocks of 882000 bytes fill three chunks of 64 MB.
    std::vector<BulkVector<std::uint8_t>> many(200);
    for (auto& block : many) block.assign(kBytes, 3);
    EXPECT_GE(bulk_memory::MappedChunks(), 3u);
    many.clear();
    EXPECT_EQ(bulk_memory::MappedChunks(), 0u);
}

// The addresses of an unmapped chunk go back clean: memory mapped there
// again is ordinary memory to the address checker, not a freed block.
TEST(BulkMemory, AddressesGoBackClean) {
    void* at = nullptr;
    {
        BulkVector<std::uint8_t> block(100000, 1);
        at = block.data();
    }
    void* again = mmap(at, kPage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_EQ(again, at) << "the chunk went with its only block";
    std::memset(again, 7, kPage);
    EXPECT_EQ(static_cast<unsigned char*>(again)[kPage - 1], 7);
    munmap(again, kPage);
}

}  // namespace

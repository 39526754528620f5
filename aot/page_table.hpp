#pragma once

#include "aot/context.hpp"
#include "aot/data_bus.hpp"

#include <cstdint>

// The page tables of the one game profile an executable links; the generated page_table.cpp
// defines them.
namespace velmora::aot {

using Page = void (*)(Context&, DataBus&);

// Two-level map from page number (guest address >> 8) to page: the page number's high bits pick a
// block of kPagesPerBlock slots, or none.
inline constexpr unsigned kPageBlockBits = 10;
inline constexpr std::uint32_t kPagesPerBlock = 1u << kPageBlockBits;

struct PageTable {
    const Page* const* blocks;
    std::uint32_t blockCount;
};

inline Page findPage(const PageTable& table, std::uint32_t pageNumber) {
    const std::uint32_t block = pageNumber >> kPageBlockBits;
    if (block >= table.blockCount || table.blocks[block] == nullptr) {
        return nullptr;
    }
    return table.blocks[block][pageNumber & (kPagesPerBlock - 1)];
}

extern const PageTable pageTable;

} // namespace velmora::aot

namespace velmora::aot_sound {

using Page = void (*)(Context&, aot::DataBus&);

// The 68000 pages cover one run of consecutive page numbers without gaps.
struct PageTable {
    const Page* pages;
    std::uint32_t firstPage;
    std::uint32_t pageCount;
};

extern const PageTable pageTable;

} // namespace velmora::aot_sound

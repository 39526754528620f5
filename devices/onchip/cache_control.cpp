/*
 * Keeps a CPU's cache-control accesses in its NativeCodePolicy. CCR is stored as written and
 * masked when read, while line clears and purges share one counter.
 */
#include "devices/onchip/cache_control.hpp"

#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kTagMutation =
    "Non-reset cache-tag mutation needs a native coherency contract";
constexpr std::uint8_t kCcrReadMask = 0xCF;
constexpr std::uint32_t kAddressArrayWidth = 4;
constexpr std::uint32_t kAddressArrayBase = 0x60000000;
constexpr unsigned kLineShift = 4;      // 16 bytes a line
constexpr std::uint32_t kLineMask = 63; // 64 lines

} // namespace

std::uint8_t readCacheControl(const NativeCodePolicy& policy) {
    return policy.ccr & kCcrReadMask;
}

void writeCacheControl(NativeCodePolicy& policy, std::uint8_t value) {
    policy.ccr = value;
}

void writeCacheAddressArray(NativeCodePolicy& policy, std::uint32_t address, std::uint32_t value) {
    if (value != 0) {
        throw std::runtime_error(kTagMutation);
    }
    const std::uint64_t line = std::uint64_t{1}
                               << (((address - kAddressArrayBase) >> kLineShift) & kLineMask);
    // Clearing the same line again still counts as a purge but adds no second entry to the list.
    if ((policy.recordedLines & line) == 0) {
        policy.recordedLines |= line;
        policy.writes.push_back({address, 0, kAddressArrayWidth});
    }
    ++policy.purges;
}

void purgeCacheLine(NativeCodePolicy& policy) {
    ++policy.purges;
}

} // namespace velmora

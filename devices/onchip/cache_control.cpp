#include "devices/onchip/cache_control.hpp"

#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kTagMutation =
    "Non-reset cache-tag mutation needs a native coherency contract";
constexpr std::uint8_t kCcrReadMask = 0xCF;
constexpr std::uint32_t kAddressArrayWidth = 4;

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
    policy.writes.push_back({address, 0, kAddressArrayWidth});
    ++policy.purges;
}

void purgeCacheLine(NativeCodePolicy& policy) {
    ++policy.purges;
}

} // namespace velmora

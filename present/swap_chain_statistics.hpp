#pragma once

#include <cstdint>

namespace velmora {

// What the swap chain reports after a present, for the player's performance rows. Every field is
// 0 when its query failed; `statsValid` tells whether the frame statistics query succeeded.
struct SwapChainStatistics {
    std::uint32_t lastPresent = 0;
    bool statsValid = false;
    std::uint32_t presentCount = 0;
    std::uint32_t presentRefreshCount = 0;
    std::uint32_t syncRefreshCount = 0;
    std::int64_t syncQpcTime = 0;
};

} // namespace velmora

#pragma once

#include "session/native_session.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/session_test_access.hpp"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velmora::test {

using ScuEvents = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

inline constexpr std::pair<std::uint32_t, std::uint32_t> kVblankIn{0, 0};
inline constexpr std::pair<std::uint32_t, std::uint32_t> kVblankOut{1, 1};
inline constexpr std::pair<std::uint32_t, std::uint32_t> kHblankIn{2, 2};
inline constexpr std::pair<std::uint32_t, std::uint32_t> kDrawEnd{13, 6};

// A board session on a manual clock, with guest time placed by raster position.
struct VideoRig {
    ManualClock clock;
    std::unique_ptr<NativeSession> session = makeBoardSession(clock);

    const NativeRasterClock& raster() const {
        return NativeSessionTestAccess::rasterClock(*session);
    }

    // The first guest time at which the raster has counted `dots` since its origin.
    void toDots(std::uint64_t dots) const {
        const std::uint16_t tvmd = raster().tvmd();
        const unsigned hires = (tvmd & 0x02) ? 1 : 0;
        const unsigned interlace = (tvmd & 0xC0) == 0xC0 ? 1 : 0;
        const std::uint64_t base = raster().clock28() ? 57'272'724 : 53'693'178;
        const std::uint64_t dotClock = base >> (3 - hires - interlace);
        const std::uint64_t target =
            raster().origin() + (dots * 1'000'000'000 + dotClock - 1) / dotClock;
        clock.advance(target - *clock.now);
    }

    ScuEvents events() const { return NativeSessionTestAccess::takeScuEvents(*session); }
};

} // namespace velmora::test

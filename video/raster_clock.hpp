#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace velmora {

// The system-clock select: the 32-bit word at offset 0x324 of the high work RAM is non-zero.
// A work RAM too short to hold that word raises an out-of-range error "Unimplemented work RAM
// address". Inline: every scheduler pass asks.
inline bool clock28(std::span<const std::uint8_t> highWorkRam) {
    constexpr std::size_t kClockSelectOffset = 0x324;
    if (highWorkRam.size() < kClockSelectOffset + 4) [[unlikely]] {
        throw std::out_of_range("Unimplemented work RAM address");
    }
    const auto word = highWorkRam.subspan(kClockSelectOffset, 4);
    return (word[0] | word[1] | word[2] | word[3]) != 0;
}

// The raster position at one guest time.
struct RasterSample {
    std::uint64_t dots = 0;
    std::uint64_t lines = 0;
    std::uint64_t frames = 0;
    std::uint32_t dotInLine = 0;
    std::uint32_t lineInFrame = 0;
    std::uint32_t dotsPerLine = 0;
    std::uint32_t linesPerFrame = 0;
    std::uint32_t visibleWidth = 0;
    std::uint32_t visibleHeight = 0;
    std::uint16_t status = 0; // TVSTAT: VBLANK bit 3, HBLANK bit 2, ODD bit 1
    std::uint16_t hcnt = 0;
    std::uint16_t vcnt = 0;
};

// NTSC video timing over guest nanoseconds. It holds no timer: the owner configures it whenever
// the video mode may have changed and samples it when it needs the position.
class NativeRasterClock {
public:
    // Restarts the timing at `nowNs` unless it already runs for this TVMD and clock select;
    // returns the generation in force. TVMD bit 2 (exclusive-monitor modes) is refused before
    // anything changes.
    std::uint64_t configure(std::uint16_t tvmd, bool clock28, std::uint64_t nowNs);

    // Raises "Native video clock moved backwards" for a time before the origin.
    RasterSample sample(std::uint64_t nowNs) const;
    // The first guest time whose sample has at least `dots` dot clocks.
    std::uint64_t timeOfDot(std::uint64_t dots) const;

    std::uint64_t origin() const { return origin_; }
    std::uint64_t generation() const { return generation_; } // 0: never configured
    std::uint16_t tvmd() const { return tvmd_; }
    bool clock28() const { return clock28_; }

private:
    std::uint64_t dotClock() const;

    std::uint64_t origin_ = 0;
    std::uint64_t generation_ = 0;
    std::uint16_t tvmd_ = 0;
    bool clock28_ = false;
};

} // namespace velmora

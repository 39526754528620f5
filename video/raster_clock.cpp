#include "video/raster_clock.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::uint64_t kDotBase28 = 57'272'724;
constexpr std::uint64_t kDotBase26 = 53'693'178;

// TVMD fields.
constexpr std::uint16_t kDisplayOn = 0x8000;
constexpr std::uint16_t kLsmdMask = 0xC0;
constexpr std::uint16_t kDoubleDensityInterlace = 0xC0;
constexpr std::uint16_t kLines240 = 0x10;
constexpr std::uint16_t kExclusiveMonitor = 0x04;
constexpr std::uint16_t kHighResolution = 0x02;
constexpr std::uint16_t kDots352 = 0x01;

// TVSTAT bits.
constexpr std::uint16_t kVblank = 0x08;
constexpr std::uint16_t kHblank = 0x04;
constexpr std::uint16_t kOdd = 0x02;

// Without interlace VCNT jumps ahead after line 236 (224 lines) or 245 (240 lines), so that the
// count of every frame ends at 511.
constexpr std::uint32_t kVcntLast224 = 236;
constexpr std::uint32_t kVcntLast240 = 245;
constexpr std::uint32_t kVcntSkip = 249;

} // namespace

std::uint64_t NativeRasterClock::configure(std::uint16_t tvmd, bool clock28, std::uint64_t nowNs) {
    // Tested before any field changes, so a refused mode leaves the earlier timing in force.
    if (tvmd & kExclusiveMonitor) {
        throw std::runtime_error("Exclusive-monitor video timing pending: TVMD=" +
                                 std::to_string(tvmd));
    }
    // Generation 0 means not configured yet, so the first call sets the origin whatever its
    // arguments. Repeating the current mode keeps the origin and the raster runs on undisturbed.
    if (generation_ != 0 && tvmd == tvmd_ && clock28 == clock28_) {
        return generation_;
    }
    tvmd_ = tvmd;
    clock28_ = clock28;
    origin_ = nowNs;
    return ++generation_;
}

std::uint64_t NativeRasterClock::dotClock() const {
    const unsigned hires = (tvmd_ & kHighResolution) ? 1 : 0;
    const unsigned interlace = (tvmd_ & kLsmdMask) == kDoubleDensityInterlace ? 1 : 0;
    // High resolution and double density each double the rate: from the 28 MHz base a shift of 3
    // gives 7159090 Hz, 2 gives 14318181 and 1 gives 28636362.
    return (clock28_ ? kDotBase28 : kDotBase26) >> (3 - hires - interlace);
}

// A sample counts floor(elapsed x dot clock / 10^9) dots, so `dots` are reached after
// ceil(dots x 10^9 / dot clock) ns.
std::uint64_t NativeRasterClock::timeOfDot(std::uint64_t dots) const {
    using u128 = unsigned __int128;
    // Adding rate - 1 rounds up: at 7159090 Hz dot 1 is reached after 140 ns, while a sample at
    // 139 ns still counts 0. The product needs 128 bits, as 64 would overflow after about 43
    // minutes of dots at that rate.
    const std::uint64_t rate = dotClock();
    return origin_ +
           static_cast<std::uint64_t>((u128{dots} * kNanosecondsPerSecond + rate - 1) / rate);
}

RasterSample NativeRasterClock::sample(std::uint64_t nowNs) const {
    if (nowNs < origin_) {
        throw std::runtime_error("Native video clock moved backwards");
    }
    const unsigned hires = (tvmd_ & kHighResolution) ? 1 : 0;
    const unsigned interlace = (tvmd_ & kLsmdMask) == kDoubleDensityInterlace ? 1 : 0;
    const std::uint64_t dotClock = this->dotClock();

    // Whole seconds apart from the rest keeps the product within 64 bits for any run length.
    const std::uint64_t elapsed = nowNs - origin_;
    RasterSample s;
    // Splitting off the seconds loses nothing, because each whole second holds a whole number of
    // dots.
    s.dots = dotClock * (elapsed / kNanosecondsPerSecond) +
             (elapsed % kNanosecondsPerSecond) * dotClock / kNanosecondsPerSecond;
    s.dotsPerLine = ((tvmd_ & kDots352) ? 455u : 427u) << hires;
    // Double density doubles the lines along with the dot clock, so the frame rate stays about the
    // same.
    s.linesPerFrame = interlace ? 526 : 263;
    s.visibleWidth = ((tvmd_ & kDots352) ? 352u : 320u) << hires;
    s.visibleHeight = ((tvmd_ & kLines240) ? 240u : 224u) << interlace;
    s.lines = s.dots / s.dotsPerLine;
    s.dotInLine = static_cast<std::uint32_t>(s.dots % s.dotsPerLine);
    s.frames = s.lines / s.linesPerFrame;
    s.lineInFrame = static_cast<std::uint32_t>(s.lines % s.linesPerFrame);

    // With the display off, VBLANK is reported on every line.
    if (!(tvmd_ & kDisplayOn) || s.lineInFrame >= s.visibleHeight) {
        s.status |= kVblank;
    }
    if (s.dotInLine >= s.visibleWidth) {
        s.status |= kHblank;
    }
    // Frames count from 0, and the even ones carry the odd-field bit.
    if (s.frames % 2 == 0) {
        s.status |= kOdd;
    }
    // Normal resolution counts in steps of two, dot 100 as 200, so both resolutions cover about
    // the same range per line.
    s.hcnt = static_cast<std::uint16_t>(hires ? s.dotInLine : (s.dotInLine * 2) & 0x3FE);
    if (interlace) {
        s.vcnt = static_cast<std::uint16_t>((s.lineInFrame & 0x3FE) | (s.frames & 1));
    } else {
        const std::uint32_t lastCounted = (tvmd_ & kLines240) ? kVcntLast240 : kVcntLast224;
        // With 224 lines, 236 reads 236, 237 jumps to 486 and the last line, 262, reads 511.
        s.vcnt = static_cast<std::uint16_t>(s.lineInFrame > lastCounted ? s.lineInFrame + kVcntSkip
                                                                        : s.lineInFrame);
    }
    return s;
}

} // namespace velmora

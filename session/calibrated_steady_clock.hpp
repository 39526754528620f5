#pragma once

#include <chrono>
#include <cstdint>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace velmora {

// Nanoseconds of the steady clock since construction, cheap to read. Where the processor has an
// invariant time-stamp counter, the time comes from that counter, scaled by its rate against the
// steady clock (measured over the whole life of the clock) and re-anchored to the steady clock
// every millisecond, so the two agree to within about a microsecond; during the first
// millisecond, and where there is no such counter, the steady clock is read itself. The result
// never decreases, whichever core the reading thread runs on: a reading below the previous one
// repeats the previous one. Not for concurrent use: one thread at a time, as the session.
class CalibratedSteadyClock {
public:
    CalibratedSteadyClock();

    std::uint64_t now() {
        if (counting_) [[likely]] {
            const std::uint64_t elapsed = readCounter() - anchorTick_;
            // A counter that went backwards (another core) wraps far past the period.
            if (elapsed < periodTicks_) [[likely]] {
                return keep(anchorNs_ + ((elapsed * scale_) >> kScaleBits));
            }
        }
        return reanchor();
    }

    // The steady clock's own reading, on the same scale.
    std::uint64_t steadyNow() const;

    // True while readings come from the time-stamp counter.
    bool counting() const { return counting_; }

private:
    static constexpr unsigned kScaleBits = 32;

    struct Pair {
        std::uint64_t tick = 0;
        std::uint64_t ns = 0;
        bool paired = false;
    };

    // The reading, or the previous one when that was later.
    std::uint64_t keep(std::uint64_t ns) {
        last_ = ns > last_ ? ns : last_;
        return last_;
    }
    Pair readPair(std::uint64_t window) const;

    static std::uint64_t readCounter() {
#if defined(__x86_64__)
        return __rdtsc();
#else
        return 0;
#endif
    }
    // Reads the steady clock, measures the counter's rate and anchors it there.
    [[gnu::noinline]] std::uint64_t reanchor();

    std::chrono::steady_clock::time_point origin_;
    bool counting_ = false;
    bool counterUsable_ = false;
    std::uint64_t scale_ = 0;      // nanoseconds per tick << kScaleBits
    std::uint64_t anchorTick_ = 0; // the counter and the steady clock at the last anchor
    std::uint64_t anchorNs_ = 0;
    std::uint64_t periodTicks_ = 0; // ticks from an anchor to the next
    std::uint64_t baseTick_ = 0;    // the first pair, from which the rate is measured
    std::uint64_t baseNs_ = 0;
    std::uint64_t last_ = 0;
};

} // namespace velmora

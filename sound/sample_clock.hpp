#pragma once

#include <cstdint>

namespace velmora {

// Output frames per second of the sound chip, shared by the chip model and the audio output.
inline constexpr std::uint32_t audioSampleRate = 44100;

// Whole 44,100 Hz periods in a span of guest time. Split at the second so that the product
// cannot overflow for any 64-bit span, and still exact.
constexpr std::uint64_t audioPeriodsIn(std::uint64_t elapsedNs) {
    constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
    return elapsedNs / kNsPerSecond * audioSampleRate +
           elapsedNs % kNsPerSecond * audioSampleRate / kNsPerSecond;
}

} // namespace velmora

#pragma once

#include <array>
#include <cstdint>
#include <vector>

// SH-2 on-chip state that both the reset sequence and the session's register handlers use.
// Kept here, below both, so that boot/ and session/ do not depend on each other.
namespace velmora {

inline constexpr std::uint32_t kOnChipBase = 0xFFFFFE00;
inline constexpr std::size_t kOnChipBytes = 512;

// Image of 0xFFFFFE00-0xFFFFFFFF in guest byte order (index = address - 0xFFFFFE00).
struct OnChipResetConfiguration {
    std::array<std::uint8_t, kOnChipBytes> image{};
    std::uint32_t base = 0; // set to 0xFFFFFE00 by the reset sequence; never read
    std::uint8_t flag = 0;  // set to 1 by the reset sequence; never read
};

struct CacheWrite {
    std::uint32_t address;
    std::uint32_t value;
    std::uint32_t width;
    bool operator==(const CacheWrite&) const = default;
};

// Cache set-up recorded instead of performed.
struct NativeCodePolicy {
    std::vector<CacheWrite> writes;
    std::uint64_t purges = 0;
    std::uint8_t ccr = 0;
    // Address-array lines already in `writes` since the reset: a line is recorded once, so a
    // guest that purges its cache every frame keeps the record bounded.
    std::uint64_t recordedLines = 0;
};

} // namespace velmora

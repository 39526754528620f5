#pragma once

#include <cstdint>

namespace velmora {

// Direction contacts of a player byte.
inline constexpr std::uint8_t kPlayerUp = 0x20;
inline constexpr std::uint8_t kPlayerDown = 0x10;
inline constexpr std::uint8_t kPlayerLeft = 0x80;
inline constexpr std::uint8_t kPlayerRight = 0x40;

// Opposite directions held together give neither: up with down, then left with right.
inline std::uint8_t withoutOpposites(std::uint8_t byte) {
    constexpr std::uint8_t kVertical = kPlayerUp | kPlayerDown;
    constexpr std::uint8_t kHorizontal = kPlayerLeft | kPlayerRight;
    if ((byte & kVertical) == kVertical) {
        byte &= ~kVertical;
    }
    if ((byte & kHorizontal) == kHorizontal) {
        byte &= ~kHorizontal;
    }
    return byte;
}

} // namespace velmora

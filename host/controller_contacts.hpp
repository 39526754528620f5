#pragma once

#include "devices/arcade_io.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace velmora {

// The gamepad buttons the board uses, by the gamepad library's button index.
enum class PadButton : std::uint8_t {
    South = 0,
    East = 1,
    West = 2,
    North = 3,
    Back = 4,
    Start = 6,
    DpadUp = 11,
    DpadDown = 12,
    DpadLeft = 13,
    DpadRight = 14,
};

inline constexpr std::array<PadButton, 10> kPadButtons = {
    PadButton::South,    PadButton::East,     PadButton::West,   PadButton::North,
    PadButton::Back,     PadButton::Start,    PadButton::DpadUp, PadButton::DpadDown,
    PadButton::DpadLeft, PadButton::DpadRight};

// One gamepad as read at a poll: the left stick (negative is left or up) and the pressed buttons.
struct PadState {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint32_t buttons = 0; // bit n: button index n pressed

    void press(PadButton button) { buttons |= 1u << static_cast<unsigned>(button); }
    bool pressed(PadButton button) const {
        return (buttons >> static_cast<unsigned>(button) & 1) != 0;
    }
};

// 1 = a first key-down of that virtual key not yet taken by a poll (set by the window procedure).
using KeyEvents = std::array<std::uint8_t, 256>;
// The asynchronous key state: true while the virtual key is down.
using KeyIsDown = std::function<bool(std::uint8_t virtualKey)>;

// Turns the gamepads and the keyboard into the player 1, player 2 and system bytes; keeps each
// key's tap deadline, so that a key-down shorter than the poll period still lasts 100 ms.
class ControllerContacts {
public:
    // pads: the open gamepads in player order (only the first two count). Consumes the key
    // events when focused, drops them and every pending tap otherwise.
    ArcadeContacts poll(std::span<const PadState> pads, KeyEvents& keyEvents,
                        const KeyIsDown& isDown, std::uint64_t tickMs, bool focused);

private:
    std::array<std::uint64_t, 256> keyHoldUntil_{}; // tick-count ns
};

} // namespace velmora

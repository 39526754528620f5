/*
 * Merges up to two gamepads and the keyboard into the contact bytes. Each focused poll reads the
 * pads, turns fresh key-downs into hold deadlines, then adds the keys that are down or still held.
 * Opposite directions are resolved last, and an unfocused poll reports nothing pressed.
 */
#include "host/controller_contacts.hpp"

#include "host/player_byte.hpp"

#include <algorithm>

namespace velmora {
namespace {

constexpr int kStickThreshold = 14745;
constexpr std::uint64_t kTapHoldNs = 100'000'000;
constexpr std::uint64_t kNsPerMs = 1'000'000;

// System byte bits.
constexpr std::uint8_t kCoin1 = 0x01;
constexpr std::uint8_t kStart1 = 0x10;

constexpr std::size_t kPlayer1 = 0;
constexpr std::size_t kSystem = 2;

struct KeyContact {
    std::uint8_t virtualKey;
    std::size_t byte;
    std::uint8_t bit;
};

// Virtual keys: 0x25-0x28 the arrows, 0x0D Enter, the digits of the main keyboard row.
constexpr std::array<KeyContact, 13> kKeyContacts = {{
    {0x26, kPlayer1, kPlayerUp},
    {0x28, kPlayer1, kPlayerDown},
    {0x25, kPlayer1, kPlayerLeft},
    {0x27, kPlayer1, kPlayerRight},
    {'Z', kPlayer1, 0x01},
    {'X', kPlayer1, 0x02},
    {'C', kPlayer1, 0x04},
    {'V', kPlayer1, 0x08},
    {'5', kSystem, 0x01},
    {'6', kSystem, 0x02},
    {'1', kSystem, 0x10},
    {0x0D, kSystem, 0x10},
    {'2', kSystem, 0x20},
}};

// Stick and D-pad are alternatives for each direction, and the stick must go beyond the threshold,
// not just reach it.
std::uint8_t padByte(const PadState& pad) {
    std::uint8_t byte = 0;
    byte |= (pad.y < -kStickThreshold || pad.pressed(PadButton::DpadUp)) ? kPlayerUp : 0;
    byte |= (pad.y > kStickThreshold || pad.pressed(PadButton::DpadDown)) ? kPlayerDown : 0;
    byte |= (pad.x < -kStickThreshold || pad.pressed(PadButton::DpadLeft)) ? kPlayerLeft : 0;
    byte |= (pad.x > kStickThreshold || pad.pressed(PadButton::DpadRight)) ? kPlayerRight : 0;
    byte |= pad.pressed(PadButton::South) ? 0x01 : 0;
    byte |= pad.pressed(PadButton::East) ? 0x02 : 0;
    byte |= pad.pressed(PadButton::West) ? 0x04 : 0;
    byte |= pad.pressed(PadButton::North) ? 0x08 : 0;
    return byte;
}

} // namespace

ArcadeContacts ControllerContacts::poll(std::span<const PadState> pads, KeyEvents& keyEvents,
                                        const KeyIsDown& isDown, std::uint64_t tickMs,
                                        bool focused) {
    ArcadeContacts bytes{};
    if (!focused) {
        // Clearing both arrays keeps a tap made before focus was lost from showing up after it
        // returns.
        keyEvents.fill(0);
        keyHoldUntil_.fill(0);
        return bytes;
    }
    const std::size_t players = std::min<std::size_t>(pads.size(), 2);
    for (std::size_t n = 0; n < players; ++n) {
        bytes[n] = padByte(pads[n]);
        // The second pad shifts each bit by one: Back gives 0x02 and Start 0x20, the same bits as
        // keys 6 and 2.
        bytes[kSystem] |= pads[n].pressed(PadButton::Back) ? kCoin1 << n : 0;
        bytes[kSystem] |= pads[n].pressed(PadButton::Start) ? kStart1 << n : 0;
    }
    const std::uint64_t now = tickMs * kNsPerMs;
    for (std::size_t key = 0; key < keyEvents.size(); ++key) {
        if (keyEvents[key] == 1) {
            // The hold runs from this poll, not from the key-down: at tick 5,000 ms it ends at
            // 5,100,000,000 ns.
            keyHoldUntil_[key] = now + kTapHoldNs;
        }
        // Taking the event here makes each one start a single hold.
        keyEvents[key] = 0;
    }
    for (const KeyContact& key : kKeyContacts) {
        if (now < keyHoldUntil_[key.virtualKey] || isDown(key.virtualKey)) {
            bytes[key.byte] |= key.bit;
        }
    }
    // Done after the merge because the two directions may come from different devices, such as
    // left on the pad and right on the keyboard.
    bytes[0] = withoutOpposites(bytes[0]);
    bytes[1] = withoutOpposites(bytes[1]);
    return bytes;
}

} // namespace velmora

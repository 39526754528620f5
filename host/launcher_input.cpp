/*
 * Turns text records from a launcher into the contact bytes of four players. accept parses a
 * record into locals, checks it and only then replaces the current state; contacts turns that
 * state into bytes whenever it is asked. Press counters let a tap that began and ended between two
 * records still show up, as a short hold that accept sets and contacts applies. Both methods
 * depend on the same millisecond clock.
 */
#include "host/launcher_input.hpp"

#include "host/player_byte.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

namespace velmora {
namespace {

// Ten mask bits, 0 to 9, are defined, so a valid mask is below 1024.
constexpr std::uint32_t kMaskLimit = 1024;
// Limits both the age of a P2 record's stamp and the time the state stays usable after the last
// accepted record.
constexpr std::uint64_t kMaxAgeMs = 250;
constexpr std::uint64_t kRecoveredHoldMs = 34;
constexpr unsigned kFirstButtonBit = 4; // bits 4-9: buttons 1-4, start, coin

// Mask bits.
constexpr std::uint32_t kUp = 1u << 0;
constexpr std::uint32_t kDown = 1u << 1;
constexpr std::uint32_t kLeft = 1u << 2;
constexpr std::uint32_t kRight = 1u << 3;
constexpr std::uint32_t kButton1 = 1u << 4;
constexpr std::uint32_t kStart = 1u << 8;
constexpr std::uint32_t kCoin = 1u << 9;

// The plain record's sequence: decimal digits alone, within 64 bits.
std::optional<std::uint64_t> digitsValue(std::string_view token) {
    std::uint64_t value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so value never wraps: 18446744073709551615 passes, while the
        // same number ending in 6 is refused at its last digit.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::uint8_t playerByte(std::uint32_t mask, unsigned buttonCount) {
    std::uint8_t byte = 0;
    byte |= (mask & kUp) ? kPlayerUp : 0;
    byte |= (mask & kDown) ? kPlayerDown : 0;
    byte |= (mask & kLeft) ? kPlayerLeft : 0;
    byte |= (mask & kRight) ? kPlayerRight : 0;
    // Mask bit 4 + k becomes byte bit k. Mask 0x13 (up, down, button 1) first gives 0x31, then
    // 0x01 once the opposites are removed.
    for (unsigned k = 0; k < buttonCount; ++k) {
        byte |= (mask & (kButton1 << k)) ? (1u << k) : 0;
    }
    return withoutOpposites(byte);
}

} // namespace

bool LauncherInput::accept(std::istream& in, std::uint64_t nowMs) {
    std::string first;
    if (!(in >> first)) {
        return false;
    }
    const bool version2 = first == "P2";
    std::uint64_t recordSequence = 0;
    std::uint64_t stamp = nowMs;
    if (version2) {
        if (!(in >> recordSequence >> stamp)) {
            return false;
        }
    } else if (const auto value = digitsValue(first)) {
        recordSequence = *value;
    } else {
        return false;
    }
    std::array<std::uint32_t, kPlayers> masks{};
    std::uint32_t quit = 0;
    // A failed extraction makes the later ones fail too, so the check on quit covers the masks as
    // well.
    for (std::uint32_t& mask : masks) {
        in >> mask;
    }
    if (!(in >> quit) || quit > 1) {
        return false;
    }
    std::array<std::uint32_t, kCounters> counters{};
    if (version2) {
        for (std::uint32_t& counter : counters) {
            in >> counter;
        }
        if (in.fail()) {
            return false;
        }
    }
    if (std::string extra; in >> extra) {
        return false;
    }
    if (std::any_of(masks.begin(), masks.end(), [](std::uint32_t m) { return m >= kMaskLimit; })) {
        return false;
    }
    // An unchanged file that is read again carries the same sequence and is refused here.
    if (valid && recordSequence <= sequence) {
        return false;
    }
    // A stamp ahead of nowMs is refused first, as the unsigned subtraction would wrap.
    if (version2 && (nowMs < stamp || nowMs - stamp > kMaxAgeMs)) {
        return false;
    }

    if (version2) {
        for (std::size_t i = 0; i < kCounters; ++i) {
            // Any difference counts as a press, not just an increase, so a counter may wrap
            // around.
            if (counters[i] == pressCounters[i]) {
                continue;
            }
            holdUntil[i] = nowMs + kRecoveredHoldMs;
            // Counter 10 belongs to masks[1] (10 / 6) and to bit 8 (4 + 10 % 6), which is start.
            const std::uint32_t bit = 1u << (kFirstButtonBit + i % kCountersPerPlayer);
            if ((masks[i / kCountersPerPlayer] & bit) == 0) {
                ++recoveredTaps;
            }
        }
    } else {
        holdUntil.fill(0);
    }
    pressCounters = counters;
    buttons = masks;
    sequence = recordSequence;
    lastAcceptMs = nowMs;
    valid = true;
    quitRequested = quit == 1;
    ++packets;
    maxPacketAgeMs = std::max(maxPacketAgeMs, nowMs - stamp);
    return true;
}

ArcadeContacts LauncherInput::contacts(std::uint64_t nowMs, bool focused) {
    // After a record accepted at 1000 the state is used up to 1250 and gives zeros from 1251.
    // Clearing the holds keeps an old press from showing when focus returns.
    if (!focused || !valid || nowMs < lastAcceptMs || nowMs - lastAcceptMs > kMaxAgeMs) {
        holdUntil.fill(0);
        return {};
    }
    std::array<std::uint32_t, kPlayers> effective = buttons;
    for (std::size_t i = 0; i < kCounters; ++i) {
        // A hold set at 1000 runs to 1034 and is last applied at 1033.
        if (holdUntil[i] > nowMs) {
            effective[i / kCountersPerPlayer] |= 1u << (kFirstButtonBit + i % kCountersPerPlayer);
        }
    }
    ArcadeContacts bytes{};
    bytes[0] = playerByte(effective[0], 4);
    bytes[1] = playerByte(effective[1], 4);
    bytes[2] = static_cast<std::uint8_t>(
        ((effective[0] & kStart) ? 0x10 : 0) | ((effective[1] & kStart) ? 0x20 : 0) |
        ((effective[0] & kCoin) ? 0x01 : 0) | ((effective[1] & kCoin) ? 0x02 : 0));
    // Players 3 and 4 fill bytes 4 and 5 with three buttons and start in bit 3. Their fourth
    // button and coin are not passed on, and bytes 3 and 6 stay zero.
    for (std::size_t p = 2; p < kPlayers; ++p) {
        bytes[p + 2] = static_cast<std::uint8_t>(playerByte(effective[p], 3) |
                                                 ((effective[p] & kStart) ? 0x08 : 0));
    }
    return bytes;
}

} // namespace velmora

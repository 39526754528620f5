/*
 * Drives one LauncherInput through accept and contacts calls until the input bytes run out, and
 * aborts through finding() as soon as a rule is broken. The loop copies the state before each
 * call, and checkAccept or checkContacts compares that copy with what the call left behind.
 * built() writes a record's text together with the outcome it must have, so it has to see the
 * state before accept does. Raw text has no predicted outcome and is held only to the general
 * rules.
 */
#include "host/launcher_input.hpp"
#include "tests/fuzz/harness.hpp"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>

// One launcher input state through a run of services: each step moves the tick count on (or,
// rarely, back), offers a record and asks for the contacts with or without focus. A record is
// the input's own text or one built from the input's values, plain or "P2", whose fate the
// harness knows beforehand. Nothing may raise; after every call the state must still make sense.
namespace {

using velmora::LauncherInput;

// With no accepted messages, checkMessage finds no match, so a runtime, out-of-range or
// invalid-argument error is a finding too.
constexpr velmora::fuzz::Messages kRefusals = {};

constexpr std::uint64_t kMaxAgeMs = 250;
// A press held from tick 1000 gets 1034 and must show up to tick 1033.
constexpr std::uint64_t kHoldMs = 34;
constexpr std::uint32_t kMaskLimit = 1024;

enum class Offer : std::uint8_t { Text, Plain, Version2, None };

struct Record {
    std::string text;
    bool acceptable = false;
    std::array<std::uint32_t, LauncherInput::kPlayers> masks{};
    std::uint64_t sequence = 0;
    std::uint64_t taps = 0; // changed counters whose button is up in the record
};

void check(bool holds, const char* what) {
    if (!holds) {
        velmora::fuzz::finding("launcher input", what);
    }
}

// Compares field by field, so a field added to LauncherInput must be added here or a change to it
// goes unseen.
bool sameState(const LauncherInput& a, const LauncherInput& b) {
    return a.pressCounters == b.pressCounters && a.holdUntil == b.holdUntil &&
           a.recoveredTaps == b.recoveredTaps && a.maxPacketAgeMs == b.maxPacketAgeMs &&
           a.packets == b.packets && a.buttons == b.buttons && a.sequence == b.sequence &&
           a.lastAcceptMs == b.lastAcceptMs && a.valid == b.valid &&
           a.quitRequested == b.quitRequested;
}

// The next sequence number: mostly a small step from the last (0 repeats it), else any.
std::uint64_t sequenceAfter(velmora::fuzz::Input& input, const LauncherInput& state) {
    const std::uint8_t step = input.take<std::uint8_t>();
    return step < 0x80 ? state.sequence + step : input.take<std::uint64_t>();
}

// A number, sometimes with leading zeros.
std::string number(std::uint64_t value, bool zeros) {
    return (zeros ? "00" : "") + std::to_string(value);
}

Record built(velmora::fuzz::Input& input, const LauncherInput& state, std::uint64_t nowMs,
             bool version2) {
    Record record;
    // Bit 0 asks for leading zeros, bit 1 for mixed white space, bit 2 for a stamp in the future,
    // bit 3 for white space at the end. Only bit 2 bears on acceptance.
    const std::uint8_t shape = input.take<std::uint8_t>();
    const bool zeros = (shape & 1) != 0;
    const std::string space = (shape & 2) != 0 ? "\n\t " : " ";
    record.sequence = sequenceAfter(input, state);
    std::uint64_t age = 0;
    bool future = false;
    if (version2) {
        age = input.take<std::uint16_t>() % 300;
        future = (shape & 4) != 0 && age > 0;
        // A past stamp cannot lie before tick 0: at tick 100 a drawn age of 280 becomes 100 and
        // the stamp 0, where nowMs - age would otherwise wrap.
        age = future ? age : std::min(age, nowMs);
        record.text = "P2" + space + number(record.sequence, zeros) + space +
                      number(future ? nowMs + age : nowMs - age, zeros);
    } else {
        record.text = number(record.sequence, zeros);
    }
    bool masksFit = true;
    for (std::uint32_t& mask : record.masks) {
        // The modulus is 1088, so masks of 1024 to 1087 turn up now and then and must get the
        // whole record refused.
        mask = input.take<std::uint16_t>() % (kMaskLimit + kMaskLimit / 16);
        masksFit = masksFit && mask < kMaskLimit;
        record.text += space + number(mask, zeros);
    }
    const std::uint32_t quit = input.take<std::uint8_t>() % 3;
    record.text += space + number(quit, zeros);
    if (version2) {
        constexpr std::size_t kPerPlayer = LauncherInput::kCountersPerPlayer;
        for (std::size_t i = 0; i < LauncherInput::kCounters; ++i) {
            const std::uint32_t counter = state.pressCounters[i];
            const std::uint8_t change = input.take<std::uint8_t>();
            // Gives one less, the same or one more in unsigned arithmetic: a counter of 0 with
            // change 0 becomes 0xFFFFFFFF, which still counts as changed.
            const std::uint32_t value =
                change < 0xF0 ? counter + change % 3 - 1 : input.take<std::uint32_t>();
            record.text += space + number(value, zeros);
            // Counter k of a player belongs to mask bit 4 + k (k = 1 tests 0x20), so the masks
            // must be drawn before this loop.
            const std::uint32_t button = 1u << (4 + i % kPerPlayer);
            record.taps += value != counter && (record.masks[i / kPerPlayer] & button) == 0;
        }
    }
    if ((shape & 8) != 0) {
        record.text += space;
    }
    // The sequence has to grow only while the state is valid; otherwise any number will do.
    record.acceptable = masksFit && quit <= 1 &&
                        (!state.valid || record.sequence > state.sequence) &&
                        (!version2 || (!future && age <= kMaxAgeMs));
    return record;
}

void checkAccept(const LauncherInput& before, const LauncherInput& after, bool accepted,
                 std::uint64_t nowMs) {
    if (!accepted) {
        check(sameState(before, after), "a refused record changed the state");
        return;
    }
    check(after.packets == before.packets + 1, "an accepted record not counted once");
    check(after.valid && after.lastAcceptMs == nowMs, "an accepted record not made current");
    check(!before.valid || after.sequence > before.sequence, "a sequence that did not grow");
    check(std::all_of(after.buttons.begin(), after.buttons.end(),
                      [](std::uint32_t mask) { return mask < kMaskLimit; }),
          "a mask of 1024 or more taken");
    check(after.maxPacketAgeMs >= before.maxPacketAgeMs && after.maxPacketAgeMs <= kMaxAgeMs,
          "a record age beyond 250 ms or a shrinking maximum");
    check(after.recoveredTaps >= before.recoveredTaps &&
              after.recoveredTaps - before.recoveredTaps <= LauncherInput::kCounters,
          "more recovered taps than counters");
    for (std::size_t i = 0; i < LauncherInput::kCounters; ++i) {
        check(after.holdUntil[i] == before.holdUntil[i] || after.holdUntil[i] == 0 ||
                  after.holdUntil[i] == nowMs + kHoldMs,
              "a press held to another time than 34 ms on");
    }
}

// Where a held press of counter k (button 1-4, start, coin) of a player shows, as (byte, bit);
// bit 0 where it never shows.
std::pair<std::size_t, std::uint8_t> heldContact(std::size_t player, std::size_t k) {
    // Players 0 and 1 have their buttons in bytes 0 and 1 and share byte 2 for start and coin:
    // counter 11 is player 1, k = 5, hence byte 2, bit 0x02.
    constexpr std::size_t kSystem = 2;
    if (player < 2) {
        constexpr std::array<std::uint8_t, 2> kStarts = {0x10, 0x20};
        constexpr std::array<std::uint8_t, 2> kCoins = {0x01, 0x02};
        return k < 4 ? std::pair{player, std::uint8_t(1u << k)}
                     : std::pair{kSystem, k == 4 ? kStarts[player] : kCoins[player]};
    }
    // Players 2 and 3 use bytes 4 and 5, where button 4 and coin have no contact and start is
    // 0x08.
    constexpr std::array<std::uint8_t, 6> kBits = {0x01, 0x02, 0x04, 0x00, 0x08, 0x00};
    return {player + 2, kBits[k]};
}

void checkContacts(const LauncherInput& before, const LauncherInput& after,
                   const velmora::ArcadeContacts& bytes, std::uint64_t nowMs, bool focused) {
    // Putting the old holds back into a copy leaves the other fields for sameState to compare.
    LauncherInput unchanged = after;
    unchanged.holdUntil = before.holdUntil;
    check(sameState(before, unchanged), "contacts changed more than the held presses");
    check(bytes[3] == 0 && bytes[6] == 0, "contact byte 3 or 6 not zero");
    // A record may press opposite directions at once, since built() expects any mask below 1024 to
    // be accepted; contacts has to settle the conflict.
    for (const std::size_t player : {0, 1, 4, 5}) {
        check((bytes[player] & 0x30) != 0x30, "up and down at once");
        check((bytes[player] & 0xC0) != 0xC0, "left and right at once");
    }
    check((bytes[2] & ~0x33) == 0, "a system contact that nothing sets");
    // After an accept at tick 1000 the state is usable from 1000 to 1250; a clock set back before
    // 1000 makes it unusable too.
    const bool usable = focused && before.valid && nowMs >= before.lastAcceptMs &&
                        nowMs - before.lastAcceptMs <= kMaxAgeMs;
    if (!usable) {
        check(bytes == velmora::ArcadeContacts{}, "contacts while unusable");
        // A hold left standing here could make an old press reappear once focus returns.
        check(std::all_of(after.holdUntil.begin(), after.holdUntil.end(),
                          [](std::uint64_t until) { return until == 0; }),
              "held presses kept while unusable");
        return;
    }
    check(after.holdUntil == before.holdUntil, "held presses changed while usable");
    // Only one direction is tested: once a hold is over, the bit may still be set by the button
    // itself. A bit of 0 passes, as there is nothing to show.
    for (std::size_t i = 0; i < LauncherInput::kCounters; ++i) {
        const auto [byte, bit] = heldContact(i / 6, i % 6);
        if (after.holdUntil[i] > nowMs) {
            check((bytes[byte] & bit) == bit, "a held press that does not show");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzz::exercise(data, size, kRefusals, [](velmora::fuzz::Input& input) {
        LauncherInput state;
        std::uint64_t nowMs = input.take<std::uint32_t>();
        // Each step takes at least the control byte, so the loop ends; values missing at the end
        // read as 0 and the last step still runs in full.
        while (!input.empty()) {
            // Bit 0 is the focus, bits 1-2 the clock move, bits 3-4 the offer.
            const std::uint8_t control = input.take<std::uint8_t>();
            const bool focused = (control & 1) != 0;
            switch ((control >> 1) & 3) {
            case 0:
                nowMs += input.take<std::uint8_t>();
                break;
            case 1:
                nowMs += input.take<std::uint16_t>();
                break;
            case 2:
                break;
            default:
                nowMs -= std::min<std::uint64_t>(nowMs, input.take<std::uint8_t>());
                break;
            }
            const auto offer = static_cast<Offer>((control >> 3) & 3);
            if (offer != Offer::None) {
                Record record;
                if (offer == Offer::Text) {
                    const std::span<const std::uint8_t> text =
                        input.bytes(input.take<std::uint8_t>());
                    record.text.assign(text.begin(), text.end());
                } else {
                    record = built(input, state, nowMs, offer == Offer::Version2);
                }
                const LauncherInput before = state;
                std::istringstream in(record.text);
                const bool accepted = state.accept(in, nowMs);
                checkAccept(before, state, accepted, nowMs);
                if (offer != Offer::Text) {
                    check(accepted == record.acceptable, "a built record's fate mistaken");
                    check(!accepted ||
                              (state.buttons == record.masks && state.sequence == record.sequence &&
                               state.recoveredTaps - before.recoveredTaps == record.taps),
                          "a built record stored wrong");
                }
            }
            // A new copy, taken after accept, so that checkContacts sees only what contacts itself
            // changed.
            const LauncherInput before = state;
            const velmora::ArcadeContacts bytes = state.contacts(nowMs, focused);
            checkContacts(before, state, bytes, nowMs, focused);
        }
    });
}

/*
 * Checks how pads, key events and held keys become the seven contact bytes. A test sets up a Rig,
 * polls it with a tick of its own choosing and compares the result, so no real time passes. Byte 0
 * is player 1, byte 1 player 2 and byte 2 the system contacts; the other bytes stay zero in these
 * tests. State between polls lives in the Rig's contacts and events, which is why most cases build
 * a fresh Rig.
 */
#include "host/controller_contacts.hpp"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace velmora {
namespace {

constexpr std::uint8_t kUpArrow = 0x26;
constexpr std::uint8_t kDownArrow = 0x28;
constexpr std::uint8_t kLeftArrow = 0x25;
constexpr std::uint8_t kRightArrow = 0x27;
constexpr std::uint8_t kEnter = 0x0D;

// A poller with the keys now held down.
struct Rig {
    ControllerContacts contacts;
    // The poll takes these by reference and clears them, so a test can see that a tap was
    // consumed.
    KeyEvents events{};
    std::set<std::uint8_t> down;

    // The lambda reads the set at the time of the poll, so changing down between two polls acts as
    // pressing or releasing keys.
    ArcadeContacts poll(std::uint64_t tickMs, bool focused = true,
                        std::vector<PadState> pads = {}) {
        return contacts.poll(
            pads, events, [this](std::uint8_t key) { return down.contains(key); }, tickMs, focused);
    }
};

PadState stick(std::int16_t x, std::int16_t y) {
    return {x, y, 0};
}

PadState pressing(std::initializer_list<PadButton> buttons) {
    PadState pad;
    for (const PadButton button : buttons) {
        pad.press(button);
    }
    return pad;
}

// A deflection of 14745 either way gives nothing and 14746 sets the bit. Negative x is left (0x80)
// and negative y is up (0x20), so the corner at -32768, -32768 gives 0xA0. That value has no
// positive counterpart in 16 bits, which makes it the edge case for code that takes a magnitude.
TEST(ControllerContacts, StickDirectionsLieBeyondTheThreshold) {
    struct Case {
        std::int16_t x, y;
        std::uint8_t byte;
    };
    for (const Case c : std::initializer_list<Case>{
             {-14745, 0, 0x00},
             {14745, 0, 0x00},
             {0, -14745, 0x00},
             {0, 14745, 0x00},
             {-14746, 0, 0x80},
             {14746, 0, 0x40},
             {0, -14746, 0x20},
             {0, 14746, 0x10},
             {-32768, -32768, 0xA0},
             {32767, 32767, 0x50},
         }) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        Rig rig;
        EXPECT_EQ(rig.poll(0, true, {stick(c.x, c.y)})[0], c.byte);
    }
}

TEST(ControllerContacts, ButtonsOfBothPads) {
    struct Case {
        PadButton button;
        std::uint8_t first[3];  // pad 1: player 1, player 2, system
        std::uint8_t second[3]; // pad 2
    };
    for (const Case c : std::initializer_list<Case>{
             {PadButton::South, {0x01, 0, 0}, {0, 0x01, 0}},
             {PadButton::East, {0x02, 0, 0}, {0, 0x02, 0}},
             {PadButton::West, {0x04, 0, 0}, {0, 0x04, 0}},
             {PadButton::North, {0x08, 0, 0}, {0, 0x08, 0}},
             {PadButton::DpadUp, {0x20, 0, 0}, {0, 0x20, 0}},
             {PadButton::DpadDown, {0x10, 0, 0}, {0, 0x10, 0}},
             {PadButton::DpadLeft, {0x80, 0, 0}, {0, 0x80, 0}},
             {PadButton::DpadRight, {0x40, 0, 0}, {0, 0x40, 0}},
             {PadButton::Back, {0, 0, 0x01}, {0, 0, 0x02}},
             {PadButton::Start, {0, 0, 0x10}, {0, 0, 0x20}},
         }) {
        SCOPED_TRACE(static_cast<int>(c.button));
        Rig rig;
        const ArcadeContacts first = rig.poll(0, true, {pressing({c.button}), {}});
        // The same Rig is polled again with the button moved to the other pad. The whole array is
        // compared, so a bit left over from the first poll would fail: pad buttons get no hold
        // time, unlike key taps.
        const ArcadeContacts second = rig.poll(0, true, {{}, pressing({c.button})});
        EXPECT_EQ(ArcadeContacts({c.first[0], c.first[1], c.first[2], 0, 0, 0, 0}), first);
        EXPECT_EQ(ArcadeContacts({c.second[0], c.second[1], c.second[2], 0, 0, 0, 0}), second);
    }
}

TEST(ControllerContacts, OnlyTheFirstTwoPadsArePlayers) {
    Rig rig;
    const PadState a = pressing({PadButton::South});
    const PadState b = pressing({PadButton::East});
    const PadState c = pressing({PadButton::West, PadButton::Start});
    // The third pad holds West and Start, yet neither shows while it is third. Once it moves up,
    // the same two buttons give 0x04 in byte 1 and 0x20 in the system byte.
    EXPECT_EQ(rig.poll(0, true, {a, b, c}), ArcadeContacts({0x01, 0x02, 0, 0, 0, 0, 0}));
    // With the first one gone the third becomes player 2.
    EXPECT_EQ(rig.poll(0, true, {b, c}), ArcadeContacts({0x02, 0x04, 0x20, 0, 0, 0, 0}));
}

TEST(ControllerContacts, KeyTableWhileHeld) {
    struct Case {
        std::uint8_t key;
        std::size_t byte;
        std::uint8_t bit;
    };
    // The digit 1 and Enter share the start bit 0x10. A row with bit 0 expects every byte to be
    // zero, whatever its byte index says.
    for (const Case c : std::initializer_list<Case>{
             {kUpArrow, 0, 0x20},
             {kDownArrow, 0, 0x10},
             {kLeftArrow, 0, 0x80},
             {kRightArrow, 0, 0x40},
             {'Z', 0, 0x01},
             {'X', 0, 0x02},
             {'C', 0, 0x04},
             {'V', 0, 0x08},
             {'5', 2, 0x01},
             {'6', 2, 0x02},
             {'1', 2, 0x10},
             {kEnter, 2, 0x10},
             {'2', 2, 0x20},
             // not in the table: letters, numeric-pad digits (0x61, 0x65), other digits
             {'A', 0, 0},
             {0x61, 0, 0},
             {0x65, 0, 0},
             {'3', 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        Rig rig;
        rig.down = {c.key};
        ArcadeContacts expected{};
        expected[c.byte] = c.bit;
        EXPECT_EQ(rig.poll(0), expected);
    }
}

TEST(ControllerContacts, KeyboardAddsToTheFirstPad) {
    Rig rig;
    rig.down = {'X'};
    // X (0x02) joins the first pad's South (0x01) as 0x03, while the second pad's North stays
    // alone in byte 1.
    EXPECT_EQ(rig.poll(0, true, {pressing({PadButton::South}), pressing({PadButton::North})}),
              ArcadeContacts({0x03, 0x08, 0, 0, 0, 0, 0}));
}

TEST(ControllerContacts, ATapIsHeldForOneHundredMillisecondsFromThePollThatTookIt) {
    Rig rig;
    rig.events['Z'] = 1; // pressed and released before the poll
    EXPECT_EQ(rig.poll(1000)[0], 0x01);
    EXPECT_EQ(rig.events['Z'], 0);
    // The hold ends at 1000 + 100 = 1100 with that tick excluded: 1099 still counts, 1100 does
    // not.
    EXPECT_EQ(rig.poll(1099)[0], 0x01);
    EXPECT_EQ(rig.poll(1100)[0], 0x00);
}

TEST(ControllerContacts, HoldingAKeyDoesNotRenewItsTap) {
    Rig rig;
    rig.events['C'] = 1;
    rig.down = {'C'};
    EXPECT_EQ(rig.poll(1000)[0], 0x04);
    // Auto-repeats leave no new event; the key state alone keeps it active.
    EXPECT_EQ(rig.poll(1150)[0], 0x04);
    rig.down.clear();
    // Had the poll at 1150 renewed the hold, the bit would still be set here.
    EXPECT_EQ(rig.poll(1151)[0], 0x00);
    // A new first key-down starts a new hold.
    rig.events['C'] = 1;
    EXPECT_EQ(rig.poll(1200)[0], 0x04);
    EXPECT_EQ(rig.poll(1299)[0], 0x04);
}

TEST(ControllerContacts, EveryKeyEventIsTakenAtAFocusedPoll) {
    Rig rig;
    rig.events.fill(1);
    rig.poll(0);
    EXPECT_EQ(rig.events, KeyEvents{});
}

TEST(ControllerContacts, InTheBackgroundNothingCountsAndPendingTapsAreDropped) {
    Rig rig;
    rig.events['Z'] = 1;
    EXPECT_EQ(rig.poll(1000)[0], 0x01); // a hold running until 1100
    rig.events['X'] = 1;                // a tap not yet taken
    rig.down = {'V', '5'};
    // The unfocused poll ignores the held keys and the pad, and also clears the events.
    EXPECT_EQ(rig.poll(1010, false, {pressing({PadButton::South, PadButton::Back})}),
              ArcadeContacts{});
    EXPECT_EQ(rig.events, KeyEvents{});
    rig.down.clear();
    // Tick 1020 lies before 1100, so an empty result shows that the running hold of Z was
    // cancelled too, not merely hidden while unfocused.
    EXPECT_EQ(rig.poll(1020), ArcadeContacts{});
}

// Opposites cancel after all sources are merged, and other bits survive. Up, down, right and Z
// make 0x20 + 0x10 + 0x40 + 0x01 = 0x71; removing the up and down pair leaves 0x41.
TEST(ControllerContacts, OppositeDirectionsCancel) {
    struct Case {
        std::set<std::uint8_t> keys;
        PadState pad;
        std::uint8_t byte;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{kUpArrow, kDownArrow}, {}, 0x00},
             {{kLeftArrow, kRightArrow}, {}, 0x00},
             {{kUpArrow, kLeftArrow}, {}, 0xA0},
             {{kUpArrow, kDownArrow, kRightArrow, 'Z'}, {}, 0x41},
             {{kDownArrow}, stick(0, -20000), 0x00}, // keyboard against the stick
             {{}, pressing({PadButton::DpadLeft, PadButton::DpadRight}), 0x00},
         }) {
        Rig rig;
        rig.down = c.keys;
        EXPECT_EQ(rig.poll(0, true, {c.pad})[0], c.byte);
    }
    // Player 2 likewise; the system byte is never filtered.
    Rig rig;
    rig.down = {'5', '6', '1', '2'};
    // The four system keys make 0x01 + 0x02 + 0x10 + 0x20 = 0x33. That includes 0x30, which would
    // be cancelled as up and down in a player's byte.
    EXPECT_EQ(rig.poll(0, true, {{}, pressing({PadButton::DpadUp, PadButton::DpadDown})}),
              ArcadeContacts({0, 0, 0x33, 0, 0, 0, 0}));
}

} // namespace
} // namespace velmora

/*
 * Feeds text records to LauncherInput::accept with a chosen time in milliseconds and checks the
 * resulting state and the bytes that contacts gives. A plain record has a sequence, four masks and
 * quit; one that begins with P2 adds a time stamp and 24 press counters. accept takes or refuses a
 * record as a whole. contacts combines the last masks with the holds still running, but it also
 * changes state, since it forgets the holds without focus or after a lapse, so the order of calls
 * in a test matters.
 */
#include "host/launcher_input.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace velmora {

// The whole record state, printed where a refusal changed it.
void PrintTo(const LauncherInput& input, std::ostream* out) {
    using ::testing::PrintToString;
    *out << "counters " << PrintToString(input.pressCounters) << " holds "
         << PrintToString(input.holdUntil) << " taps " << input.recoveredTaps << " age "
         << input.maxPacketAgeMs << " packets " << input.packets << " buttons "
         << PrintToString(input.buttons) << " sequence " << input.sequence << " accepted at "
         << input.lastAcceptMs << " valid " << input.valid << " quit " << input.quitRequested;
}

namespace {

constexpr ArcadeContacts kNone{};

bool accept(LauncherInput& input, const std::string& text, std::uint64_t nowMs) {
    std::istringstream in(text);
    return input.accept(in, nowMs);
}

// A version 2 record: sequence, time stamp, the four masks, quit and the 24 counters.
std::string p2(std::uint64_t sequence, std::uint64_t stamp, std::array<std::uint32_t, 4> masks,
               std::array<std::uint32_t, 24> counters = {}, std::uint32_t quit = 0) {
    // p2(7, 100, {1, 0, 0, 0}) gives "P2 7 100 1 0 0 0 0" followed by 24 zeros, 31 numbers after
    // the marker.
    std::ostringstream out;
    out << "P2 " << sequence << ' ' << stamp;
    for (const std::uint32_t mask : masks) {
        out << ' ' << mask;
    }
    out << ' ' << quit;
    for (const std::uint32_t counter : counters) {
        out << ' ' << counter;
    }
    return out.str();
}

TEST(LauncherInput, ARecordReReadIsAcceptedOnceAndLapsesAfter250Ms) {
    LauncherInput input{};
    EXPECT_TRUE(accept(input, "7 1 0 0 0 0\n", 1000));
    // Stands for a file that is read again and again without being rewritten. A repeat must not
    // renew lastAcceptMs, or the contacts of a launcher that has stopped writing would never
    // lapse.
    for (std::uint64_t now = 1004; now < 1400; now += 4) {
        EXPECT_FALSE(accept(input, "7 1 0 0 0 0\n", now));
    }
    EXPECT_EQ(input.packets, 1u);
    EXPECT_EQ(input.lastAcceptMs, 1000u);
    // 1250 - 1000 = 250 ms is still within the limit; one more millisecond is not.
    EXPECT_EQ(input.contacts(1250, true)[0], 0x20);
    EXPECT_EQ(input.contacts(1251, true), kNone);
    // A clock behind the last acceptance gives nothing either.
    EXPECT_EQ(input.contacts(999, true), kNone);
}

TEST(LauncherInput, SequencesMustIncreaseAfterTheFirst) {
    LauncherInput input{};
    // A first record with sequence 0 is taken, so the comparison with the previous sequence
    // applies only once a record has been accepted.
    EXPECT_TRUE(accept(input, "0 0 0 0 0 0", 10));
    EXPECT_FALSE(accept(input, "0 1 0 0 0 0", 11));
    EXPECT_TRUE(accept(input, "1 1 0 0 0 0", 12));
    // Leading zeros are allowed and the number is decimal, so this is 5. The gap after 1 does no
    // harm, and the 4 that follows is older.
    EXPECT_TRUE(accept(input, "0005 2 0 0 0 0", 13));
    EXPECT_FALSE(accept(input, "4 4 0 0 0 0", 14));
    // Both record forms share one sequence, so a version 2 record continues from the plain ones.
    EXPECT_TRUE(accept(input, p2(6, 15, {8, 0, 0, 0}), 15));
    EXPECT_FALSE(accept(input, p2(6, 16, {0, 0, 0, 0}), 16));
    EXPECT_EQ(input.sequence, 6u);
    EXPECT_EQ(input.buttons[0], 8u);
    EXPECT_EQ(input.packets, 4u);
}

TEST(LauncherInput, ContactsFromTheMasks) {
    struct Case {
        // Bits 0 to 3 set 0x20, 0x10, 0x80 and 0x40 in the player's own byte, and bits 4 to 7 are
        // buttons 1 to 4. Bits 8 and 9 are start and coin, which players 1 and 2 have in the
        // shared byte 2.
        std::array<std::uint32_t, 4> masks;
        ArcadeContacts bytes;
    };
    // Bits 0 and 1 cancel each other, as do bits 2 and 3. In 0x00B the first pair cancels and bit
    // 3 remains, giving 0x40; 0x005 has one bit of each pair and gives 0x20 + 0x80 = 0xA0.
    for (const Case& c : std::initializer_list<Case>{
             {{0x001, 0, 0, 0}, {0x20, 0, 0, 0, 0, 0, 0}},
             {{0x003, 0, 0, 0}, {0x00, 0, 0, 0, 0, 0, 0}},
             {{0x00C, 0, 0, 0}, {0x00, 0, 0, 0, 0, 0, 0}},
             {{0x005, 0, 0, 0}, {0xA0, 0, 0, 0, 0, 0, 0}},
             {{0x00B, 0, 0, 0}, {0x40, 0, 0, 0, 0, 0, 0}},
             {{0x0F0, 0x0F0, 0, 0}, {0x0F, 0x0F, 0, 0, 0, 0, 0}},
             {{0x300, 0, 0, 0}, {0, 0, 0x11, 0, 0, 0, 0}},
             {{0, 0x300, 0, 0}, {0, 0, 0x22, 0, 0, 0, 0}},
             {{0, 0x00A, 0, 0}, {0, 0x50, 0, 0, 0, 0, 0}},
             // players 3 and 4: buttons 1-3 and start in their own byte, no button 4, no coin
             {{0, 0, 0x1F0, 0}, {0, 0, 0, 0, 0x0F, 0, 0}},
             {{0, 0, 0, 0x1F0}, {0, 0, 0, 0, 0, 0x0F, 0}},
             {{0, 0, 0x200, 0x200}, {0, 0, 0, 0, 0, 0, 0}},
             {{0, 0, 0x006, 0x009}, {0, 0, 0, 0, 0x90, 0x60, 0}},
             {{0, 0, 0x3FF, 0x3FF}, {0, 0, 0, 0, 0x0F, 0x0F, 0}},
         }) {
        SCOPED_TRACE(::testing::Message()
                     << c.masks[0] << " " << c.masks[1] << " " << c.masks[2] << " " << c.masks[3]);
        LauncherInput input{};
        std::ostringstream record;
        record << 7;
        for (const std::uint32_t mask : c.masks) {
            record << ' ' << mask;
        }
        record << " 0";
        ASSERT_TRUE(accept(input, record.str(), 500));
        EXPECT_EQ(input.contacts(500, true), c.bytes);
    }
}

TEST(LauncherInput, RefusedRecordsChangeNothing) {
    // Ends in " 0", so cutting two characters below removes the last counter and leaves 23.
    const std::string valid = p2(7, 100, {0, 0, 0, 0});
    for (const std::string& text : std::initializer_list<std::string>{
             "",
             " \n\t ",
             "7 0 0 0 0",
             "7 0 0 0 0 2",
             "7 1024 0 0 0 0",
             "7 0 0 0 4294967295 0",
             "7 0 0 0 0 0 0",
             "7 0 0 0 0 0 x",
             "7 0 0 0 zero 0",
             "+7 0 0 0 0 0",
             "-7 0 0 0 0 0",
             "7a 0 0 0 0 0",
             "0x7 0 0 0 0 0",
             "18446744073709551616 0 0 0 0 0",
             "p2 7 100 0 0 0 0 0",
             valid + " 0",
             valid.substr(0, valid.size() - 2),
             p2(7, 100, {0, 1024, 0, 0}),
             p2(7, 101, {0, 0, 0, 0}), // one millisecond in the future
         }) {
        SCOPED_TRACE(text);
        LauncherInput input{};
        EXPECT_FALSE(accept(input, text, 100));
        // Compares the entire state with a fresh one, so even a statistic such as packets may not
        // move on a refusal.
        EXPECT_EQ(input, LauncherInput{});
    }
}

TEST(LauncherInput, RecordsRefusedAfterAnAcceptedOneLeaveTheWholeStateAsItWas) {
    constexpr std::uint64_t kNow = 1010;
    std::array<std::uint32_t, 24> counters{};
    counters[0] = 3;  // player 1 button 1, down in the mask
    counters[10] = 1; // player 2 start, up: a recovered tap
    counters[23] = 9; // player 4 coin
    LauncherInput accepted{};
    // Counter 0 has its button down in 0x011 and counter 23 its coin in 0x3FF, while 0x002 lacks
    // the start bit of counter 10, which leaves one recovered tap. The age is 1000 - 980 = 20, and
    // the hold runs from the time of acceptance, not from the stamp: 1000 + 34 = 1034.
    ASSERT_TRUE(accept(accepted, p2(10, 980, {0x011, 0x002, 0x300, 0x3FF}, counters, 1), 1000));
    ASSERT_EQ(accepted.recoveredTaps, 1u);
    ASSERT_EQ(accepted.maxPacketAgeMs, 20u);
    ASSERT_EQ(accepted.holdUntil[10], 1034u);

    // Each refused record differs from one of these, which are taken, in one field only. The
    // version 2 ones change every counter, so that a refusal applied in part would show in the
    // holds and taps.
    const std::string plain = "11 0 0 0 0 0";
    std::array<std::uint32_t, 24> changed{};
    // 7 differs from the accepted 3, 1 and 9 and from the zeros, so no counter stays unchanged.
    changed.fill(7);
    const std::string version2 = p2(11, kNow, {}, changed);
    for (const std::string& next : {plain, version2}) {
        // Both records carry sequence 11, so each needs its own copy of the accepted state; after
        // the first, the second would be refused as a repeat.
        LauncherInput input = accepted;
        EXPECT_TRUE(accept(input, next, kNow)) << next;
    }

    for (const std::string& text : std::initializer_list<std::string>{
             // no token
             "",
             " \n\t ",
             // the plain record's sequence text
             "x 0 0 0 0 0",
             "+11 0 0 0 0 0",
             "-11 0 0 0 0 0",
             "11a 0 0 0 0 0",
             "0x11 0 0 0 0 0",
             "18446744073709551616 0 0 0 0 0",
             "p2 11 1010 0 0 0 0 0",
             // missing or malformed fields
             "11",
             "11 0 0 0 0",
             "11 0 0 zero 0 0",
             "11 0 0 0 0 x",
             "P2",
             "P2 11",
             "P2 11 1010 0 0 0 0 0",
             "P2 x 1010 0 0 0 0 0",
             version2.substr(0, version2.size() - 2),
             version2.substr(0, version2.size() - 1) + "x",
             // quit above 1
             "11 0 0 0 0 2",
             p2(11, kNow, {}, changed, 2),
             // a trailing token
             plain + " 0",
             plain + " x",
             version2 + " 7",
             // a mask of 1024 or more
             "11 1024 0 0 0 0",
             "11 0 0 0 4294967295 0",
             p2(11, kNow, {0, 0, 1024, 0}, changed),
             // a repeated or older sequence
             "10 0 0 0 0 0",
             "9 0 0 0 0 0",
             "0 0 0 0 0 0",
             p2(10, kNow, {}, changed),
             p2(9, kNow, {}, changed),
             // a time stamp in the future or more than 250 ms old
             p2(11, kNow + 1, {}, changed),
             p2(11, kNow - 251, {}, changed),
         }) {
        SCOPED_TRACE(text);
        LauncherInput input = accepted;
        EXPECT_FALSE(accept(input, text, kNow));
        // The accepted state has holds, a tap, an age and quit set, so a refusal that reset fields
        // to their defaults would show here as well.
        EXPECT_EQ(input, accepted);
    }
}

TEST(LauncherInput, TheWholeSequenceRangeIsAccepted) {
    LauncherInput input{};
    // This is 2^64 - 1, the largest value of the type; one more is refused as malformed in the
    // tests above.
    EXPECT_TRUE(accept(input, "18446744073709551615 0 0 0 0 0", 0));
    EXPECT_EQ(input.sequence, 18446744073709551615u);
    EXPECT_FALSE(accept(input, "18446744073709551615 0 0 0 0 1", 1));
}

TEST(LauncherInput, RecordAgeUpTo250Ms) {
    LauncherInput input{};
    EXPECT_FALSE(accept(input, p2(1, 749, {}), 1000));
    // The age is 1000 - 750 = 250, just within the limit, where 749 gave 251. Sequence 1 is still
    // free because the refused record did not use it up.
    EXPECT_TRUE(accept(input, p2(1, 750, {}), 1000));
    EXPECT_EQ(input.maxPacketAgeMs, 250u);
    EXPECT_TRUE(accept(input, p2(2, 1010, {}), 1010));
    // The second record has age 0, and the field keeps the maximum so far.
    EXPECT_EQ(input.maxPacketAgeMs, 250u);
    // A plain record has no time stamp, so no age is checked and the maximum stays.
    EXPECT_TRUE(accept(input, "3 0 0 0 0 0", 5000));
    EXPECT_EQ(input.maxPacketAgeMs, 250u);
}

TEST(LauncherInput, QuitField) {
    LauncherInput input{};
    EXPECT_TRUE(accept(input, "1 0 0 0 0 1", 0));
    EXPECT_TRUE(input.quitRequested);
    // Quit follows the latest accepted record and does not latch. Both records arrive at time 0:
    // only the sequence has to advance, not the clock.
    EXPECT_TRUE(accept(input, "2 0 0 0 0 0", 0));
    EXPECT_FALSE(input.quitRequested);
}

TEST(LauncherInput, ACounterChangeWithoutItsButtonIsARecoveredTapHeld34Ms) {
    LauncherInput input{};
    std::array<std::uint32_t, 24> counters{};
    counters[0] = 1; // player 1, button 1
    // The counters start from zero, so 1 is a change, and with the mask empty the press fell
    // between two records. Its hold covers 1000 up to but not including 1000 + 34 = 1034.
    ASSERT_TRUE(accept(input, p2(1, 1000, {}, counters), 1000));
    EXPECT_EQ(input.recoveredTaps, 1u);
    EXPECT_EQ(input.contacts(1000, true)[0], 0x01);
    EXPECT_EQ(input.contacts(1033, true)[0], 0x01);
    EXPECT_EQ(input.contacts(1034, true)[0], 0x00);
}

TEST(LauncherInput, HeldPressesByCounter) {
    struct Case {
        // Six counters for each player: buttons 1 to 4, start, coin. 14 is 2 * 6 + 2, the third
        // button of the third player.
        std::size_t counter;
        ArcadeContacts bytes;
    };
    for (const Case& c : std::initializer_list<Case>{
             {3, {0x08, 0, 0, 0, 0, 0, 0}},  // player 1 button 4
             {4, {0, 0, 0x10, 0, 0, 0, 0}},  // player 1 start
             {5, {0, 0, 0x01, 0, 0, 0, 0}},  // player 1 coin
             {7, {0, 0x02, 0, 0, 0, 0, 0}},  // player 2 button 2
             {11, {0, 0, 0x02, 0, 0, 0, 0}}, // player 2 coin
             {14, {0, 0, 0, 0, 0x04, 0, 0}}, // player 3 button 3
             {15, {0, 0, 0, 0, 0, 0, 0}},    // player 3 button 4: not used
             {16, {0, 0, 0, 0, 0x08, 0, 0}}, // player 3 start
             {17, {0, 0, 0, 0, 0, 0, 0}},    // player 3 coin: not used
             {22, {0, 0, 0, 0, 0, 0x08, 0}}, // player 4 start
         }) {
        SCOPED_TRACE(c.counter);
        LauncherInput input{};
        std::array<std::uint32_t, 24> counters{};
        // A jump of 5 still makes one hold of the usual length.
        counters[c.counter] = 5;
        ASSERT_TRUE(accept(input, p2(1, 0, {}, counters), 0));
        EXPECT_EQ(input.contacts(0, true), c.bytes);
        EXPECT_EQ(input.contacts(34, true), kNone);
    }
}

TEST(LauncherInput, OnlyChangedCountersCountAndAPressedButtonIsNoRecoveredTap) {
    LauncherInput input{};
    std::array<std::uint32_t, 24> counters{};
    counters[0] = 3;
    counters[1] = 9;
    ASSERT_TRUE(accept(input, p2(1, 100, {}, counters), 100)); // first record: both changed
    // Counts the counters that changed, not by how much: 3 and 9 give two taps, not twelve.
    EXPECT_EQ(input.recoveredTaps, 2u);
    counters[0] = 2; // a decrease is a change too; its button is down in this record
    ASSERT_TRUE(accept(input, p2(2, 120, {0x010, 0, 0, 0}, counters), 120));
    EXPECT_EQ(input.recoveredTaps, 2u);
    // A press that is visible in the mask gets a hold too, 120 + 34 = 154, although it is no
    // recovered tap.
    EXPECT_EQ(input.holdUntil[0], 154u);
    EXPECT_EQ(input.holdUntil[1], 134u); // unchanged counter: its hold runs from the first record
    // The button released in the next record stays held until the hold ends.
    ASSERT_TRUE(accept(input, p2(3, 130, {}, counters), 130));
    EXPECT_EQ(input.contacts(153, true)[0], 0x01);
    EXPECT_EQ(input.contacts(154, true)[0], 0x00);
}

TEST(LauncherInput, APlainRecordDropsHoldsAndCountersStartOver) {
    LauncherInput input{};
    std::array<std::uint32_t, 24> counters{};
    counters[2] = 4;
    ASSERT_TRUE(accept(input, p2(1, 0, {}, counters), 0));
    ASSERT_TRUE(accept(input, "2 0 0 0 0 0", 1));
    // The hold would have run until 34, so at time 1 it is the plain record that ended it.
    EXPECT_EQ(input.contacts(1, true), kNone);
    EXPECT_EQ(input.pressCounters, decltype(input.pressCounters){});
    // The same counters again are a change from the plain record's zeros.
    ASSERT_TRUE(accept(input, p2(3, 2, {}, counters), 2));
    // One tap from each version 2 record; the plain one between them clears the counters but not
    // this total.
    EXPECT_EQ(input.recoveredTaps, 2u);
    EXPECT_EQ(input.contacts(2, true)[0], 0x04);
}

TEST(LauncherInput, WithoutFocusContactsAreZeroAndHeldPressesForgotten) {
    LauncherInput input{};
    std::array<std::uint32_t, 24> counters{};
    counters[0] = 1;
    ASSERT_TRUE(accept(input, p2(1, 0, {0x001, 0, 0, 0}, counters), 0));
    // This call has a lasting effect: it drops the hold that would have run until 34. The next
    // record repeats the same counters and so starts no new one, which is why only the mask's 0x20
    // is left at time 20.
    EXPECT_EQ(input.contacts(5, false), kNone);
    EXPECT_TRUE(accept(input, p2(2, 10, {0x001, 0, 0, 0}, counters), 10));
    EXPECT_EQ(input.contacts(10, false), kNone);
    // Records are still accepted without focus, which keeps sequence and counters current for its
    // return.
    EXPECT_EQ(input.packets, 2u);
    // Back in focus: the mask applies again, the held button is gone.
    EXPECT_EQ(input.contacts(20, true)[0], 0x20);
}

TEST(LauncherInput, LapsedStateDropsHeldPressesUntilTheNextRecord) {
    LauncherInput input{};
    std::array<std::uint32_t, 24> counters{};
    counters[4] = 1;
    ASSERT_TRUE(accept(input, p2(1, 0, {}, counters), 0));
    EXPECT_EQ(input.contacts(251, true), kNone);
    // The hold had run out at 34 already; the zero shows that contacts clears the stored time
    // itself when the state lapses.
    EXPECT_EQ(input.holdUntil[4], 0u);
    ASSERT_TRUE(accept(input, p2(2, 300, {}, counters), 300));
    // The lapse leaves pressCounters alone, so the same 1 in the new record is no change and
    // brings no tap.
    EXPECT_EQ(input.contacts(300, true), kNone);
}

} // namespace
} // namespace velmora

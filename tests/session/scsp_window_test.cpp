/*
 * Checks how guest accesses of one to four bytes to the SCSP window turn into operations on the
 * chip's 16-bit registers. Narrow writes are merged with the other half of a register, wide ones
 * are split, and both have to keep the side effects of a word write without repeating old ones.
 * The tests write through the session, or through the fixture's scspWrite, and look at registers,
 * timers and voices. The last ones cover accesses that are refused and the interrupt line from the
 * chip to the main CPUs.
 */
#include "tests/session/sound_session.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::errorOf;
using test::kScspWindow;

constexpr std::uint32_t kScilv0 = 0x424, kScilv1 = 0x426;
constexpr std::uint32_t kTima = 0x418, kScipd = 0x420;
constexpr std::uint32_t kMcieb = 0x42A, kMcipd = 0x42C, kMcire = 0x42E;
constexpr std::uint32_t kSoundRequestBit = 1u << 6;
// The SCU registers are indexed by 32-bit words, so byte offset 0xA4 becomes index 41.
constexpr std::size_t kIst = 0xA4 / 4;

class ScspWindow : public test::SoundSession {};

TEST_F(ScspWindow, BytesMergeIntoTheirRegisterAndReadAsItsHalves) {
    session->write(kScspWindow + kScilv0, 2, 0x1234);
    // Registers are big-endian: the odd offset is the low half, so 0x1234 becomes 0x12AB, and the
    // even offset below replaces the high half.
    session->write(kScspWindow + kScilv0 + 1, 1, 0xAB);
    EXPECT_EQ(scspRead(kScilv0), 0x12AB);
    session->write(kScspWindow + kScilv0, 1, 0xCD);
    EXPECT_EQ(scspRead(kScilv0), 0xCDAB);
    EXPECT_EQ(session->read(kScspWindow + kScilv0, 1), 0xCDu);
    EXPECT_EQ(session->read(kScspWindow + kScilv0 + 1, 1), 0xABu);
    EXPECT_EQ(session->read(0x25B00424, 2), 0xCDABu) << "cache-through alias";

    // Three bytes from an odd offset: a merged low byte, then a whole register.
    session->write(kScspWindow + kScilv0 + 1, 3, 0x112233);
    EXPECT_EQ(scspRead(kScilv0), 0xCD11);
    EXPECT_EQ(scspRead(kScilv1), 0x2233);
    EXPECT_EQ(session->read(kScspWindow + kScilv0, 4), 0xCD112233u);
    // A read may straddle two registers: 0x11 is the low half of the first and 0x22 the high half
    // of the second.
    EXPECT_EQ(session->read(kScspWindow + kScilv0 + 1, 2), 0x1122u);
}

TEST_F(ScspWindow, AByteMergesWithWhatTheGuestLastWroteToItsRegister) {
    constexpr std::uint32_t kScire = 0x422;
    constexpr std::uint32_t kMonitor = 0x408;
    constexpr std::uint32_t kSlot3Word0 = 3 * 0x20, kSlot4Word0 = 4 * 0x20;
    const NativeScsp& chip = Access::scsp(*session);
    // The byte write is made between the two callbacks: before sets up the register's last word
    // write, and holds tells whether the byte left the other half without effect.
    struct Case {
        const char* what;
        std::function<void()> before; // word writes and time
        std::uint32_t byteOffset;
        std::uint8_t byte;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"MCIRE: the other half of its last write clears nothing",
         [&] {
             // This leaves 0x40 as the low half of the last write. If the later byte 0x01 were
             // applied as 0x0140, it would clear the timer request raised in the meantime.
             scspWrite(kMcire, 0x0040);
             scspWrite(kTima, 0x00FE); // overflows on the next tick
             clock.advance(1'000'000);
             session->pollScsp();
             ASSERT_NE(scspRead(kMcipd) & 0x40, 0);
         },
         kMcire, 0x01, [&] { return (scspRead(kMcipd) & 0x40) != 0; }},
        {"SCIRE: the other half of its last write clears nothing",
         [&] {
             scspWrite(kScire, 0x0020);
             // The request is raised after the clearing write, so a repeat of the old 0x0020 by
             // the byte would wipe it out.
             scspWrite(kScipd, 0x0020); // software request
         },
         kScire, 0x01, [&] { return (scspRead(kScipd) & 0x20) != 0; }},
        {"the monitor word: MSLC is what was written, not what reads back",
         [&] { scspWrite(kMonitor, 0x1800); }, kMonitor + 1, 0x00,
         [&] { return chip.registers[kMonitor / 2] == 0x1800; }},
        {"SCIPD: a byte to its high half leaves the request bit as it is",
         [&] {
             scspWrite(kScipd, 0x0020);
             // The request is cleared again, so the old 0x0020 in the last SCIPD write must not
             // raise it a second time.
             scspWrite(kScire, 0x0020);
         },
         kScipd, 0x00, [&] { return (scspRead(kScipd) & 0x20) == 0; }},
        {"slot word 0: key execute is not repeated by a byte to the low half",
         [&] {
             scspWrite(kSlot3Word0, 0x1804); // key on slot 3
             // The order matters: key execute acts on every slot with KYONB set, so slot 4 gets
             // its bit after slot 3 was executed. A repeated execute would start voice 4.
             scspWrite(kSlot4Word0, 0x0800); // KYONB of slot 4, not yet executed
         },
         kSlot3Word0 + 1, 0x05,
         [&] { return !chip.voices[4].active && scspRead(kSlot3Word0) == 0x0805; }},
    };
    // The cases share one session, so each starts from the registers and time that the earlier
    // ones left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        session->write(kScspWindow + c.byteOffset, 1, c.byte);
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(ScspWindow, AByteWithKeyExecuteKeysOnWithTheStoredLowByte) {
    constexpr std::uint32_t kSlot3Word0 = 3 * 0x20;
    session->write(kScspWindow + kSlot3Word0, 2, 0x0004); // start address bits 19-16
    // The byte supplies the high half and the stored 0x04 the low half, so the chip acts on
    // 0x1804. Bit 12 is dropped afterwards, which leaves 0x0804.
    session->write(kScspWindow + kSlot3Word0, 1, 0x18);   // KYONEX and KYONB
    const NativeScsp& chip = Access::scsp(*session);
    EXPECT_TRUE(chip.voices[3].active);
    EXPECT_EQ(scspRead(kSlot3Word0), 0x0804) << "KYONEX is not stored";
}

TEST_F(ScspWindow, LongWriteAtTimerAStartsTimersAAndBEachAtTheCurrentTime) {
    clock.advance(5'000'000);
    const std::uint64_t now = Access::guestTime(*session);
    // The long splits into 0x0380 for timer A and 0x0280 for timer B. The low byte is the start
    // value, and the high byte is a power of two: 1 << 3 gives 8 and 1 << 2 gives 4.
    session->write(kScspWindow + kTima, 4, 0x03800280);
    const NativeScsp& chip = Access::scsp(*session);
    EXPECT_EQ(chip.timers[0].startValue, 0x80u);
    EXPECT_EQ(chip.timers[0].divisor, 8u);
    EXPECT_EQ(chip.timers[1].startValue, 0x80u);
    EXPECT_EQ(chip.timers[1].divisor, 4u);
    EXPECT_EQ(chip.timers[0].startNs, now);
    EXPECT_EQ(chip.timers[1].startNs, now);
    EXPECT_TRUE(chip.timers[0].running && chip.timers[1].running);
    EXPECT_EQ(session->read(kScspWindow + kTima, 4), 0x03800280u);

    // A read polls the chip first: 24 ms on, both timers have overflowed.
    clock.advance(24'000'000);
    // Timer A has 128 steps of 8 samples to go, 1024 samples or about 23.2 ms at 44.1 kHz. Timer B
    // needs half of that, so bits 6 and 7 are both set.
    EXPECT_EQ(session->read(kScspWindow + kScipd, 2), 0x00C0u);
    EXPECT_EQ(session->read(kScspWindow + kTima, 2), 0x03FFu);
}

TEST_F(ScspWindow, AccessesPastTheWindowAndRefusedRegisterWrites) {
    const std::string read = "Native data read service pending at 0x";
    const std::string write = "Native data write service pending at 0x";
    const struct {
        const char* what;
        std::function<void()> access;
        std::string message;
    } cases[] = {
        {"word across the end", [&] { session->read(0x05B00FFF, 2); }, read + "5b00fff"},
        {"write across the end", [&] { session->write(0x05B00FFF, 2, 0); }, write + "5b00fff"},
        {"past the window", [&] { session->read(0x05B01000, 2); }, read + "5b01000"},
        {"chip DMA", [&] { session->write(kScspWindow + 0x416, 2, 0x1000); },
         "SCSP internal DMA engine pending"},
        {"chip DMA by a merged byte", [&] { session->write(kScspWindow + 0x416, 1, 0x10); },
         "SCSP internal DMA engine pending"},
    };
    // The messages carry the address in hex without a leading zero. The byte 0x10 at the even
    // offset merges into 0x1000 and has to be refused just like the whole word.
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(c.access), c.message) << c.what;
    }
    EXPECT_EQ(session->read(kScspWindow + 0xFFE, 2), 0u) << "the last word is inside";
}

TEST_F(ScspWindow, OnlyARisingMainCpuLinePostsTheSoundRequest) {
    NativePlatform& platform = Access::platform(*session);
    // Held by reference so that the lambda below can take requests out of the session's own
    // pending set.
    std::uint32_t& posted = Access::postedInterrupts(*session);
    // The request lands in the pending set or, while masked, in IST.
    const auto takeRequest = [&] {
        // Both places are cleared after the look, so every call reports only what was posted since
        // the one before.
        const bool seen = ((posted | platform.scuRegisters[kIst]) & kSoundRequestBit) != 0;
        posted &= ~kSoundRequestBit;
        platform.scuRegisters[kIst] &= ~kSoundRequestBit;
        return seen;
    };

    scspWrite(kMcipd, 0x20);
    session->updateSoundRequest();
    EXPECT_FALSE(takeRequest()) << "not enabled";
    // Enabling a source that is already pending raises the line too, with no new event from the
    // chip.
    scspWrite(kMcieb, 0x20);
    session->updateSoundRequest();
    EXPECT_TRUE(takeRequest());
    EXPECT_TRUE(Access::scspLevel(*session));
    session->updateSoundRequest();
    EXPECT_FALSE(takeRequest()) << "the line stays high";
    // The line has to fall before another request can be posted, and the update in between is what
    // records the low level.
    scspWrite(kMcire, 0x20);
    session->updateSoundRequest();
    EXPECT_FALSE(Access::scspLevel(*session));
    scspWrite(kMcipd, 0x20);
    session->updateSoundRequest();
    EXPECT_TRUE(takeRequest()) << "risen again";
}

} // namespace
} // namespace velmora

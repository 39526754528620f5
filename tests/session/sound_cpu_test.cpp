/*
 * Runs a small translated 68000 driver inside a session and checks how the sound CPU is started,
 * held, interrupted and stopped. Tests load the driver into sound RAM, toggle the port-2 hold bit
 * to start it, and let runSound execute a given number of units. Interrupts come from SCSP timers:
 * registers are written through the session, the manual clock is advanced, and the next runSound
 * call enters the handler. CPU state is held in soundContext, where tests both read it and change
 * it to set up a case.
 */
#include "aot/m68k/registers.hpp"
#include "tests/session/sound_session.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using aot_sound::m68k::a;
using aot_sound::m68k::d;
using aot_sound::m68k::setA;
using test::errorOf;
using test::kSoundRam;

// Addresses of guest/tests/m68k/sound_driver.s.
constexpr std::uint32_t kEntry = 0x1000, kIdle = 0x100A, kBadRead = 0x100E;
constexpr std::uint32_t kLevel1Handler = 0x1400; // level n at 0x1400 + 4 (n - 1)
// The two addresses are one 2-byte instruction apart, so a single unit from the first lands on the
// second.
constexpr std::uint32_t kBeforeReturn = 0x157E, kExceptionReturn = 0x1580;
constexpr std::uint32_t kInterruptCount = 0x7000;
constexpr std::uint32_t kStack = 0xA000;

constexpr std::uint32_t kTima = 0x418, kTimb = 0x41A, kTimc = 0x41C;
constexpr std::uint32_t kScieb = 0x41E, kScipd = 0x420, kScilv0 = 0x424;
constexpr std::uint16_t kOverflowNextTick = 0x00FE;
// In nanoseconds. At the SCSP's 44.1 kHz this is about 44 samples, ample for a timer that is about
// to overflow.
constexpr std::uint64_t kOneMs = 1'000'000;

class SoundCpu : public test::SoundSession {
protected:
    aot_sound::Context& cpu() { return session->soundContext; }
    std::uint8_t& flag(std::uint32_t offset) { return cpu().registers[offset]; }
    std::uint16_t packedSr() { return loadBe16(cpu().registers + aot_sound::kOffsetSr); }
    std::uint16_t soundWord(std::uint32_t offset) {
        return static_cast<std::uint16_t>(session->read(kSoundRam + offset, 2));
    }

    // Released and past the driver's set-up: interrupts open, idling.
    void releaseAndIdle() {
        release();
        // The two set-up units at 0x1000 and 0x1006 bring the PC to the idle loop with the mask
        // lowered from 7 to 0.
        ASSERT_EQ(session->runSound(2), 2u);
        ASSERT_EQ(cpu().pc, kIdle);
        ASSERT_EQ(flag(aot_sound::kOffsetI), 0);
    }

    // Timer sources (SCIPD bits) enabled and overflowed, with levels from the SCILV words.
    void pendTimers(std::uint16_t sources, std::array<std::uint16_t, 3> levelBits) {
        scspWrite(kScieb, sources);
        for (std::uint32_t i = 0; i < 3; ++i) {
            // Each source has the same bit in all three words, and word i supplies bit i of its
            // level.
            scspWrite(kScilv0 + 2 * i, levelBits[i]);
        }
        const std::uint32_t timers[] = {kTima, kTimb, kTimc};
        for (std::uint32_t t = 0; t < 3; ++t) {
            if ((sources >> (6 + t) & 1) != 0) {
                // Timers A, B and C use source bits 6, 7 and 8, hence the shift by 6 + t.
                scspWrite(timers[t], kOverflowNextTick);
            }
        }
        // The timers follow guest time, so no overflow is pending until the clock moves.
        clock.advance(kOneMs);
    }
    // Timer A at an interrupt level.
    void pendTimerA(std::uint32_t level) {
        const auto bit = [level](unsigned b) {
            // Level 5 is binary 101, so the three words become 0x40, 0 and 0x40.
            return static_cast<std::uint16_t>((level >> b & 1) << 6);
        };
        pendTimers(0x40, {bit(0), bit(1), bit(2)});
    }
};

TEST_F(SoundCpu, ReleaseStartsTheDriverFromItsVectorsWithFreshRegisters) {
    loadDriver();
    // Values left over from an earlier run: the release must clear D3 and the stop flag but keep
    // the retired count.
    cpu().retired = 77;
    aot_sound::m68k::setD(cpu(), 3, 0x12345678);
    cpu().stopFlag = 1;
    // Bit 4 is clear in 0x08, so this releases the CPU; bit 3 is merely stored in the port value.
    session->resetSoundPort(0x08);

    EXPECT_FALSE(Access::soundCpuHeld(*session));
    EXPECT_EQ(cpu().pc, kEntry);
    EXPECT_EQ(cpu().stopPc, kExceptionReturn);
    EXPECT_EQ(cpu().budget, 0u);
    EXPECT_EQ(cpu().stopFlag, 0);
    EXPECT_EQ(cpu().retired, 77u) << "counts on across releases";
    EXPECT_EQ(a(cpu(), 7), kStack);
    EXPECT_EQ(loadBe32(cpu().registers + aot_sound::kOffsetSsp), kStack);
    EXPECT_EQ(packedSr(), 0x2700);
    // The unpacked flags must say the same as the packed word: 0x2700 is supervisor mode with a
    // mask of 7 and no condition codes.
    const std::pair<std::uint32_t, int> flags[] = {
        {aot_sound::kOffsetT, 0}, {aot_sound::kOffsetS, 1}, {aot_sound::kOffsetI, 7},
        {aot_sound::kOffsetX, 0}, {aot_sound::kOffsetN, 0}, {aot_sound::kOffsetZ, 0},
        {aot_sound::kOffsetV, 0}, {aot_sound::kOffsetC, 0}};
    for (const auto& [offset, value] : flags) {
        EXPECT_EQ(flag(offset), value) << offset;
    }
    for (unsigned r = 0; r < 8; ++r) {
        EXPECT_EQ(d(cpu(), r), 0u) << "D" << r;
        EXPECT_EQ(a(cpu(), r), r == 7 ? kStack : 0u) << "A" << r;
    }
    EXPECT_EQ(Access::platform(*session).systemPort2, 0x08);
    EXPECT_EQ(Access::platform(*session).soundHold, 0);
}

TEST_F(SoundCpu, ReleaseRefusedWithoutTheDriversVectorsAndTag) {
    const struct {
        const char* what;
        std::uint32_t offset;
        std::uint32_t value;
    } cases[] = {
        {"reset PC", 4, 0x00001002},
        {"reset stack", 0, 0x00009000},
        {"driver tag", 0x5D6C, 0x58534E44},
    };
    const std::string refused = "Native sound reset vector/driver signature differs";
    EXPECT_EQ(errorOf([&] { session->resetSoundPort(0); }), refused) << "sound RAM still zero";
    EXPECT_TRUE(Access::soundCpuHeld(*session));
    for (const auto& c : cases) {
        // Reloading the whole driver undoes the previous case, so one word at a time is wrong.
        loadDriver();
        session->write(kSoundRam + c.offset, 4, c.value);
        EXPECT_EQ(errorOf([&] { session->resetSoundPort(0); }), refused) << c.what;
        EXPECT_TRUE(Access::soundCpuHeld(*session)) << c.what;
    }
    loadDriver();
    // With the driver intact again the release succeeds, so earlier refusals leave nothing behind
    // that blocks it.
    session->resetSoundPort(0);
    EXPECT_FALSE(Access::soundCpuHeld(*session));
}

TEST_F(SoundCpu, PortBitFourHoldsAndAWriteWhileRunningDoesNotRestart) {
    releaseAndIdle();
    // An odd number of units stops in the middle of the two-unit idle loop, so the saved PC
    // differs from both the entry and the loop's start.
    ASSERT_EQ(session->runSound(5), 5u);
    const std::uint32_t pc = cpu().pc;
    const std::uint32_t d7 = d(cpu(), 7);
    session->resetSoundPort(0x08);
    EXPECT_EQ(cpu().pc, pc) << "already running";
    EXPECT_EQ(d(cpu(), 7), d7);

    session->resetSoundPort(0x18);
    EXPECT_TRUE(Access::soundCpuHeld(*session));
    EXPECT_EQ(Access::platform(*session).soundHold, 1);
    EXPECT_EQ(Access::platform(*session).systemPort2, 0x18);
    EXPECT_EQ(cpu().pc, pc) << "a held 68000 keeps its registers";
    EXPECT_EQ(d(cpu(), 7), d7);

    session->resetSoundPort(0);
    EXPECT_EQ(cpu().pc, kEntry);
    EXPECT_EQ(d(cpu(), 7), 0u);
    // 2 set-up units and 5 idle units; neither the hold nor the restart adds to or clears the
    // count.
    EXPECT_EQ(cpu().retired, 7u);
}

TEST_F(SoundCpu, TheSystemManagersPortTwoHoldsAndReleases) {
    constexpr std::uint32_t kPdr2 = 0x00100077; // its direction register passes bits 3 and 4
    loadDriver();
    session->write(kPdr2, 1, 0xEF);
    EXPECT_FALSE(Access::soundCpuHeld(*session));
    EXPECT_EQ(cpu().pc, kEntry);
    // The direction register lets through 0x18, so 0xEF arrives as 0x08, with the hold bit clear.
    // The 0x10 written next passes unchanged and holds the CPU.
    EXPECT_EQ(Access::platform(*session).systemPort2, 0x08);
    session->write(kPdr2, 1, 0x10);
    EXPECT_TRUE(Access::soundCpuHeld(*session));
}

TEST_F(SoundCpu, RunsTheDriversPagesForItsBudget) {
    release();
    std::vector<std::uint32_t> units;
    session->soundProgramCounterHook = [&](std::uint32_t pc) { units.push_back(pc); };
    EXPECT_EQ(session->runSound(24), 24u);
    EXPECT_EQ(cpu().retired, 24u);
    // 24 units less 2 for set-up leave 22, and a pass through the idle loop takes 2.
    EXPECT_EQ(d(cpu(), 7), 11u) << "two set-up units, then eleven idle passes";
    EXPECT_EQ(cpu().pc, kIdle);
    EXPECT_EQ(a(cpu(), 5), 0x100000u);
    EXPECT_EQ(flag(aot_sound::kOffsetI), 0);
    // The hook sees every guard: the six-byte LEA has one per word.
    ASSERT_EQ(units.size(), 26u);
    EXPECT_EQ(std::vector<std::uint32_t>(units.begin(), units.begin() + 6),
              (std::vector<std::uint32_t>{0x1000, 0x1000, 0x1000, 0x1006, 0x100A, 0x100C}));
    EXPECT_EQ(session->runSound(0), 0u);
}

TEST_F(SoundCpu, EachLevelEntersItsAutovectorAndReturnsThroughTheNativeRte) {
    releaseAndIdle();
    for (std::uint32_t level = 1; level <= 7; ++level) {
        SCOPED_TRACE(level);
        pendTimerA(level);
        const std::uint64_t retired = cpu().retired;
        // A zero budget still enters the interrupt, and runs nothing.
        EXPECT_EQ(session->runSound(0), 0u);
        EXPECT_EQ(cpu().pc, kLevel1Handler + 4 * (level - 1));
        // The entry pushes a 6-byte frame: the status word at the new stack pointer and the 4-byte
        // return address above it.
        EXPECT_EQ(a(cpu(), 7), kStack - 6);
        EXPECT_EQ(soundWord(kStack - 6), 0x2000) << "the status word before the entry";
        EXPECT_EQ(session->read(kSoundRam + kStack - 4, 4), std::uint64_t{kIdle});
        EXPECT_EQ(flag(aot_sound::kOffsetI), level);
        // The new mask equals the level being served, so level 3 gives 0x2300 and a request at the
        // same level cannot interrupt its own handler.
        EXPECT_EQ(packedSr(), 0x2000 | level << 8);
        EXPECT_EQ(cpu().retired, retired);

        // The handler clears the pending bit and ends at the exception return, which the
        // session performs as one unit; then the driver idles again.
        const std::uint16_t count = soundWord(kInterruptCount);
        const std::uint32_t handlerUnits = level == 7 ? 9 : 10; // with the return
        // One unit more than the handler needs, which shows that the idle loop resumes within the
        // same turn.
        EXPECT_EQ(session->runSound(handlerUnits + 1), handlerUnits + 1);
        EXPECT_EQ(soundWord(kInterruptCount), count + 1);
        EXPECT_EQ(d(cpu(), 6), level);
        EXPECT_EQ(cpu().pc, kIdle + 2) << "one idle unit after the return";
        EXPECT_EQ(a(cpu(), 7), kStack);
        EXPECT_EQ(flag(aot_sound::kOffsetI), 0);
        EXPECT_EQ(packedSr(), 0x2000);
        // With the mask back at 0, a request still pending would be entered again at once.
        EXPECT_EQ(scspRead(kScipd) & 0x40, 0);
        EXPECT_EQ(session->runSound(1), 1u) << "entered once";
        // The loop is back at its first unit, so the next level also finds kIdle as the stacked
        // return address.
        EXPECT_EQ(cpu().pc, kIdle);
    }
}

TEST_F(SoundCpu, AnInterruptAtOrBelowTheMaskWaits) {
    releaseAndIdle();
    pendTimerA(4);
    flag(aot_sound::kOffsetI) = 4;
    EXPECT_EQ(session->runSound(1), 1u);
    // The mask equals the level, and only a higher level gets in; the unit went to the idle loop
    // instead.
    EXPECT_EQ(cpu().pc, kIdle + 2) << "not entered";
    EXPECT_EQ(a(cpu(), 7), kStack);

    flag(aot_sound::kOffsetI) = 3;
    EXPECT_EQ(session->runSound(0), 0u);
    EXPECT_EQ(cpu().pc, kLevel1Handler + 12);
    EXPECT_EQ(flag(aot_sound::kOffsetI), 4);
    // The mask of 3 was set in the unpacked flags alone, so the stacked status word is built from
    // those and not from an older packed copy.
    EXPECT_EQ(soundWord(kStack - 6), 0x2300);
    EXPECT_EQ(session->read(kSoundRam + kStack - 4, 4), std::uint64_t{kIdle + 2});

    // Level 7 is masked by a mask of 7 like any other.
    releaseAndIdle();
    scspWrite(kTima, 0x00FF);
    // Only the entry of the level 4 interrupt was performed above, so its handler never
    // acknowledged timer A. Writing bit 6 here clears that request before the next case.
    scspWrite(0x422, 0x40);
    pendTimerA(7);
    flag(aot_sound::kOffsetI) = 7;
    session->runSound(0);
    EXPECT_EQ(cpu().pc, kIdle);
}

TEST_F(SoundCpu, TimerPriorityAndTheSharedLevelOfTimersBAndC) {
    const struct {
        const char* what;
        std::uint16_t sources;
        std::array<std::uint16_t, 3> levelBits;
        std::uint32_t level;
    } cases[] = {
        // Timer B at level 1 by bit 7; bit 8 alone would give level 4.
        {"B and C", 0x180, {0x080, 0x000, 0x100}, 1},
        {"C alone takes bit 7's level", 0x100, {0x080, 0x000, 0x100}, 1},
        {"A before B", 0x0C0, {0x080, 0x040, 0x000}, 2},
    };
    for (const auto& c : cases) {
        releaseAndIdle();
        pendTimers(c.sources, c.levelBits);
        session->runSound(0);
        EXPECT_EQ(flag(aot_sound::kOffsetI), c.level) << c.what;
        EXPECT_EQ(cpu().pc, kLevel1Handler + 4 * (c.level - 1)) << c.what;
        session->runSound(12); // the handler clears all three timers
        EXPECT_EQ(scspRead(kScipd) & 0x1C0, 0) << c.what;
    }
}

TEST_F(SoundCpu, TheSoftwareRequestIsNeverDelivered) {
    releaseAndIdle();
    scspWrite(kScieb, 0x20);
    for (std::uint32_t i = 0; i < 3; ++i) {
        // Bit 5 in all three words gives the software request level 7, so a low level cannot be
        // why it stays out.
        scspWrite(kScilv0 + 2 * i, 0x20);
    }
    scspWrite(kScipd, 0x20);
    // Confirms that the request really is pending; otherwise the unchanged PC below would prove
    // nothing.
    ASSERT_EQ(scspRead(kScipd), 0x20);
    session->runSound(0);
    EXPECT_EQ(cpu().pc, kIdle);
    EXPECT_EQ(a(cpu(), 7), kStack);
}

TEST_F(SoundCpu, UserModeInterruptEntryIsRefused) {
    releaseAndIdle();
    pendTimerA(3);
    flag(aot_sound::kOffsetS) = 0;
    EXPECT_EQ(errorOf([&] { session->runSound(1); }), "68000 user-stack interrupt entry pending");
}

TEST_F(SoundCpu, UserModeExceptionReturnIsRefused) {
    releaseAndIdle();
    cpu().pc = kExceptionReturn;
    setA(cpu(), 7, 0x9000);
    // A hand-made exception frame. The status word 0x0700 has the supervisor bit clear, so
    // returning through it would enter user mode.
    session->write(kSoundRam + 0x9000, 2, 0x0700);
    session->write(kSoundRam + 0x9002, 4, kIdle);
    EXPECT_EQ(errorOf([&] { session->runSound(1); }), "68000 user-stack exception return pending");
}

TEST_F(SoundCpu, TheNativeReturnIsOneUnitAndNeverRunsPastTheBudget) {
    releaseAndIdle();
    cpu().pc = kExceptionReturn;
    setA(cpu(), 7, 0x9000);
    session->write(kSoundRam + 0x9000, 2, 0x2714); // mask 7, X and Z
    session->write(kSoundRam + 0x9002, 4, kIdle);
    // A marker value: the native return counts against runSound's argument, not this field.
    cpu().budget = 5;
    const std::uint64_t retired = cpu().retired;
    EXPECT_EQ(session->runSound(1), 1u);
    EXPECT_EQ(cpu().retired, retired + 1);
    EXPECT_EQ(cpu().budget, 5u) << "the budget field is not touched";
    EXPECT_EQ(cpu().pc, kIdle);
    // The return pops 6 bytes, a status word and a 4-byte PC.
    EXPECT_EQ(a(cpu(), 7), 0x9006u);
    EXPECT_EQ(packedSr(), 0x2714);
    EXPECT_EQ(flag(aot_sound::kOffsetI), 7);
    EXPECT_EQ(flag(aot_sound::kOffsetX), 1);
    EXPECT_EQ(flag(aot_sound::kOffsetZ), 1);
    EXPECT_EQ(flag(aot_sound::kOffsetN), 0);

    // The last unit of a turn lands on the return: it waits for the next turn.
    cpu().pc = kBeforeReturn;
    // The frame written above is still in RAM, so pointing A7 at it again is enough.
    setA(cpu(), 7, 0x9000);
    EXPECT_EQ(session->runSound(1), 1u);
    EXPECT_EQ(cpu().pc, kExceptionReturn);
    EXPECT_EQ(session->runSound(1), 1u);
    EXPECT_EQ(cpu().pc, kIdle);

    // The natively performed return is guarded too: its opcode in sound RAM is compared before it
    // takes effect.
    session->write(kSoundRam + kExceptionReturn, 2, 0x4E71);
    cpu().pc = kExceptionReturn;
    EXPECT_EQ(errorOf([&] { session->runSound(1); }),
              "Sound driver source changed; retranslation required at 0x1580");
}

TEST_F(SoundCpu, AStopRequestThatIsNeverClearedEndsTheTurn) {
    releaseAndIdle();
    cpu().stopFlag = 1;
    const std::uint64_t retired = cpu().retired;
    // No unit can run while the flag is set, so the turn ends with 0 instead of waiting for the
    // budget to be used up.
    EXPECT_EQ(session->runSound(24), 0u);
    EXPECT_EQ(cpu().retired, retired);
    EXPECT_EQ(cpu().pc, kIdle);
}

TEST_F(SoundCpu, ErrorsOfTranslatedCodeEndTheTurn) {
    releaseAndIdle();
    cpu().pc = kBadRead;
    EXPECT_EQ(errorOf([&] { session->runSound(4); }), "Native sound data read pending at 0x101000");

    releaseAndIdle();
    // Changes the idle loop's first instruction after the driver has started, so the guard fails
    // when that unit is next executed.
    session->write(kSoundRam + kIdle, 2, 0x4E71);
    EXPECT_EQ(errorOf([&] { session->runSound(4); }),
              "Sound driver source changed; retranslation required at 0x100a");
}

} // namespace
} // namespace velmora

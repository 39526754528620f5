/*
 * Checks that installed observers turn session activity into counters, bounded queues, trace files
 * and console lines, each under the variables that enable it. A test installs the observers,
 * drives the session through its memory accesses, its runs or its interrupt delivery, or hands
 * single units straight to traceProgramCounter, and then inspects the shared TraceState, the files
 * or the captured streams. A trace file is read only after its stream in TraceState has been
 * closed, so that buffered lines have reached it.
 */
#include "host/trace_observers.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/session_test_access.hpp"
#include "tests/support/stream_capture.hpp"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>

// The trace observers on the board images' session, reached through the session's own bus
// paths where there is one; the trace files land in a scratch folder.
namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::errorOf;
using test::readText;

// The host clock is fixed at this value, so it shows up as the constant host_ms column of the
// input reads file, apart from the game time that ManualClock supplies.
constexpr std::uint64_t kTickMs = 777;
constexpr std::uint32_t kMasterPc = 0x06004108; // where the board's master starts

// Member order matters here: session is built from clock, so clock has to come first. trace comes
// after scratch and is therefore destroyed before it, which closes any stream still open while the
// scratch object is alive.
class TraceObservers : public ::testing::Test {
protected:
    // May be called again on the same session and trace to change the variables in mid-test; the
    // watched-counts test relies on that.
    void install(TraceVariables present) {
        installTraceObservers(*session, trace, present, [] { return kTickMs; });
    }

    // The interrupt trace file as it stands once the process entry has closed it.
    std::string interruptEvents() {
        // Closing flushes the stream but also ends the recording, so a test calls this once, after
        // its last traced event.
        trace.interruptEvents.close();
        return readText(kInterruptEventsFile);
    }

    test::ManualClock clock;
    std::unique_ptr<NativeSession> session = test::makeBoardSession(clock);
    test::ScratchDirectory scratch{test::currentTestName()};
    TraceState trace;
};

// The guard compares the whole span of a store with one byte, unlike the gate and player
// observers, which go by the start address. The PC in the message is decimal: 0x06012346 is
// 100737862.
TEST_F(TraceObservers, AStoreOverTheCompiledByteEndsTheRunOnlyAfterTwoSecondsAndBeforeTheWrite) {
    install({.trace = true});
    constexpr std::uint32_t kGuarded = 0x0605D370;
    session->masterContext.pc = 0x06012346;
    const std::string message = "Diagnostic: write into compiled code from PC 100737862";
    struct Case {
        std::uint32_t address;
        std::uint32_t width;
        bool covers;
    };
    // With the guarded byte at 0x0605D370, a 4-byte store at 0x0605D36D reaches it with its last
    // byte, while a 2-byte store at 0x0605D36E stops at 0x0605D36F.
    const Case cases[] = {
        {kGuarded - 3, 4, true},  // its last byte is the guarded one
        {kGuarded, 1, true},      //
        {kGuarded - 2, 2, false}, // ends one byte short
        {kGuarded + 1, 1, false}, // starts one byte above
    };

    // Every store that is let through leaves 0x11 in the guarded byte, and the later ones carry
    // 0xEE. Reading 0x11 at the end therefore proves that the guard raised before memory changed.
    session->write(kGuarded, 1, 0x11);
    clock.advance(2'000'000'000); // exactly 2 s: every store still passes
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { session->write(c.address, c.width, 0x11111111); }), "")
            << std::hex << c.address;
    }
    // One nanosecond past the two seconds is enough, so the limit itself still belongs to the
    // permitted time.
    clock.advance(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(errorOf([&] { session->write(c.address, c.width, 0xEEEEEEEE); }),
                  c.covers ? message : "");
    }
    EXPECT_EQ(session->read(kGuarded, 1), 0x11u) << "the refused stores never happened";
}

// Each range is probed at its first and last address and just outside. Player stores start in
// 0x060C7000 to 0x060CCFFF or 0x060F1E00 to 0x060F2FFF. A 4-byte store at 0x060C6FFF runs into the
// first range, yet is not kept.
TEST_F(TraceObservers, TheStartAddressDecidesAFrameGateOrPlayerStore) {
    install({.trace = true});
    struct Case {
        std::uint32_t address;
        std::uint32_t width;
        bool gate;
        bool player;
    };
    const Case cases[] = {
        {0x060FFC10, 1, true, false},  {0x060FFC13, 4, true, false},
        {0x060FFC0E, 4, false, false}, // covers 0x060FFC10, starts below it
        {0x060FFC14, 1, false, false}, {0x060FFCA8, 2, true, false},
        {0x060FFCB0, 4, true, false},  {0x060FFCB1, 1, false, false},
        {0x060C6FFF, 4, false, false}, {0x060C7000, 4, false, true},
        {0x060CCFFF, 1, false, true},  {0x060CD000, 1, false, false},
        {0x060F1DFF, 2, false, false}, {0x060F1E00, 2, false, true},
        {0x060F2FFF, 1, false, true},  {0x060F3000, 1, false, false},
    };
    // Only the queues are cleared between cases. The file keeps growing, so the expected text is
    // collected over the loop and compared once.
    std::string gateLines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        trace.gateStores.clear();
        trace.playerStores.clear();
        session->write(c.address, c.width, 0xAB);
        ASSERT_EQ(trace.gateStores.size(), c.gate ? 1u : 0u);
        ASSERT_EQ(trace.playerStores.size(), c.player ? 1u : 0u);
        // A case that is neither gate nor player picks the player queue, which was just found
        // empty, so the field checks are skipped.
        const auto& kept = c.gate ? trace.gateStores : trace.playerStores;
        if (!kept.empty()) {
            EXPECT_FALSE(kept.back().slave);
            EXPECT_EQ(kept.back().pc, kMasterPc);
            EXPECT_EQ(kept.back().address, c.address);
            EXPECT_EQ(kept.back().size, c.width);
            EXPECT_EQ(kept.back().value, 0xABu);
        }
        // Player stores stay in their queue; only gate stores also get a line in the interrupt
        // file, with hexadecimal numbers and no prefix.
        if (c.gate) {
            std::ostringstream line;
            line << "W M 6004108 " << std::hex << c.address << ' ' << c.width << " ab\n";
            gateLines += line.str();
        }
    }
    EXPECT_EQ(interruptEvents(), gateLines);
}

// Each queue gets one entry more than it holds, so exactly the entry for i = 0 must go. That one
// was the master's at 0x06010000, which leaves the slave's at 0x06010002 in front.
TEST_F(TraceObservers, BoundedQueuesKeepTheMostRecentEntriesInOrder) {
    install({.trace = true});
    for (std::uint32_t i = 0; i <= 4096; ++i) {
        traceProgramCounter(trace, *session, i % 2 == 1, 0x06010000 + 2 * i);
    }
    ASSERT_EQ(trace.pcHistory.size(), 4096u);
    EXPECT_TRUE(trace.pcHistory.front().slave);
    EXPECT_EQ(trace.pcHistory.front().pc, 0x06010002u);
    EXPECT_EQ(trace.pcHistory.back().pc, 0x06010000u + 2 * 4096);

    // The 8193 stores of two bytes end at 0x060CB000, still inside the first player range, so all
    // of them qualify. The largest value, 8192, fits the two bytes written.
    for (std::uint32_t i = 0; i <= 8192; ++i) {
        session->write(0x060C7000 + 2 * i, 2, i);
    }
    ASSERT_EQ(trace.playerStores.size(), 8192u);
    EXPECT_EQ(trace.playerStores.front().value, 1u) << "the first store is gone";
    EXPECT_EQ(trace.playerStores.back().value, 8192u);
}

// Port 1 + 2 * i reads contacts[i] inverted: 0x41 pressed reads as 0xBE, which is 190. Port 13 is
// counted and its pressed bits are kept, but it gets no line in the file.
TEST_F(TraceObservers, EveryInputReadCountsButOnlyThePlayerAndSystemBytesAreWritten) {
    install({.inputTrace = true});
    session->arcadeIo.contacts = {0x41, 0x02, 0x10, 0, 0x08, 0x80, 0x04};
    clock.advance(5000);
    for (std::uint32_t offset : {1u, 3u, 5u, 9u, 11u, 13u, 13u, 1u}) {
        session->read(0x00400000 + offset, 1);
    }
    // The second pattern shows that pressed bits accumulate over reads: 0x41 | 0x22 is 0x63, while
    // the file shows the single read, 0xDD or 221.
    session->arcadeIo.contacts[0] = 0x22;
    session->read(0x00400001, 1);

    EXPECT_EQ(trace.ioReadCounts[1], 3u);
    EXPECT_EQ(trace.ioPressedBits[1], 0x63u) << "every bit ever seen pressed";
    EXPECT_EQ(trace.ioReadCounts[13], 2u);
    EXPECT_EQ(trace.ioPressedBits[13], 0x04u);
    EXPECT_EQ(trace.ioPressedBits[5], 0x10u);
    trace.inputReads.close();
    EXPECT_EQ(readText(kInputReadsFile), "host_ms,game_ns,kind,port,value\n"
                                         "777,5000,read,1,190\n"
                                         "777,5000,read,3,253\n"
                                         "777,5000,read,5,239\n"
                                         "777,5000,read,9,247\n"
                                         "777,5000,read,11,127\n"
                                         "777,5000,read,1,190\n"
                                         "777,5000,read,1,221\n");
}

// All values differ by one between the CPUs, so a line built from the wrong CPU's divider or
// registers cannot match. The fields den, q and ovf come from dvsr, dvdntl and dvcr.
TEST_F(TraceObservers, TheDividerLineShowsTheRegistersOfTheCpuAtThatUnit) {
    install({.trace = true});
    for (int cpu = 0; cpu < 2; ++cpu) {
        NativeDivider& divider = Access::divider(*session, cpu);
        divider.dvsr = 7 + cpu;
        divider.dvdntl = 0x1234 + cpu;
        divider.dvcr = static_cast<std::uint32_t>(cpu);
        aot::Context& context = cpu == 0 ? session->masterContext : session->slaveContext;
        context.reg(4, 0xA0 + cpu);
        context.reg(5, 0xB0 + cpu);
    }
    struct Case {
        bool slave;
        std::uint32_t pc;
        const char* line;
    };
    const Case cases[] = {
        {true, 0x06058410, "DIV S 6058410 r4=a1 r5=b1 den=8 q=1235 ovf=1\n"},
        {false, 0x06058424, "DIV M 6058424 r4=a0 r5=b0 den=7 q=1234 ovf=0\n"},
    };
    for (const Case& c : cases) {
        Access::currentIsSlave(*session) = c.slave; // the hook runs on the CPU of the unit
        // A new capture for each case keeps the previous line out of the comparison.
        const test::StreamCapture errors(std::cerr);
        traceProgramCounter(trace, *session, c.slave, c.pc);
        EXPECT_EQ(errors.text(), c.line);
    }
}

// Both CPUs hold the same registers, so nothing but the slave flag can account for the missing
// second pair of lines.
TEST_F(TraceObservers, TheAngleAndStateMonitorLinesAreTheMastersOnly) {
    install({.trace = true});
    for (aot::Context* context : {&session->masterContext, &session->slaveContext}) {
        context->reg(4, 0x40);
        context->reg(5, 0xFFFFFFF0);
        context->reg(13, 0x0D);
        context->reg(14, 0x06010000);
    }
    // The monitor follows two steps: r14 points to 0x06010000, the long there gives the record at
    // 0x06020000, and the byte at offset 6 is printed as current=7e.
    session->write(0x06010000, 4, 0x06020000); // the state record
    session->write(0x06020006, 1, 0x7E);       // its current state

    const test::StreamCapture errors(std::cerr);
    const test::StreamCapture output(std::cout);
    for (bool slave : {true, false}) {
        traceProgramCounter(trace, *session, slave, 0x060583E0);
        traceProgramCounter(trace, *session, slave, 0x06036B9A);
    }
    EXPECT_EQ(errors.text(), "ATAN x=40 y=fffffff0\n");
    EXPECT_EQ(output.text(), "State monitor PC=6036b9a prev=d ptr=6010000 seen=fffffff0 next=40 "
                             "current=7e\n");
    EXPECT_EQ(trace.pcHistory.size(), 4u) << "printed or not, every traced unit is kept";
}

TEST_F(TraceObservers, WithoutVariablesTheInterruptFileIsEmptyAndTheCountersStillCount) {
    install({});
    session->runCooperative(99); // the board's master loop: three units a pass
    // Taken after the run, so that ticks counted during it do not disturb the check for exactly
    // one more.
    const std::uint32_t ticks = trace.tickCount;
    traceProgramCounter(trace, *session, false, 0x06004168);
    traceProgramCounter(trace, *session, true, 0x0606427C);
    traceProgramCounter(trace, *session, true, 0x06064330);
    traceProgramCounter(trace, *session, false, 0x0606427C); // a sort entry, but the master's
    traceProgramCounter(trace, *session, true, 0x06004168);  // a tick, but the slave's
    const test::StreamCapture errors(std::cerr);
    traceProgramCounter(trace, *session, false, 0x060583E0);
    session->read(0x00400005, 1);
    session->write(0x060FFC10, 4, 1);

    EXPECT_EQ(trace.tickCount, ticks + 1);
    EXPECT_EQ(trace.sortCounts[0], 1u);
    EXPECT_EQ(trace.sortCounts[1], 1u);
    EXPECT_EQ(trace.ioReadCounts[5], 1u);
    EXPECT_EQ(trace.ioPressedBits[5], 0u);
    EXPECT_TRUE(trace.pcHistory.empty());
    EXPECT_TRUE(trace.gateStores.empty()) << "no store observer";
    EXPECT_EQ(errors.text(), "");
    EXPECT_EQ(interruptEvents(), "");
    EXPECT_FALSE(std::filesystem::exists(kInputReadsFile));
}

// Without the trace the program-counter observer is installed watching the units it counts;
// its counts of a run of units through the guard are those of the same observer seeing every
// unit, and with the trace it keeps every unit of the run in order.
TEST_F(TraceObservers, TheWatchedCountsAndTheTracedHistoryAreThoseOfEveryUnit) {
    // Both CPUs visit counted addresses, also the ones that count only for the other CPU. That
    // leaves two master ticks, two slave visits to 0x0606427C and one to 0x06064330.
    const ProgramCounterVisit run[] = {
        {false, 0x06004168}, {true, 0x0606427C}, {false, 0x06004108}, {true, 0x06064330},
        {false, 0x0606427C}, {true, 0x06004168}, {false, 0x06004168}, {true, 0x0606427C},
    };
    constexpr std::uint32_t kNop = 0x0009;
    // Stores at the counted addresses the same word that runUnits passes to verifySource for them.
    // For kMasterPc it passes 0x7001, and the test stores nothing there.
    for (const std::uint32_t pc : {0x06004168u, 0x0606427Cu, 0x06064330u}) {
        session->write(pc, 2, kNop);
    }
    // verifySource takes no CPU argument, so the current CPU is set before each unit for the hook
    // to report.
    const auto runUnits = [&] {
        for (const ProgramCounterVisit& unit : run) {
            Access::currentIsSlave(*session) = unit.slave;
            session->verifySource(unit.pc, unit.pc == kMasterPc ? 0x7001 : kNop, 2);
        }
    };
    TraceState everyUnit;
    // The reference run has to come before install, which puts its own hook in place of this one.
    // Otherwise everyUnit would count the second run too and reach 4 ticks instead of 2.
    session->programCounterHook = [&](bool slave, std::uint32_t pc) {
        traceProgramCounter(everyUnit, *session, slave, pc);
    };
    runUnits();
    install({});
    runUnits();
    EXPECT_EQ(trace.tickCount, 2u);
    EXPECT_EQ(trace.tickCount, everyUnit.tickCount);
    EXPECT_EQ(trace.sortCounts, everyUnit.sortCounts);
    EXPECT_EQ(trace.sortCounts, (std::array<std::uint32_t, 2>{2, 1}));

    // Installing again starts the counts over: after this third run they equal those of a single
    // run, not the sum of two.
    install({.trace = true});
    runUnits();
    ASSERT_EQ(trace.pcHistory.size(), std::size(run));
    for (std::size_t i = 0; i < std::size(run); ++i) {
        EXPECT_EQ(trace.pcHistory[i].slave, run[i].slave) << i;
        EXPECT_EQ(trace.pcHistory[i].pc, run[i].pc) << i;
    }
    EXPECT_EQ(trace.tickCount, everyUnit.tickCount);
    EXPECT_EQ(trace.sortCounts, everyUnit.sortCounts);
}

// The gates variable alone is enough to write this file. The gate store's line carries PC 6001234
// because the delivery has already moved the master to the handler.
TEST_F(TraceObservers, GatesWriteInterruptsAndGateStoresInTheOrderTheyHappen) {
    install({.gates = true});
    // Source 1 (level 14) pending and unmasked; the master's mask lets it in.
    session->masterContext.special(aot::kOffsetSr, 0);
    // Taking an interrupt pushes SR and PC below r15. From 0x060FFF00 these stores miss the gate
    // addresses, so they add no W line.
    session->masterContext.reg(15, 0x060FFF00);
    session->write(0x06000000 + 4 * 0x41, 4, 0x06001234);
    Access::platform(*session).interruptMask = 0;
    Access::postedInterrupts(*session) = 1u << 1;
    session->deliverCaptureInterrupt();
    session->write(0x060FFCB0, 4, 0x5A);
    // A source of -1 is printed as its unsigned 32-bit form, ffffffff.
    traceInterrupt(trace, true, -1, 0x64, 0x06005000, 0x06005002);

    EXPECT_EQ(interruptEvents(), "I M 1 41 6001234 6004108\n"
                                 "W M 6001234 60ffcb0 4 5a\n"
                                 "I S ffffffff 64 6005000 6005002\n");
}

// With three units a pass, entry 3 is back at the start address, and 99 units make 33 whole
// passes.
TEST_F(TraceObservers, TracingKeepsEveryUnitOfARun) {
    install({.trace = true});
    session->runCooperative(99);
    ASSERT_EQ(trace.pcHistory.size(), 99u);
    EXPECT_EQ(trace.pcHistory[0].pc, kMasterPc);
    EXPECT_EQ(trace.pcHistory[1].pc, kMasterPc + 2);
    EXPECT_EQ(trace.pcHistory[3].pc, kMasterPc);
}

} // namespace
} // namespace velmora

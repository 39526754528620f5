/*
 * Installs hooks on a session that count routine entries, log chosen stores, interrupts and input
 * reads, and stop the run when a guarded code byte is written. installTraceObservers resets most
 * of the shared TraceState, opens the output files and picks the hooks from the variables that are
 * present. Each hook then forwards its event to the matching trace function, which updates the
 * counters, bounded lists or streams in that state. The hooks keep references to both the state
 * and the session, so both must stay in place for as long as the hooks can be called.
 */
#include "host/trace_observers.hpp"

#include <iostream>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

// Routine entry points of the game's program.
constexpr std::uint32_t kSortFirst = 0x0606427C;  // slave
constexpr std::uint32_t kSortSecond = 0x06064330; // slave
constexpr std::uint32_t kTick = 0x06004168;       // master
// Also the filter for the hook when the trace is off: a routine newly counted in
// traceProgramCounter must be listed here too, or it is counted only with the trace on.
constexpr std::uint32_t kCountedUnits[] = {kSortFirst, kSortSecond, kTick};
constexpr std::uint32_t kDivisionUnits[] = {0x06058406, 0x06058410, 0x06058424};
constexpr std::uint32_t kAngleRoutine = 0x060583E0;
constexpr std::uint32_t kStateMonitorUnits[] = {0x06036B8A, 0x06036B9A, 0x06036BCA};

// The current SH-2's divider registers.
constexpr std::uint32_t kDivisor = 0xFFFFFF00;
constexpr std::uint32_t kQuotient = 0xFFFFFF1C;
constexpr std::uint32_t kDividerControl = 0xFFFFFF08;
constexpr std::uint32_t kStateRecordOffset = 6;

// The byte of compiled code that no store may touch once the game has started.
constexpr std::uint32_t kGuardedByte = 0x0605D370;
// Compared with the session's guest clock: stores up to and including two seconds of guest time
// pass the guard.
constexpr std::uint64_t kGuardStartNs = 2'000'000'000;
constexpr const char* kCodeWriteMessage = "Diagnostic: write into compiled code from PC ";

// Frame-gate variables and player windows, by the store's start address.
constexpr std::uint32_t kGateFirst = 0x060FFC10;
constexpr std::uint32_t kGateLast = 0x060FFC13;
constexpr std::uint32_t kStateGateFirst = 0x060FFCA8;
constexpr std::uint32_t kStateGateLast = 0x060FFCB0;
constexpr std::uint32_t kPlayerWindowFirst = 0x060C7000;
constexpr std::uint32_t kPlayerWindowLast = 0x060CCFFF;
constexpr std::uint32_t kPlayerTableFirst = 0x060F1E00;
constexpr std::uint32_t kPlayerTableLast = 0x060F2FFF;

constexpr std::uint32_t kIoOffsetMask = 0x3F;
// Contacts read as 0 when closed, so the exclusive or turns closed ones into 1 bits: 0xFE gives
// 0x01.
constexpr std::uint8_t kInvertedContacts = 0xFF;

// Both ends are inclusive, which is why the Last constants name the final address of a range and
// not the one after it.
constexpr bool within(std::uint32_t address, std::uint32_t first, std::uint32_t last) {
    return address >= first && address <= last;
}

// N is deduced from the array, so lists of different lengths work without passing a size.
template <std::size_t N> constexpr bool oneOf(std::uint32_t pc, const std::uint32_t (&units)[N]) {
    for (const std::uint32_t unit : units) {
        if (pc == unit) {
            return true;
        }
    }
    return false;
}

// The player, system and extra player bytes of the arcade I/O window.
constexpr bool tracedInputOffset(std::uint32_t index) {
    return index == 1 || index == 3 || index == 5 || index == 9 || index == 11;
}

std::uint32_t read32(NativeSession& session, std::uint32_t address) {
    return static_cast<std::uint32_t>(session.read(address, 4));
}

// The lines of a traced unit; each value is read before the line is started.
void printTracedUnit(NativeSession& session, bool slave, std::uint32_t pc) {
    const aot::Context& context = slave ? session.slaveContext : session.masterContext;
    // Division units are traced on both processors, the other two kinds on the master alone. A pc
    // on none of the lists prints nothing.
    if (oneOf(pc, kDivisionUnits)) {
        const std::uint32_t divisor = read32(session, kDivisor);
        const std::uint32_t quotient = read32(session, kQuotient);
        const std::uint32_t overflow = read32(session, kDividerControl);
        // The hex setting stays on a stream until it is changed, so std::dec restores it for
        // whoever prints to standard error next.
        std::cerr << "DIV " << cpuTag(slave) << std::hex << pc << " r4=" << context.reg(4)
                  << " r5=" << context.reg(5) << " den=" << divisor << " q=" << quotient
                  << " ovf=" << overflow << std::dec << std::endl;
    } else if (!slave && pc == kAngleRoutine) {
        std::cerr << "ATAN x=" << std::hex << context.reg(4) << " y=" << context.reg(5) << std::dec
                  << std::endl;
    } else if (!slave && oneOf(pc, kStateMonitorUnits)) {
        // Register 14 points to a pointer: the word it addresses is the record's own address. If
        // that word is 0x06010000, the byte printed as current comes from 0x06010006.
        const std::uint32_t record = read32(session, context.reg(14));
        const auto current =
            static_cast<std::uint32_t>(session.read(record + kStateRecordOffset, 1));
        // Goes to standard output, whereas the DIV and ATAN lines go to standard error.
        std::cout << "State monitor PC=" << std::hex << pc << " prev=" << context.reg(13)
                  << " ptr=" << context.reg(14) << " seen=" << context.reg(5)
                  << " next=" << context.reg(4) << " current=" << current << std::dec << std::endl;
    }
}

} // namespace

void traceProgramCounter(TraceState& state, NativeSession& session, bool slave, std::uint32_t pc) {
    // The counters come before the traceEnabled test, so they run with the trace off as well. A
    // routine entered on the other processor is not counted.
    if (slave) {
        if (pc == kSortFirst) {
            ++state.sortCounts[0];
        } else if (pc == kSortSecond) {
            ++state.sortCounts[1];
        }
    } else if (pc == kTick) {
        ++state.tickCount;
    }
    if (!state.traceEnabled) {
        return;
    }
    printTracedUnit(session, slave, pc);
    pushBounded(state.pcHistory, {slave, pc}, TraceState::kPcHistoryLimit);
}

void traceStore(TraceState& state, NativeSession& session, bool slave, std::uint32_t pc,
                std::uint32_t address, std::uint32_t width, std::uint64_t value) {
    // True when the store covers the guarded byte at any position: 4 bytes at 0x0605D36E reach it,
    // 2 bytes there end just before it. The sum is 64 bits wide so that it cannot wrap at the top
    // of the address space. The clock is read only for a store that overlaps.
    if (address <= kGuardedByte && std::uint64_t{address} + width > kGuardedByte &&
        session.guestClock() > kGuardStartNs) {
        // Thrown before the store is put on a list. The PC is printed in decimal here, unlike the
        // hexadecimal trace lines.
        throw std::runtime_error(kCodeWriteMessage + std::to_string(pc));
    }
    const Store store{slave, pc, address, width, value};
    if (within(address, kGateFirst, kGateLast) ||
        within(address, kStateGateFirst, kStateGateLast)) {
        pushBounded(state.gateStores, store, TraceState::kGateStoreLimit);
        state.interruptEvents << "W ";
        writeStoreLine(state.interruptEvents, store);
    } else if (within(address, kPlayerWindowFirst, kPlayerWindowLast) ||
               within(address, kPlayerTableFirst, kPlayerTableLast)) {
        pushBounded(state.playerStores, store, TraceState::kPlayerStoreLimit);
    }
}

void traceInputRead(TraceState& state, NativeSession& session, const TickClock& tickMs,
                    std::uint32_t address, std::uint8_t value) {
    // The mask folds the address to an offset from 0 to 63, which indexes both arrays.
    const std::uint32_t index = address & kIoOffsetMask;
    ++state.ioReadCounts[index];
    // Bits are only ever added, so the entry collects the contacts seen closed at this offset
    // since the observers were installed.
    state.ioPressedBits[index] |= value ^ kInvertedContacts;
    // The stream is open only when the input trace was asked for, so otherwise neither clock is
    // read.
    if (state.inputReads.is_open() && tracedInputOffset(index)) {
        state.inputReads << tickMs() << ',' << session.guestClock() << ",read," << index << ','
                         << unsigned{value} << '\n';
    }
}

void traceInterrupt(TraceState& state, bool slave, int source, std::uint32_t vector,
                    std::uint32_t handler, std::uint32_t pc) {
    state.interruptEvents << "I " << cpuTag(slave) << std::hex << static_cast<std::uint32_t>(source)
                          << ' ' << vector << ' ' << handler << ' ' << pc << std::dec << '\n';
}

// The size and value are hexadecimal too, like the addresses.
void writeStoreLine(std::ostream& out, const Store& store) {
    out << cpuTag(store.slave) << std::hex << store.pc << ' ' << store.address << ' ' << store.size
        << ' ' << store.value << std::dec << '\n';
}

void installTraceObservers(NativeSession& session, TraceState& state, const TraceVariables& present,
                           TickClock tickMs) {
    // Done whatever variables are present, so a file left by an earlier run is emptied even if
    // nothing is logged now.
    state.interruptEvents = std::ofstream(kInterruptEventsFile, std::ios::trunc);
    if (present.gates) {
        session.interruptHook = [&state](bool slave, int source, std::uint32_t vector,
                                         std::uint32_t handler, std::uint32_t pc) {
            traceInterrupt(state, slave, source, vector, handler, pc);
        };
    } else {
        // A null hook removes one left by an earlier installation on the same session.
        session.interruptHook = nullptr;
    }

    state.gateStores.clear();
    state.playerStores.clear();
    // The trace alone also needs this hook. The guard on the code byte lives in traceStore, so it
    // works only when one of the two variables is present.
    if (present.trace || present.gates) {
        session.storeHook = [&state, &session](bool slave, std::uint32_t pc, std::uint32_t address,
                                               std::uint32_t width, std::uint64_t value) {
            traceStore(state, session, slave, pc, address, width, value);
        };
    } else {
        session.storeHook = nullptr;
    }

    state.traceEnabled = present.trace;
    state.tickCount = 0;
    state.sortCounts = {};
    state.pcHistory.clear();
    const auto observer = [&state, &session](bool slave, std::uint32_t pc) {
        traceProgramCounter(state, session, slave, pc);
    };
    // Without the trace the observer counts three routine entries and nothing else, so the
    // guard calls it for those alone.
    if (present.trace) {
        session.programCounterHook = observer;
    } else {
        session.programCounterHook = watching(kCountedUnits, observer);
    }

    // Assigning a new stream closes an earlier file, so is_open is false unless the next block
    // opens one.
    state.inputReads = std::ofstream();
    if (present.inputTrace) {
        state.inputReads.open(kInputReadsFile, std::ios::trunc);
        state.inputReads << kInputReadsHeader;
    }
    state.ioReadCounts = {};
    state.ioPressedBits = {};
    // Installed in every case, because the read counts and pressed bits are kept without the input
    // trace. The clock is moved into the hook, so tickMs must not be used in this function after
    // it.
    session.inputReadHook = [&state, &session, tickMs = std::move(tickMs)](std::uint32_t address,
                                                                           std::uint8_t value) {
        traceInputRead(state, session, tickMs, address, value);
    };
}

} // namespace velmora

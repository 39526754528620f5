#pragma once

#include "aot/dispatch.hpp"
#include "session/native_session.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The scheduler benchmark's board: the scheduler tests' EPROM, the master looping from its entry
// point and the slave, started, looping on its own. Shared by the benchmark and the Windows
// timing program.
namespace velmora::bench {

// Loops of guest/tests/scheduler/eprom.s: two units a pass each.
inline constexpr std::uint32_t kSlaveLoop = 0x06005000;
inline constexpr std::uint32_t kSlaveStack = 0x06001000;
inline constexpr std::uint64_t kBudget = 0x2000; // what the game thread asks for each time
inline constexpr std::uint64_t kSlice = 64;

// An empty clock is the session's steady clock.
inline std::unique_ptr<NativeSession> twoCpuSession(const std::string& boardDir,
                                                    const std::string& eprom,
                                                    NativeSession::Clock clock = {}) {
    const std::string dir = boardDir + "/";
    auto session = std::make_unique<NativeSession>(eprom, dir + "bios.bin", dir + "cartridge.bin",
                                                   dir + "resident.bin", std::move(clock));
    session->startSlave();
    session->slaveContext.pc = kSlaveLoop;
    session->slaveContext.reg(15, kSlaveStack);
    return session;
}

// What the player's two always-installed observers count: the progress line's counters.
struct PlayerCounters {
    std::uint32_t tickCount = 0;
    std::array<std::uint32_t, 2> sortCounts{};
    std::array<std::uint32_t, 64> ioReadCounts{};
    std::array<std::uint32_t, 64> ioPressedBits{};
};

// The observers as the player installs them without any trace variable: the program-counter
// observer watches the three units it counts.
inline void installPlayerObservers(NativeSession& session, PlayerCounters& counters) {
    constexpr std::uint32_t kSortFirst = 0x0606427C;
    constexpr std::uint32_t kSortSecond = 0x06064330;
    constexpr std::uint32_t kTick = 0x06004168;
    session.programCounterHook =
        watching({kSortFirst, kSortSecond, kTick}, [&counters](bool slave, std::uint32_t pc) {
            if (slave) {
                if (pc == kSortFirst) {
                    ++counters.sortCounts[0];
                } else if (pc == kSortSecond) {
                    ++counters.sortCounts[1];
                }
            } else if (pc == kTick) {
                ++counters.tickCount;
            }
        });
    session.inputReadHook = [&counters](std::uint32_t address, std::uint8_t value) {
        const std::uint32_t index = address & 0x3F;
        ++counters.ioReadCounts[index];
        counters.ioPressedBits[index] |= value ^ 0xFFu;
    };
}

// Whole game-thread calls; returns the units retired.
inline std::uint64_t runCalls(NativeSession& session, std::uint64_t calls) {
    std::uint64_t units = 0;
    for (std::uint64_t i = 0; i < calls; ++i) {
        units += session.runCooperative(kBudget);
    }
    return units;
}

// The same slices as the scheduler runs, straight through the dispatcher; returns the units.
inline std::uint64_t runSlicesAlone(NativeSession& session, std::uint64_t calls) {
    for (std::uint64_t i = 0; i < calls; ++i) {
        for (std::uint64_t done = 0; done < kBudget; done += 2 * kSlice) {
            aot::run(session.masterContext, session, kSlice);
            aot::run(session.slaveContext, session, kSlice);
        }
    }
    return calls * kBudget;
}

} // namespace velmora::bench

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>

// What the session's trace observers collect: counters for the smoke progress line, the recent
// program counters and stores for the crash dump and the frame-gate file, and the two trace
// files. Owned by the process entry; touched only by the thread that runs the session.
namespace velmora {

// One guest store as the store observer saw it.
struct Store {
    bool slave = false; // the slave SH-2 was the current CPU
    std::uint32_t pc = 0;
    std::uint32_t address = 0; // canonical guest address
    std::uint32_t size = 0;    // width in bytes
    std::uint64_t value = 0;
};

// One executed SH-2 unit.
struct ProgramCounterVisit {
    bool slave = false;
    std::uint32_t pc = 0;
};

// How every trace line names the CPU.
inline const char* cpuTag(bool slave) {
    return slave ? "S " : "M ";
}

// Appends an entry, first dropping the oldest one when the queue holds `limit` already.
template <typename Entry>
void pushBounded(std::deque<Entry>& queue, const Entry& entry, std::size_t limit) {
    if (queue.size() >= limit) {
        queue.pop_front();
    }
    queue.push_back(entry);
}

struct TraceState {
    static constexpr std::size_t kPcHistoryLimit = 4096;
    static constexpr std::size_t kGateStoreLimit = 500'000;
    static constexpr std::size_t kPlayerStoreLimit = 8192;
    static constexpr std::size_t kIoBytes = 64; // the arcade I/O window

    std::uint32_t tickCount = 0;
    std::array<std::uint32_t, 2> sortCounts{};
    bool traceEnabled = false;
    std::deque<ProgramCounterVisit> pcHistory;
    std::deque<Store> gateStores;
    std::deque<Store> playerStores;
    std::array<std::uint32_t, kIoBytes> ioReadCounts{};
    std::array<std::uint32_t, kIoBytes> ioPressedBits{};
    std::ofstream interruptEvents; // "native-interrupt-events.txt"
    std::ofstream inputReads;      // "native-input-reads.csv", open only when asked for
};

} // namespace velmora

#pragma once

#include "host/trace_state.hpp"
#include "session/native_session.hpp"

#include <cstdint>
#include <functional>
#include <ostream>

// The observers the process entry puts into the session's hooks. They run on the game thread
// inside runCooperative: two always (their counters feed the smoke progress line), the others
// when the environment asks for traces. The store observer also guards one byte of the game's
// compiled code.
namespace velmora {

inline constexpr const char* kInterruptEventsFile = "native-interrupt-events.txt";
inline constexpr const char* kInputReadsFile = "native-input-reads.csv";
inline constexpr const char* kInputReadsHeader = "host_ms,game_ns,kind,port,value\n";

// Which of the trace variables are present in the environment (whatever their values).
struct TraceVariables {
    bool gates = false;      // "VELMORA_GATES"
    bool trace = false;      // "VELMORA_TRACE"
    bool inputTrace = false; // "VELMORA_INPUT_TRACE"
};

// The host's tick count in milliseconds, for the input trace rows.
using TickClock = std::function<std::uint64_t()>;

// Counts the game's tick and sort routines; with traceEnabled also prints the divider, angle and
// state-monitor lines and keeps the unit in pcHistory.
void traceProgramCounter(TraceState& state, NativeSession& session, bool slave, std::uint32_t pc);
// Raises "Diagnostic: write into compiled code from PC <pc>" for a store over the guarded byte
// after 2 s of guest time; keeps frame-gate and player-window stores.
void traceStore(TraceState& state, NativeSession& session, bool slave, std::uint32_t pc,
                std::uint32_t address, std::uint32_t width, std::uint64_t value);
// Counts the read and the bits seen pressed at its I/O offset; writes the players' and system
// reads to the input trace file when it is open.
void traceInputRead(TraceState& state, NativeSession& session, const TickClock& tickMs,
                    std::uint32_t address, std::uint8_t value);
void traceInterrupt(TraceState& state, bool slave, int source, std::uint32_t vector,
                    std::uint32_t handler, std::uint32_t pc);

// "S " or "M ", then pc, address, width and value in hexadecimal, and a line end: the form of
// the gate and player store lines.
void writeStoreLine(std::ostream& out, const Store& store);

// Creates the interrupt trace file (empty) and, with "VELMORA_INPUT_TRACE", the input trace file
// with its header; resets the state and installs the observers in the start-up order: the
// interrupt observer with "VELMORA_GATES", the store observer with "VELMORA_TRACE" or
// "VELMORA_GATES", the program-counter and input-read observers always. The state must outlive
// the hooks.
void installTraceObservers(NativeSession& session, TraceState& state, const TraceVariables& present,
                           TickClock tickMs);

} // namespace velmora

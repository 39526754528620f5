#pragma once

#include "host/trace_state.hpp"
#include "session/native_session.hpp"

// Text files of what the trace observers kept: the frame-gate stores at the end of a run, the
// player-window stores and the recent program counters in a crash dump. A file not written whole
// is reported on standard error (app/output_file.hpp).
namespace velmora {

// "native-frame-gates.txt": one line per gate store, oldest first (written even when empty).
void writeFrameGates(const TraceState& trace);
// "native-player-stores.txt": one line per player-window store, oldest first.
void writePlayerStores(const TraceState& trace);
// "native-player-trace.txt": "S " or "M " and the pc of each recent unit, oldest first, then
// the pc and R0-R15 of the master and of the slave.
void writePlayerTrace(const TraceState& trace, const NativeSession& session);

} // namespace velmora

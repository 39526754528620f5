#pragma once

#include "host/trace_state.hpp"
#include "session/native_session.hpp"

#include <exception>

namespace velmora {

// What the game thread does when runCooperative raises a standard exception: writes
// "native-scsp.bin", "native-vdp2-regs.bin", "native-player-stores.txt",
// "native-player-trace.txt", "native-workram.bin" and the six video-state files, then raises a
// runtime error with the failure's message + " at main PC <pc> sound PC <pc>" (decimal). The
// sound chip's registers are read without polling it, so a chip whose poll failed cannot fail
// again inside the dump.
[[noreturn]] void failWithCrashDump(NativeSession& session, const TraceState& trace,
                                    const std::exception& failure);

} // namespace velmora

#pragma once

#include "host/trace_state.hpp"
#include "session/native_session.hpp"

#include <cstdint>
#include <iostream>
#include <string>

// The smoke run's report every 5 s of host time: the video-state dump, the VDP2 registers and
// one line of counters on standard output.
namespace velmora {

// "Native frame <seconds> main PC=... sound=..." (no line end): the program counters, input
// counters, guest time since gameStartNs and the game's frame-gate words.
std::string progressLine(NativeSession& session, const TraceState& trace, std::uint64_t gameStartNs,
                         std::uint64_t seconds);

// When elapsedSeconds has entered a 5 s period after lastReported: writes the six video-state
// files, "native-frame-<n>.regs" and the progress line (flushed), and remembers the period.
// Skipped periods are not reported.
void reportProgress(NativeSession& session, const TraceState& trace, std::uint64_t gameStartNs,
                    double elapsedSeconds, std::uint32_t& lastReported,
                    std::ostream& out = std::cout);

} // namespace velmora

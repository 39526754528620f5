/*
 * Writes the diagnostic files from the session as the failure left it, and only then throws, since
 * nothing after the throw would run.
 */
#include "app/crash_dump.hpp"

#include "app/memory_dumps.hpp"
#include "app/trace_dumps.hpp"
#include "app/video_dump.hpp"

#include <stdexcept>
#include <string>

namespace velmora {

void failWithCrashDump(NativeSession& session, const TraceState& trace,
                       const std::exception& failure) {
    dumpScspRegistersUnpolled(session);
    dumpVdp2Registers(session);
    writePlayerStores(trace);
    writePlayerTrace(trace, session);
    dumpWorkRam(session);
    dumpVideo(session.videoView());
    // The new exception holds its own copy of the text, so it does not depend on the failure
    // object's lifetime.
    throw std::runtime_error(std::string(failure.what()) + " at main PC " +
                             std::to_string(session.masterContext.pc) + " sound PC " +
                             std::to_string(session.soundContext.pc));
}

} // namespace velmora

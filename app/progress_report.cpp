/*
 * Reports on a smoke run at most once for each 5 s period of host time. reportProgress turns
 * elapsed time into a period index and stops unless that index has passed lastReported; otherwise
 * it dumps the video view, saves its VDP2 registers and prints progressLine, which reads counters
 * from the trace and words from guest memory through the session.
 */
#include "app/progress_report.hpp"

#include "app/output_file.hpp"
#include "app/video_dump.hpp"

#include <sstream>

namespace velmora {
namespace {

constexpr std::uint32_t kReportPeriodSeconds = 5;

// The game's frame-gate and buffer words.
constexpr std::uint32_t kStateWord = 0x060FFCA8;
constexpr std::uint32_t kGateWord = 0x060FFC10;
constexpr std::uint32_t kBufferWords[] = {0x060FFC30, 0x060FFC34};
constexpr std::uint32_t kQueueWords[] = {0x060FFC44, 0x060FFC48};

constexpr std::size_t kSystemPort = 5;
constexpr std::size_t kPlayer1Port = 1;

std::uint64_t read32(NativeSession& session, std::uint32_t address) {
    return session.read(address, 4);
}

} // namespace

std::string progressLine(NativeSession& session, const TraceState& trace, std::uint64_t gameStartNs,
                         std::uint64_t seconds) {
    const double game = static_cast<double>(session.guestClock() - gameStartNs) / 1e9;
    std::ostringstream line;
    // seconds is written before std::hex and so stays decimal; the integers after it are
    // hexadecimal, counters included. The double game is not affected by std::hex.
    line << "Native frame " << seconds << std::hex << " main PC=" << session.masterContext.pc
         << " io=" << trace.ioReadCounts[kSystemPort]
         << " pressed=" << trace.ioPressedBits[kSystemPort]
         << " p1=" << trace.ioPressedBits[kPlayer1Port]
         << " SR=" << session.masterContext.special(aot::kOffsetSr) << " game=" << game
         << " ticks=" << trace.tickCount << " sorts=" << trace.sortCounts[0] << ':'
         << trace.sortCounts[1] << " state=" << read32(session, kStateWord)
         << " gate=" << read32(session, kGateWord)
         << " buffers=" << read32(session, kBufferWords[0]) << ':'
         << read32(session, kBufferWords[1]) << " queue=" << read32(session, kQueueWords[0]) << ':'
         << read32(session, kQueueWords[1]) << " sound=" << session.soundContext.pc;
    return line.str();
}

void reportProgress(NativeSession& session, const TraceState& trace, std::uint64_t gameStartNs,
                    double elapsedSeconds, std::uint32_t& lastReported, std::ostream& out) {
    // 12.3 s gives index 2, reported as second 10. With lastReported at 0, nothing is due before 5
    // s; a jump from 4 s to 17 s reports second 15 only.
    const auto index = static_cast<std::uint32_t>(
        static_cast<std::uint64_t>(elapsedSeconds / double{kReportPeriodSeconds}));
    if (index <= lastReported) {
        return;
    }
    const std::uint64_t seconds = std::uint64_t{kReportPeriodSeconds} * index;
    const NativeVideoView view = session.videoView();
    dumpVideo(view);
    writeDiagnosticFile("native-frame-" + std::to_string(seconds) + ".regs", view.vdp2Registers);
    out << progressLine(session, trace, gameStartNs, seconds) << std::endl;
    // Stored last, so an exception above leaves the period unreported.
    lastReported = index;
}

} // namespace velmora

/*
 * Plays a fixed script on a NativeSession and gathers what happens in one DemoRun. Two hooks fill
 * it while runCooperative works: one counts interrupts, the other records a DemoFrame at each
 * publication and keeps the video state of kGoldenFrame; runFor adds the sound. Guest time decides
 * when a part of the script ends, and the contacts change between parts. The hooks refer to locals
 * of runDemo, so they are valid only while it runs.
 */
#include "tests/demo/demo_run.hpp"

#include "session/native_session.hpp"
#include "tests/support/board_images.hpp"
#include "tests/support/session_test_access.hpp"
#include "video/compose_frame.hpp"

#include <memory>
#include <span>

namespace velmora::test {
namespace {

using Access = NativeSessionTestAccess;

constexpr std::uint64_t kBudget = 0x2000; // what the game thread asks for each time

constexpr std::uint32_t kFrameCount = 0x060FFC00u;
constexpr std::uint32_t kPlayerX = 0x060FFC08u;
constexpr std::uint32_t kPlayerY = 0x060FFC0Cu;
constexpr std::uint32_t kSlaveReady = 0x060FFC10u;
constexpr std::uint32_t kHeading = 0x060FFC1Cu;
constexpr std::uint32_t kPassDone = 0x060FFC30u;
constexpr std::uint32_t kHandoffDone = 0x060FFC44u;
constexpr std::uint32_t kSoundTicks = 0x05A07000u;

constexpr std::uint32_t kVblankIn = 0x40;
constexpr std::uint32_t kVblankInHandler = 0x060650F2u;
constexpr std::uint32_t kVblankOut = 0x41;
constexpr std::uint32_t kVblankOutHandler = 0x0606510Cu;

constexpr std::size_t kPlayer1 = 0;
constexpr std::size_t kSystem = 2;

void copyInto(std::span<const std::uint8_t> from, std::vector<std::uint8_t>& to) {
    to.assign(from.begin(), from.end());
}

// Checks the time between slices, so a part may run past its end by up to one slice; the next part
// counts from the time actually reached. Sound is collected after every slice, in order.
void runFor(NativeSession& session, std::uint64_t ns, DemoRun& run) {
    const std::uint64_t end = Access::guestTime(session) + ns;
    while (Access::guestTime(session) < end) {
        session.runCooperative(kBudget);
        const std::vector<std::int16_t> samples = Access::scsp(session).takeAudio();
        run.audio.insert(run.audio.end(), samples.begin(), samples.end());
    }
}

} // namespace

DemoRun runDemo(const std::string& imageFolder) {
    DemoRun run;
    // Shared, so that copies of the clock function advance one and the same counter.
    auto now = std::make_shared<std::uint64_t>(0);
    NativeSession session(imageFolder + kEprom, imageFolder + kBios, imageFolder + kCartridge,
                          imageFolder + kResident, [now] { return *now += kNsPerClockRead; });
    const std::uint64_t start = Access::guestTime(session);

    session.interruptHook = [&run](bool slave, int, std::uint32_t vector, std::uint32_t handler,
                                   std::uint32_t) {
        // Leaves early, so the slave's interrupts do not enter the master's V-blank counts.
        if (slave) {
            ++run.slaveInterrupts;
            return;
        }
        // Each comparison adds 1 or 0.
        run.masterVblankIn += vector == kVblankIn;
        run.masterVblankOut += vector == kVblankOut;
        run.wrongHandlers += (vector == kVblankIn && handler != kVblankInHandler) ||
                             (vector == kVblankOut && handler != kVblankOutHandler);
    };
    // Reads of work RAM only: they take no guest time, so the run is the same with them.
    session.videoCallback = [&run, &session](const NativeVideoView& view, std::uint64_t gameNs,
                                             std::uint64_t sourceFrame) {
        DemoFrame frame;
        frame.gameNs = gameNs;
        frame.sourceFrame = sourceFrame;
        frame.frameCount = session.read(kFrameCount, 4);
        frame.passDone = session.read(kPassDone, 4);
        frame.playerX = session.read(kPlayerX, 4);
        frame.playerY = session.read(kPlayerY, 4);
        frame.heading = session.read(kHeading, 4);
        frame.angleFixes = session.zeroVectorAngleFixes;
        frame.picture = compose_native_frame(view);
        run.frames.push_back(std::move(frame));
        // Copied, not referenced, because the golden state has to outlive the view and the
        // session. It stays empty if this frame is not published.
        if (sourceFrame == kGoldenFrame) {
            copyInto(view.displayFramebuffer, run.golden.displayFramebuffer);
            copyInto(view.drawFramebuffer, run.golden.drawFramebuffer);
            copyInto(view.vdp2Vram, run.golden.vram);
            copyInto(view.colorRam, run.golden.colorRam);
            copyInto(view.vdp1Registers, run.golden.vdp1Registers);
            copyInto(view.vdp2Registers, run.golden.vdp2Registers);
        }
    };

    auto& contacts = Access::arcadeIo(session).contacts;
    runFor(session, kIdleNs, run);
    // The number of frames so far is the index the next publication will get.
    run.firstMovingFrame = run.frames.size();
    // A set bit closes a contact here, while the guest reads a closed contact as a clear bit.
    // These two stay closed through the last part, which changes the system byte alone.
    contacts[kPlayer1] = kContactRight | kContactDown;
    runFor(session, kMovingNs, run);
    run.firstStartFrame = run.frames.size();
    contacts[kSystem] = kContactStart;
    runFor(session, kStartNs, run);

    // Includes what the parts ran over, so it is at least 1.5 s.
    run.guestNs = Access::guestTime(session) - start;
    run.masterRetired = session.masterContext.retired;
    run.slaveRetired = session.slaveContext.retired;
    run.soundRetired = session.soundContext.retired;
    run.slaveReady = session.read(kSlaveReady, 4);
    run.handoffDone = session.read(kHandoffDone, 4);
    run.soundTicks = session.read(kSoundTicks, 4);
    run.finalFrameCount = session.read(kFrameCount, 4);
    return run;
}

} // namespace velmora::test

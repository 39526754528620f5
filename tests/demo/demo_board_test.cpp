#include "session/native_session.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/session_test_access.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <vector>

// The demo runs on the whole board under the cooperative scheduler, the way the game thread runs
// it: frames come out at the raster rate with the demo's sprites in them, the master takes its
// V-blank interrupts, the slave and the 68000 work, the tone sounds and the player follows the
// contacts. One run of the session serves every check; it runs in the images' folder, natively and
// under Wine.
namespace velmora {
namespace {

using Access = NativeSessionTestAccess;

constexpr std::uint64_t kBudget = 0x2000; // what the game thread asks for each time
// Each read of the host clock moves it on by this much: a few units of guest code per read, so
// the guest runs far slower than the board but the master still ends its pass inside V-blank.
constexpr std::uint64_t kNsPerClockRead = 500;
constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
constexpr std::uint64_t kIdleNs = kNsPerSecond;       // nothing closed
constexpr std::uint64_t kMovingNs = kNsPerSecond / 2; // right and down closed

constexpr std::uint32_t kFrameCount = 0x060FFC00u;
constexpr std::uint32_t kPlayerX = 0x060FFC08u;
constexpr std::uint32_t kPlayerY = 0x060FFC0Cu;
constexpr std::uint32_t kSlaveReady = 0x060FFC10u;
constexpr std::uint32_t kHandoffDone = 0x060FFC44u;
constexpr std::uint32_t kSoundTicks = 0x05A07000u;

constexpr std::uint32_t kVblankIn = 0x40;
constexpr std::uint32_t kVblankInHandler = 0x06064F9Au;
constexpr std::uint32_t kVblankOut = 0x41;
constexpr std::uint32_t kVblankOutHandler = 0x06064FB4u;

constexpr std::uint8_t kContactRight = 0x40;
constexpr std::uint8_t kContactDown = 0x10;
constexpr std::uint32_t kPlayerStartX = 152;
constexpr std::uint32_t kPlayerStartY = 96;

// The 320-dot mode with the resident's 28 MHz select: 7,159,090 dots a second, 427 x 263 a frame.
constexpr double kFrameRate = 7'159'090.0 / (427 * 263);
constexpr double kSampleRate = 44'100.0;
constexpr double kTone = 440.085;

// What the display framebuffer shows of one sprite: its border and its inside.
struct SpriteLook {
    std::uint16_t border = 0;
    std::uint16_t inside = 0;
};

constexpr SpriteLook kPlayerLook{0xFFFF, 0x801F};
constexpr SpriteLook kRunnerLook{0x83FF, 0xFC00};
constexpr SpriteLook kBouncerLook{0xFFE0, 0xFC1F};
constexpr std::uint16_t kPolygon = 0xA108;
constexpr std::uint16_t kLine = 0x83E0;

// The guest's state at one callback and what the framebuffer showed then of the sprites placed by
// the previous callback's state.
struct FrameRecord {
    std::uint64_t gameNs = 0;
    std::uint64_t sourceFrame = 0;
    std::uint32_t frameCount = 0;
    std::uint32_t playerX = 0;
    std::uint32_t playerY = 0;
    bool drawn = false; // the sprite checks below were made
    SpriteLook player, runner, bouncer;
    std::uint16_t polygon = 0;
    std::uint16_t line = 0;
};

struct DemoRun {
    std::vector<FrameRecord> frames;
    std::size_t firstMovingFrame = 0;
    std::vector<std::int16_t> audio; // interleaved left, right
    std::uint32_t masterVblankIn = 0;
    std::uint32_t masterVblankOut = 0;
    std::uint32_t wrongHandlers = 0;
    std::uint32_t slaveInterrupts = 0;
    std::uint64_t guestNs = 0;
    std::uint64_t masterRetired = 0, slaveRetired = 0, soundRetired = 0;
    std::uint32_t slaveReady = 0, handoffDone = 0, soundTicks = 0;
    std::uint32_t finalFrameCount = 0;
};

std::uint16_t pixel(std::span<const std::uint8_t> framebuffer, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = std::size_t{y} * 1024 + std::size_t{x} * 2;
    return static_cast<std::uint16_t>(framebuffer[at] << 8 | framebuffer[at + 1]);
}

SpriteLook look(std::span<const std::uint8_t> framebuffer, std::uint32_t x, std::uint32_t y) {
    return {pixel(framebuffer, x, y), pixel(framebuffer, x + 8, y + 8)};
}

std::uint32_t bouncerX(std::uint32_t n) {
    const std::uint32_t t = n % 512;
    return 32 + (t < 256 ? t : 511 - t);
}

void runFor(NativeSession& session, std::uint64_t ns, DemoRun& run) {
    const std::uint64_t end = Access::guestTime(session) + ns;
    while (Access::guestTime(session) < end) {
        session.runCooperative(kBudget);
        const std::vector<std::int16_t> samples = Access::scsp(session).takeAudio();
        run.audio.insert(run.audio.end(), samples.begin(), samples.end());
    }
}

DemoRun runDemo() {
    DemoRun run;
    auto now = std::make_shared<std::uint64_t>(0);
    NativeSession session(test::kEprom, test::kBios, test::kCartridge, test::kResident,
                          [now] { return *now += kNsPerClockRead; });
    const std::uint64_t start = Access::guestTime(session);

    session.interruptHook = [&run](bool slave, int, std::uint32_t vector, std::uint32_t handler,
                                   std::uint32_t) {
        if (slave) {
            ++run.slaveInterrupts;
            return;
        }
        run.masterVblankIn += vector == kVblankIn;
        run.masterVblankOut += vector == kVblankOut;
        run.wrongHandlers += (vector == kVblankIn && handler != kVblankInHandler) ||
                             (vector == kVblankOut && handler != kVblankOutHandler);
    };
    session.videoCallback = [&run, &session](const NativeVideoView& view, std::uint64_t gameNs,
                                             std::uint64_t sourceFrame) {
        FrameRecord record;
        record.gameNs = gameNs;
        record.sourceFrame = sourceFrame;
        record.frameCount = session.read(kFrameCount, 4);
        record.playerX = session.read(kPlayerX, 4);
        record.playerY = session.read(kPlayerY, 4);
        if (!run.frames.empty() && run.frames.back().frameCount != 0) {
            const FrameRecord& placed = run.frames.back();
            const auto fb = view.displayFramebuffer;
            record.drawn = true;
            record.player = look(fb, placed.playerX, placed.playerY);
            record.runner = look(fb, 32 + (placed.frameCount & 0xFF), 24);
            record.bouncer = look(fb, bouncerX(placed.frameCount), 136);
            record.polygon = pixel(fb, 100, 195);
            record.line = pixel(fb, 100, 180);
        }
        run.frames.push_back(record);
    };

    runFor(session, kIdleNs, run);
    run.firstMovingFrame = run.frames.size();
    Access::arcadeIo(session).contacts[0] = kContactRight | kContactDown;
    runFor(session, kMovingNs, run);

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

class DemoBoard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run_ = std::make_unique<DemoRun>(runDemo()); }
    static void TearDownTestSuite() { run_.reset(); }
    static const DemoRun& run() { return *run_; }

private:
    static inline std::unique_ptr<DemoRun> run_;
};

TEST_F(DemoBoard, FramesComeAtTheRasterRateOneSourceFrameEach) {
    const auto& frames = run().frames;
    const double seconds = static_cast<double>(run().guestNs) / kNsPerSecond;
    const double expected = seconds * kFrameRate;
    EXPECT_NEAR(static_cast<double>(frames.size()), expected, 2.0);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].sourceFrame, frames[i - 1].sourceFrame + 1) << "frame " << i;
        const double gap = static_cast<double>(frames[i].gameNs - frames[i - 1].gameNs);
        ASSERT_NEAR(gap, kNsPerSecond / kFrameRate, 2.0 * kNsPerClockRead * 64) << "frame " << i;
    }
}

TEST_F(DemoBoard, MasterTakesBothVblankInterruptsEveryFrame) {
    const DemoRun& r = run();
    EXPECT_EQ(r.wrongHandlers, 0u);
    EXPECT_EQ(r.slaveInterrupts, 0u) << "the slave polls its timer flag";
    EXPECT_EQ(r.masterVblankIn, r.finalFrameCount) << "the handler counts every entry";
    // Interrupts start once the set-up has enabled them, in the first frames.
    EXPECT_GE(r.masterVblankIn + 3, r.frames.size());
    EXPECT_LE(r.masterVblankIn, r.frames.size() + 1);
    EXPECT_NEAR(static_cast<double>(r.masterVblankOut), static_cast<double>(r.masterVblankIn), 1.0);
}

TEST_F(DemoBoard, SlaveAndSoundCpuRunAlongsideTheMaster) {
    const DemoRun& r = run();
    EXPECT_EQ(r.slaveReady, 1u);
    EXPECT_GT(r.slaveRetired, 0u);
    EXPECT_GT(r.soundRetired, 0u);
    EXPECT_GT(r.masterRetired, 0u);
    // The slave answers every request the master hands over: the frame number.
    EXPECT_GE(r.handoffDone + 1, r.finalFrameCount);
    EXPECT_LE(r.handoffDone, r.finalFrameCount);
    // Timer A overflows every 23.04 ms and the driver counts each interrupt.
    const double expected = static_cast<double>(r.guestNs) / 23.04e6;
    EXPECT_NEAR(static_cast<double>(r.soundTicks), expected, 3.0);
}

TEST_F(DemoBoard, DisplayShowsTheListDrawnForThePreviousFrame) {
    std::size_t checked = 0;
    for (const FrameRecord& f : run().frames) {
        // The first list goes up at the second boundary after the set-up.
        if (!f.drawn || f.frameCount < 3) {
            continue;
        }
        ++checked;
        SCOPED_TRACE(testing::Message() << "source frame " << f.sourceFrame);
        ASSERT_EQ(f.player.border, kPlayerLook.border);
        ASSERT_EQ(f.player.inside, kPlayerLook.inside);
        ASSERT_EQ(f.runner.border, kRunnerLook.border);
        ASSERT_EQ(f.runner.inside, kRunnerLook.inside);
        ASSERT_EQ(f.bouncer.border, kBouncerLook.border);
        ASSERT_EQ(f.bouncer.inside, kBouncerLook.inside);
        ASSERT_EQ(f.polygon, kPolygon);
        ASSERT_EQ(f.line, kLine);
    }
    EXPECT_GT(checked + 5, run().frames.size());
}

TEST_F(DemoBoard, PlayerStaysStillUntilContactsCloseThenFollowsThem) {
    const DemoRun& r = run();
    ASSERT_GT(r.firstMovingFrame, 0u);
    ASSERT_LT(r.firstMovingFrame, r.frames.size());
    for (std::size_t i = 0; i < r.firstMovingFrame; ++i) {
        ASSERT_EQ(r.frames[i].playerX, kPlayerStartX) << "frame " << i;
        ASSERT_EQ(r.frames[i].playerY, kPlayerStartY) << "frame " << i;
    }
    const FrameRecord& last = r.frames.back();
    const std::uint32_t movingFrames =
        last.frameCount - r.frames[r.firstMovingFrame - 1].frameCount;
    // One pixel a frame right and down, from the first V-blank-OUT that reads the contacts.
    EXPECT_EQ(last.playerX - kPlayerStartX, last.playerY - kPlayerStartY);
    EXPECT_LE(last.playerX - kPlayerStartX, movingFrames);
    EXPECT_GE(last.playerX - kPlayerStartX + 2, movingFrames);
}

// Counts rising zero crossings of one channel over the samples after the first tenth of a second.
double pitch(const std::vector<std::int16_t>& audio, std::size_t channel) {
    const std::size_t first = static_cast<std::size_t>(kSampleRate / 10);
    std::size_t firstCrossing = 0, lastCrossing = 0, crossings = 0;
    for (std::size_t frame = first + 1; frame * 2 + channel < audio.size(); ++frame) {
        const std::int16_t before = audio[(frame - 1) * 2 + channel];
        const std::int16_t now = audio[frame * 2 + channel];
        if (before < 0 && now >= 0) {
            if (crossings == 0) {
                firstCrossing = frame;
            }
            lastCrossing = frame;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    return static_cast<double>(crossings - 1) * kSampleRate /
           static_cast<double>(lastCrossing - firstCrossing);
}

TEST_F(DemoBoard, SoundCarriesTheToneOnBothChannels) {
    const auto& audio = run().audio;
    const double frames = static_cast<double>(audio.size() / 2);
    EXPECT_NEAR(frames, static_cast<double>(run().guestNs) * kSampleRate / kNsPerSecond, 1100.0);
    EXPECT_NEAR(pitch(audio, 0), kTone, 0.5);
    EXPECT_NEAR(pitch(audio, 1), kTone, 0.5);
    std::int16_t low = 0, high = 0;
    for (std::size_t i = audio.size() / 2; i < audio.size(); ++i) {
        low = std::min(low, audio[i]);
        high = std::max(high, audio[i]);
    }
    EXPECT_NEAR(low, -4115, 40);
    EXPECT_NEAR(high, 3986, 40);
}

} // namespace
} // namespace velmora

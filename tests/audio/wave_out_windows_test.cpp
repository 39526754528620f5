#include "audio/audio.hpp"
#include "tests/support/error_text.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kService{5};
constexpr double kPi = 3.14159265358979323846;

// The game thread's 5 ms services, paced by the clock: each hands over the frames of a 440 Hz
// tone that the chip rendered since the previous service. On a busy machine a service can come
// later than the queue lasts, and then the device may rightly run dry: the feeder counts such
// services, so that only an underrun without one fails a test.
class ToneFeeder {
public:
    explicit ToneFeeder(Audio& audio) : audio(audio), origin(Clock::now()), next(origin) {}

    void run(milliseconds duration) {
        runUntil([] { return false; }, duration);
    }

    // Services until `done` holds or `limit` has passed, for a device slowed down with the
    // machine.
    void runUntil(const std::function<bool()>& done, milliseconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        while (Clock::now() < end && !done()) {
            next += kService;
            std::this_thread::sleep_until(next);
            serve(framesBy(Clock::now()));
        }
    }

    // Services without samples until the device has played out its queue, however long that
    // takes it; the chip's frames of the wait come with the next service.
    void starve(milliseconds limit) {
        const std::uint64_t underruns = audio.underruns();
        const Clock::time_point end = Clock::now() + limit;
        while (audio.underruns() == underruns && Clock::now() < end) {
            std::this_thread::sleep_for(kService);
            hand({});
        }
        next = Clock::now();
    }

    // No service for a while, as when the game thread is held up; the chip renders on.
    void stall(milliseconds duration) {
        std::this_thread::sleep_for(duration);
        next = Clock::now();
    }

    std::uint64_t fedFrames() const { return frame; }
    std::uint64_t lateServices() const { return late; }

private:
    std::uint64_t framesBy(Clock::time_point time) const {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(time - origin);
        return static_cast<std::uint64_t>(elapsed.count()) * 44100 / 1'000'000;
    }

    void serve(std::uint64_t due) {
        // The device may be part way through its oldest block.
        if (wasPlaying && due - frame + Audio::kBlockFrames >= leftQueued) {
            ++late;
        }
        std::vector<std::int16_t> samples;
        for (; frame < due; ++frame) {
            const auto value = static_cast<std::int16_t>(
                8000.0 * std::sin(2.0 * kPi * 440.0 * static_cast<double>(frame) / 44100.0));
            samples.push_back(value);
            samples.push_back(value);
        }
        hand(std::move(samples));
    }

    void hand(std::vector<std::int16_t> samples) {
        audio.submit(std::move(samples));
        wasPlaying = audio.playing();
        leftQueued = audio.queuedFrames();
    }

    Audio& audio;
    Clock::time_point origin;
    Clock::time_point next;
    std::uint64_t frame = 0;
    bool wasPlaying = false;
    std::uint64_t leftQueued = 0;
    std::uint64_t late = 0;
};

std::uint64_t playedFrames(const Audio& audio) {
    return audio.submittedFrames() - audio.queuedFrames();
}

TEST(WaveOut, PlaysThroughTheMapperAndRebuffersOnceAfterAStall) {
    Audio audio(0.5, false);
    ToneFeeder feeder(audio);

    feeder.run(milliseconds(2000));
    feeder.runUntil([&] { return playedFrames(audio) >= 44100; }, milliseconds(10'000));
    EXPECT_GE(playedFrames(audio), 44100u)
        << "at least a second played and reclaimed; queued " << audio.queuedFrames();
    EXPECT_LE(audio.underruns(), feeder.lateServices()) << "no underrun while fed on time";
    EXPECT_TRUE(audio.playing() || feeder.lateServices() != 0);
    // Beyond 500 ms of queue blocks are dropped: Wine's device plays slowly for its first second.
    EXPECT_EQ(audio.submittedFrames() + audio.droppedFrames(),
              feeder.fedFrames() / Audio::kBlockFrames * Audio::kBlockFrames)
        << "every frame fed is written or dropped";

    // Nothing until the device has played out its queue, then 200 ms more of nothing.
    const std::uint64_t underruns = audio.underruns();
    feeder.starve(milliseconds(10'000));
    EXPECT_EQ(audio.underruns(), underruns + 1);
    feeder.stall(milliseconds(200));
    feeder.run(kService);
    EXPECT_EQ(audio.underruns(), underruns + 1);
    EXPECT_TRUE(audio.playing()) << "the stall's frames refill the queue at once";

    const std::uint64_t played = playedFrames(audio);
    const std::uint64_t late = feeder.lateServices();
    feeder.run(milliseconds(300));
    feeder.runUntil([&] { return playedFrames(audio) - played >= 4410; }, milliseconds(5000));
    EXPECT_LE(audio.underruns() - (underruns + 1), feeder.lateServices() - late);
    EXPECT_TRUE(audio.playing() || feeder.lateServices() != late);
    EXPECT_GE(playedFrames(audio) - played, 4410u) << "at least 100 ms played after the restart";
}

TEST(WaveOutWithoutDevice, ConstructionRaisesTheOpenMessage) {
    EXPECT_EQ(test::errorOf([] { Audio(1.0, false); }), "Cannot open Windows PCM audio output");
}

} // namespace
} // namespace velmora

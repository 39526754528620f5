#include "audio/audio.hpp"
#include "tests/support/error_text.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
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
// tone that the chip rendered since the previous service.
class ToneFeeder {
public:
    explicit ToneFeeder(Audio& audio) : audio(audio), origin(Clock::now()), next(origin) {}

    void run(milliseconds duration) {
        const Clock::time_point end = Clock::now() + duration;
        while (Clock::now() < end) {
            next += kService;
            std::this_thread::sleep_until(next);
            const std::uint64_t due = framesBy(Clock::now());
            std::vector<std::int16_t> samples;
            for (; frame < due; ++frame) {
                const auto value = static_cast<std::int16_t>(
                    8000.0 * std::sin(2.0 * kPi * 440.0 * static_cast<double>(frame) / 44100.0));
                samples.push_back(value);
                samples.push_back(value);
            }
            audio.submit(std::move(samples));
        }
    }

    // No service for a while, as when the game thread is held up; the chip renders on.
    void stall(milliseconds duration) {
        std::this_thread::sleep_for(duration);
        next = Clock::now();
    }

private:
    std::uint64_t framesBy(Clock::time_point time) const {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(time - origin);
        return static_cast<std::uint64_t>(elapsed.count()) * 44100 / 1'000'000;
    }

    Audio& audio;
    Clock::time_point origin;
    Clock::time_point next;
    std::uint64_t frame = 0;
};

TEST(WaveOut, PlaysThroughTheMapperAndRebuffersOnceAfterAStall) {
    Audio audio(0.5, false);
    ToneFeeder feeder(audio);

    feeder.run(milliseconds(2000));
    EXPECT_EQ(audio.underruns(), 0u);
    EXPECT_TRUE(audio.playing());
    // Beyond 500 ms of queue blocks are dropped: Wine's device plays slowly for its first second.
    EXPECT_GE(audio.submittedFrames() + audio.droppedFrames(), 85000u) << "two seconds fed";
    EXPECT_GE(audio.submittedFrames() - audio.queuedFrames(), 44100u)
        << "at least a second played and reclaimed; queued " << audio.queuedFrames();

    // Long enough for the device to play everything queued, then 200 ms of nothing.
    const auto queued = milliseconds(audio.queuedFrames() * 1000 / 44100);
    feeder.stall(queued + milliseconds(200));
    feeder.run(kService);
    EXPECT_EQ(audio.underruns(), 1u);
    EXPECT_TRUE(audio.playing()) << "the stall's frames refill the queue at once";

    const std::uint64_t played = audio.submittedFrames() - audio.queuedFrames();
    feeder.run(milliseconds(300));
    EXPECT_EQ(audio.underruns(), 1u);
    EXPECT_TRUE(audio.playing());
    EXPECT_GE(audio.submittedFrames() - audio.queuedFrames() - played, 4410u)
        << "at least 100 ms played after the restart";
}

TEST(WaveOutWithoutDevice, ConstructionRaisesTheOpenMessage) {
    EXPECT_EQ(test::errorOf([] { Audio(1.0, false); }), "Cannot open Windows PCM audio output");
}

} // namespace
} // namespace velmora

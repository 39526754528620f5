#pragma once

#include "tests/support/video_state.hpp"
#include "video/native_frame.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One run of the demo on the whole board under the cooperative scheduler, the way the game
// thread runs it, with a host clock that moves on a fixed amount at every read: the same guest
// time, frames and sound on every run and every build. It runs 1.5 s of guest time: nothing
// held for 1 s, then right and down on player 1, then the start button as well.
namespace velmora::test {

inline constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
// Each read of the host clock moves it on by this much: a few units of guest code per read, so
// the guest runs far slower than the board but the master still ends its pass inside V-blank.
inline constexpr std::uint64_t kNsPerClockRead = 500;
inline constexpr std::uint64_t kIdleNs = kNsPerSecond;
inline constexpr std::uint64_t kMovingNs = kNsPerSecond / 4;
inline constexpr std::uint64_t kStartNs = kNsPerSecond / 4;

inline constexpr std::uint8_t kContactRight = 0x40; // player 1
inline constexpr std::uint8_t kContactDown = 0x10;
inline constexpr std::uint8_t kContactStart = 0x10; // system byte: start 1

// The source frame whose video state the golden picture is composed from.
inline constexpr std::uint64_t kGoldenFrame = 48;

// The guest's state at one publication and the picture composed from it.
struct DemoFrame {
    std::uint64_t gameNs = 0;
    std::uint64_t sourceFrame = 0;
    std::uint32_t frameCount = 0;
    std::uint32_t passDone = 0;
    std::uint32_t playerX = 0;
    std::uint32_t playerY = 0;
    std::uint32_t heading = 0;
    std::uint64_t angleFixes = 0;
    NativeFrame picture;
};

struct DemoRun {
    std::vector<DemoFrame> frames;
    std::size_t firstMovingFrame = 0; // the first publication after the contacts closed
    std::size_t firstStartFrame = 0;
    std::vector<std::int16_t> audio; // interleaved left, right
    std::uint32_t masterVblankIn = 0;
    std::uint32_t masterVblankOut = 0;
    std::uint32_t wrongHandlers = 0;
    std::uint32_t slaveInterrupts = 0;
    std::uint64_t guestNs = 0;
    std::uint64_t masterRetired = 0, slaveRetired = 0, soundRetired = 0;
    std::uint32_t slaveReady = 0, handoffDone = 0, soundTicks = 0;
    std::uint32_t finalFrameCount = 0;
    VideoState golden; // the video state published at kGoldenFrame
};

// imageFolder is prefixed to the image names: empty for the working directory, else ending
// in '/'.
DemoRun runDemo(const std::string& imageFolder);

} // namespace velmora::test

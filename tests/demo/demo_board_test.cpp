#include "tests/demo/demo_run.hpp"
#include "tests/demo/golden_picture.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

// The demo runs on the whole board under the cooperative scheduler, the way the game thread runs
// it: frames come out at the raster rate, composed from every layer and sprite the demo uses,
// the master takes its V-blank interrupts, the slave and the 68000 work, the tune plays and the
// player follows the contacts. One run of the session serves every check; it runs in the images'
// folder, natively and under Wine.
extern const unsigned char demoGoldenPicture[];
extern const std::size_t demoGoldenPictureSize;

namespace velmora {
namespace {

using test::DemoFrame;
using test::DemoRun;
using test::kNsPerClockRead;
using test::kNsPerSecond;

// The 320-dot mode with the resident's 28 MHz select: 7,159,090 dots a second, 427 x 263 a frame.
constexpr double kFrameRate = 7'159'090.0 / (427 * 263);
constexpr double kSampleRate = 44'100.0;
constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 224;

constexpr std::uint32_t kPlayerStartX = 152;
constexpr std::uint32_t kPlayerStartY = 96;
constexpr std::uint32_t kHeadingRightDown = 0x2000; // an eighth of a turn

// Colours as the guest writes them (RGB555; VDP1 colours with bit 15 set).
constexpr std::uint16_t kSky = 0x5146;
constexpr std::uint16_t kNbg0Frame = 0x4210, kNbg0Solid = 0x2000;
constexpr std::uint16_t kNbg1Even = 0x5308, kNbg1Odd = 0x2984;
constexpr std::uint16_t kFloorLight = 0x2256, kFloorDark = 0x112C;
constexpr std::uint16_t kWhite = 0xFFFF, kRed = 0x801F, kGreen = 0x83E0, kBlue = 0xFC00;
constexpr std::uint16_t kYellow = 0x83FF, kMagenta = 0xFC1F, kOrange = 0x821F, kTeal = 0xD280;

constexpr std::uint32_t kFadeFrames = 32;
constexpr int kTintRed = 64, kTintGreen = 32, kTintBlue = -64; // colour offset B

// The picture as composed: RGB555 channels widened to 8 bits, then a colour offset.
std::uint32_t channel(std::uint32_t c5, int offset) {
    const int c8 = static_cast<int>(c5 << 3 | c5 >> 2) + offset;
    return static_cast<std::uint32_t>(std::clamp(c8, 0, 255));
}

std::uint32_t shown(std::uint16_t rgb, int red = 0, int green = 0, int blue = 0) {
    return channel(rgb & 31, red) << 16 | channel(rgb >> 5 & 31, green) << 8 |
           channel(rgb >> 10 & 31, blue);
}

int fadeOffset(std::uint32_t frame) {
    return frame < kFadeFrames ? -256 + 8 * static_cast<int>(frame) : 0;
}

std::uint32_t faded(std::uint16_t rgb, std::uint32_t frame) {
    const int offset = fadeOffset(frame);
    return shown(rgb, offset, offset, offset);
}

std::uint32_t pixel(const DemoFrame& f, std::uint32_t x, std::uint32_t y) {
    return f.picture.pixels[std::size_t{y} * f.picture.width + x];
}

bool isFloor(std::uint32_t colour) {
    return colour == shown(kFloorLight) || colour == shown(kFloorDark);
}

// NBG0: a band of cells 1 (a frame of colour 1, the sky inside) and 2 (solid colour 2) in a
// checker, scrolled left one pixel a frame.
std::uint32_t nbg0(std::uint32_t frame, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t mapX = (x + frame) & 1023;
    if (((mapX >> 3) + (y >> 3)) % 2 == 1) {
        return shown(kNbg0Solid);
    }
    const bool border = (mapX & 7) == 0 || (mapX & 7) == 7 || (y & 7) == 0 || (y & 7) == 7;
    return shown(border ? kNbg0Frame : kSky);
}

// NBG1: a checker of cells at half size, scrolled down a pixel a frame, its lines moved right by
// a triangle wave of 32 lines that climbs a line a frame.
std::uint32_t nbg1(std::uint32_t frame, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t phase = (y + frame) % 32;
    const std::uint32_t wave = phase < 16 ? phase : 32 - phase;
    const std::uint32_t mapX = wave + x / 2;
    const std::uint32_t mapY = frame + y / 2;
    return shown(((mapX >> 3) + (mapY >> 3)) % 2 == 0 ? kNbg1Even : kNbg1Odd);
}

// The polygon's Gouraud shading along a row: red +15 on the left edge (x 16) down to 0, blue 0
// up to +15 on the right (x 303), stepped as VDP1 steps a line.
std::uint16_t polygon(std::uint32_t x) {
    const std::uint32_t step = x - 16, steps = 303 - 16;
    const std::uint32_t blue = 15 * step / steps;
    const std::uint32_t red = 15 - 15 * step / steps;
    return static_cast<std::uint16_t>(0x8000 | (8 + blue) << 10 | 8 << 5 | (8 + red));
}

// VDP1 half-transparency: the mean of each channel.
std::uint16_t halfTransparent(std::uint16_t colour, std::uint16_t under) {
    std::uint16_t result = 0x8000;
    for (const unsigned shift : {0u, 5u, 10u}) {
        result |= static_cast<std::uint16_t>(
            (((colour >> shift) & 31) + ((under >> shift) & 31)) / 2 << shift);
    }
    return result;
}

std::uint32_t bouncerX(std::uint32_t n) {
    const std::uint32_t t = n % 512;
    return 32 + (t < 256 ? t : 511 - t);
}

// The tune, a step every six timer ticks, starting with the lead's key-on.
struct Step {
    double lead;
    double bass;
};
constexpr Step kTune[] = {
    {440.085, 110.021}, {523.190, 110.021}, {659.118, 110.021}, {880.170, 110.021},
    {391.972, 97.909},  {493.918, 97.909},  {587.453, 97.909},  {783.943, 97.909},
};
constexpr double kBell = 1046.379; // with the first step of a bar
constexpr std::size_t kStepSamples = 6 * 1016;

constexpr std::size_t kLeft = 0, kRight = 1;

// The magnitude at hz of count frames of one channel from first, under a Hann window; the
// window's and the tone's phases turn by a complex factor each frame.
double magnitude(const std::vector<std::int16_t>& audio, std::size_t channel, std::size_t first,
                 std::size_t count, double hz) {
    const double windowStep = 2 * std::numbers::pi / static_cast<double>(count - 1);
    const std::complex<double> windowTurn = std::polar(1.0, windowStep);
    const std::complex<double> toneTurn = std::polar(1.0, -2 * std::numbers::pi * hz / kSampleRate);
    std::complex<double> window = 1, tone = 1, sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += (0.5 - 0.5 * window.real()) * audio[(first + i) * 2 + channel] * tone;
        window *= windowTurn;
        tone *= toneTurn;
    }
    return std::abs(sum) / static_cast<double>(count);
}

// The strongest frequency within 3 % of hz, to 0.05 %.
double peak(const std::vector<std::int16_t>& audio, std::size_t channel, std::size_t first,
            std::size_t count, double hz) {
    double best = 0, bestHz = 0;
    for (int k = -60; k <= 60; ++k) {
        const double f = hz * (1 + k / 2000.0);
        const double m = magnitude(audio, channel, first, count, f);
        if (m > best) {
            best = m;
            bestHz = f;
        }
    }
    return bestHz;
}

double rms(const std::vector<std::int16_t>& audio, std::size_t channel, std::size_t first,
           std::size_t last) {
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) {
        const auto v = static_cast<double>(audio[i * 2 + channel]);
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(last - first));
}

// The frame of each lead key-on: the left channel starts again after the silence its release
// leaves at the end of every step.
std::vector<std::size_t> stepStarts(const std::vector<std::int16_t>& audio) {
    std::vector<std::size_t> starts;
    std::size_t silent = 1000;
    for (std::size_t i = 0; i * 2 < audio.size(); ++i) {
        if (audio[i * 2 + kLeft] == 0) {
            ++silent;
            continue;
        }
        if (silent >= 500) {
            starts.push_back(i);
        }
        silent = 0;
    }
    return starts;
}

class DemoBoard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run_ = std::make_unique<DemoRun>(test::runDemo("")); }
    static void TearDownTestSuite() { run_.reset(); }
    static const DemoRun& run() { return *run_; }
    static const std::vector<std::int16_t>& audio() { return run_->audio; }
    static std::vector<std::size_t> starts() { return stepStarts(run_->audio); }

    // Frames faded in and not yet tinted, with what the frame before, itself faded in, placed.
    template <typename Check> static void forSteadyFrames(Check check) {
        std::size_t checked = 0;
        const auto& frames = run().frames;
        for (std::size_t i = 1; i < run().firstStartFrame; ++i) {
            if (frames[i - 1].frameCount < kFadeFrames) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "source frame " << frames[i].sourceFrame);
            check(frames[i], frames[i - 1]);
            ++checked;
        }
        EXPECT_GT(checked, 40u);
    }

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
        ASSERT_EQ(frames[i].picture.width, kWidth);
        ASSERT_EQ(frames[i].picture.height, kHeight);
    }
}

TEST_F(DemoBoard, MasterTakesBothVblankInterruptsAndEndsEachPassInsideTheBlank) {
    const DemoRun& r = run();
    EXPECT_EQ(r.wrongHandlers, 0u);
    EXPECT_EQ(r.slaveInterrupts, 0u) << "the slave polls its timer flag";
    EXPECT_EQ(r.masterVblankIn, r.finalFrameCount) << "the handler counts every entry";
    // Interrupts start once the set-up has enabled them, in the first frames.
    EXPECT_GE(r.masterVblankIn + 3, r.frames.size());
    EXPECT_LE(r.masterVblankIn, r.frames.size() + 1);
    EXPECT_NEAR(static_cast<double>(r.masterVblankOut), static_cast<double>(r.masterVblankIn), 1.0);
    // Every picture shows the pass of the frame it belongs to, whole.
    for (const DemoFrame& f : r.frames) {
        ASSERT_EQ(f.passDone, f.frameCount) << "source frame " << f.sourceFrame;
    }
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

TEST_F(DemoBoard, PictureAtTheGoldenFrameEqualsTheStoredOne) {
    const NativeFrame golden =
        test::decodeBmp(std::span<const std::uint8_t>(demoGoldenPicture, demoGoldenPictureSize));
    const auto at = std::find_if(run().frames.begin(), run().frames.end(), [](const DemoFrame& f) {
        return f.sourceFrame == test::kGoldenFrame;
    });
    ASSERT_NE(at, run().frames.end());
    const NativeFrame& picture = at->picture;
    ASSERT_EQ(picture.width, golden.width);
    ASSERT_EQ(picture.height, golden.height);
    std::size_t differ = 0, first = 0;
    for (std::size_t i = picture.pixels.size(); i-- > 0;) {
        if ((picture.pixels[i] & 0xFFFFFF) != golden.pixels[i]) {
            ++differ;
            first = i;
        }
    }
    EXPECT_EQ(differ, 0u) << "first at (" << first % picture.width << ", " << first / picture.width
                          << "); if the demo changed on purpose, write the picture anew with "
                             "demo_golden (guest/demo/README.md)";
}

// The sky at (300, 30), where nothing else is drawn: black at first, full after 32 frames, and
// offset B's warm tint once the start button is held.
TEST_F(DemoBoard, PictureFadesInFromBlackAndTheStartButtonTintsIt) {
    const auto& frames = run().frames;
    std::size_t tinted = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const DemoFrame& f = frames[i];
        SCOPED_TRACE(testing::Message() << "source frame " << f.sourceFrame);
        const std::uint32_t sky = pixel(f, 300, 30);
        if (sky == shown(kSky, kTintRed, kTintGreen, kTintBlue)) {
            ASSERT_GE(i, run().firstStartFrame);
            ++tinted;
            continue;
        }
        ASSERT_EQ(tinted, 0u) << "the tint lasts while the button is held";
        ASSERT_EQ(sky, faded(kSky, f.frameCount));
    }
    EXPECT_EQ(pixel(frames[1], 300, 30), 0u) << "the first pictures are black";
    EXPECT_GE(tinted + 2, frames.size() - run().firstStartFrame);
}

// NBG0 along the top, the sky down to the horizon, the floor below it, and NBG1 inside window 0
// (40, 48) to (279, 167) above the floor every other 32 frames and below it in between.
TEST_F(DemoBoard, LayersShowWithTheirScrollZoomWaveWindowAndPriority) {
    std::size_t nbg1Above = 0, nbg1Below = 0;
    forSteadyFrames([&](const DemoFrame& f, const DemoFrame&) {
        const std::uint32_t n = f.frameCount;
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            ASSERT_EQ(pixel(f, x, 4), nbg0(n, x, 4)) << "NBG0 at x " << x;
            ASSERT_EQ(pixel(f, x, 20), nbg0(n, x, 20)) << "NBG0 at x " << x;
            ASSERT_EQ(pixel(f, x, 40), shown(kSky)) << "the last line of sky at x " << x;
            for (std::uint32_t y = 41; y < 48; ++y) {
                ASSERT_TRUE(isFloor(pixel(f, x, y))) << "the floor at " << x << ", " << y;
            }
        }
        const bool above = (n & 32) != 0;
        (above ? nbg1Above : nbg1Below) += 1;
        for (std::uint32_t y = 48; y <= 90; ++y) {
            for (std::uint32_t x = 96; x <= 150; ++x) {
                if (above) {
                    ASSERT_EQ(pixel(f, x, y), nbg1(n, x, y)) << "NBG1 at " << x << ", " << y;
                } else {
                    ASSERT_TRUE(isFloor(pixel(f, x, y))) << "the floor at " << x << ", " << y;
                }
            }
            ASSERT_TRUE(isFloor(pixel(f, 39, y))) << "left of the window, line " << y;
            ASSERT_EQ(pixel(f, 40, y) == nbg1(n, 40, y), above) << "its left edge, line " << y;
        }
        for (std::uint32_t x = 96; x <= 150; ++x) {
            ASSERT_TRUE(isFloor(pixel(f, x, 168))) << "below the window at x " << x;
        }
    });
    EXPECT_GT(nbg1Above, 10u);
    EXPECT_GT(nbg1Below, 10u);
}

// The floor turns a 256th of a turn a frame, and its coefficient per line scales each line:
// far lines just below the horizon show many small squares, near ones a few large ones.
TEST_F(DemoBoard, FloorTurnsFromFrameToFrameWithItsLinesScaled) {
    const auto changes = [](const DemoFrame& f, std::uint32_t y) {
        std::size_t count = 0;
        for (std::uint32_t x = 1; x < kWidth; ++x) {
            count += pixel(f, x, y) != pixel(f, x - 1, y);
        }
        return count;
    };
    forSteadyFrames([&](const DemoFrame& f, const DemoFrame& before) {
        EXPECT_GT(changes(f, 45), 4 * changes(f, 215));
        std::size_t moved = 0;
        for (std::uint32_t y = 208; y < kHeight; ++y) {
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                ASSERT_TRUE(isFloor(pixel(f, x, y))) << "the near floor at " << x << ", " << y;
                moved += pixel(f, x, y) != pixel(before, x, y);
            }
        }
        EXPECT_GT(moved, 0u);
    });
}

// Sprites show where the previous frame's pass put them: the display framebuffer holds the list
// drawn after the previous frame boundary.
TEST_F(DemoBoard, SpritesShowScaledDistortedShadedClippedAndHalfTransparent) {
    forSteadyFrames([](const DemoFrame& f, const DemoFrame& placed) {
        const std::uint32_t n = placed.frameCount;
        EXPECT_EQ(pixel(f, placed.playerX, placed.playerY), shown(kWhite)) << "player";
        EXPECT_EQ(pixel(f, placed.playerX + 8, placed.playerY + 8), shown(kRed)) << "player";
        const std::uint32_t runner = 32 + (n & 0xFF);
        EXPECT_EQ(pixel(f, runner, 24), shown(kYellow)) << "runner";
        EXPECT_EQ(pixel(f, runner + 8, 32), shown(kBlue)) << "runner";

        // The Gouraud-shaded polygon, on a row the bouncer does not reach; the line.
        for (std::uint32_t x = 16; x <= 303; ++x) {
            ASSERT_EQ(pixel(f, x, 200), shown(polygon(x))) << "polygon at x " << x;
        }
        const std::uint32_t bouncer = bouncerX(n);
        const std::uint32_t lineX = bouncer > 160 ? 40 : 280;
        EXPECT_EQ(pixel(f, lineX, 180), shown(kGreen)) << "line";
        // The bouncer, meshed: over the floor its own colour on every other pixel; over the
        // polygon half-transparent there.
        for (const std::uint32_t x : {bouncer + 8, bouncer + 9}) {
            SCOPED_TRACE(testing::Message() << "bouncer at x " << x);
            const bool drawn = ((x ^ 178) & 1) != 0;
            EXPECT_EQ(pixel(f, x, 178) == shown(kMagenta), drawn);
            EXPECT_EQ(pixel(f, x, 186),
                      shown(drawn ? halfTransparent(kMagenta, polygon(x)) : polygon(x)));
        }

        // The pulser, a scaled sprite about (64, 112) of 16 + 2 (n mod 16) pixels, both edges
        // included.
        const std::uint32_t size = 16 + 2 * (n % 16);
        const std::uint32_t left = 64 - size / 2, right = left + size;
        EXPECT_EQ(pixel(f, left, 112), shown(kWhite)) << "pulser size " << size;
        EXPECT_EQ(pixel(f, right, 112), shown(kWhite)) << "pulser size " << size;
        EXPECT_EQ(pixel(f, 64, 112), shown(kOrange)) << "pulser size " << size;
        for (const std::uint32_t outside : {left - 1, right + 1}) {
            EXPECT_NE(pixel(f, outside, 112), shown(kWhite)) << "pulser size " << size;
        }

        // The compass, a distorted sprite about (256, 112): a square at heading 0, a diamond at
        // an eighth of a turn.
        EXPECT_EQ(pixel(f, 256, 112), shown(kWhite)) << "compass arrow";
        const bool turned = placed.heading == kHeadingRightDown;
        EXPECT_EQ(pixel(f, 245, 101) == shown(kTeal), !turned) << "compass corner";
        EXPECT_EQ(pixel(f, 256, 98) == shown(kTeal), turned) << "compass corner";
    });
}

// The runner, clipped to x 64 to 255: while it straddles x 64 its left part does not show.
TEST_F(DemoBoard, RunnerIsClippedToTheUserClippingRectangle) {
    std::size_t checked = 0;
    const auto& frames = run().frames;
    for (std::size_t i = 4; i < frames.size(); ++i) {
        const std::uint32_t runner = 32 + (frames[i - 1].frameCount & 0xFF);
        if (runner >= 64 || runner + 15 < 64) {
            continue;
        }
        const DemoFrame& f = frames[i];
        SCOPED_TRACE(testing::Message() << "runner at " << runner);
        for (std::uint32_t x = runner; x < runner + 16; ++x) {
            const std::uint16_t colour = x < 64 ? kSky : x == runner + 15 ? kYellow : kBlue;
            ASSERT_EQ(pixel(f, x, 32), faded(colour, f.frameCount)) << "x " << x;
        }
        ++checked;
    }
    EXPECT_GT(checked, 8u);
}

TEST_F(DemoBoard, PlayerAndHeadingFollowTheContactsAndTheZeroVectorIsDoneNatively) {
    const DemoRun& r = run();
    ASSERT_GT(r.firstMovingFrame, 0u);
    ASSERT_LT(r.firstMovingFrame, r.frames.size());
    for (std::size_t i = 0; i < r.firstMovingFrame; ++i) {
        const DemoFrame& f = r.frames[i];
        ASSERT_EQ(f.playerX, kPlayerStartX) << "frame " << i;
        ASSERT_EQ(f.playerY, kPlayerStartY) << "frame " << i;
        ASSERT_EQ(f.heading, 0u) << "frame " << i;
        // Every pass so far asked for the angle of the zero vector, and the session gave it.
        ASSERT_EQ(f.angleFixes, f.passDone) << "frame " << i;
    }
    const DemoFrame& last = r.frames.back();
    const std::uint32_t movingFrames =
        last.frameCount - r.frames[r.firstMovingFrame - 1].frameCount;
    // One pixel a frame right and down, from the first V-blank-OUT that reads the contacts.
    EXPECT_EQ(last.playerX - kPlayerStartX, last.playerY - kPlayerStartY);
    EXPECT_LE(last.playerX - kPlayerStartX, movingFrames);
    EXPECT_GE(last.playerX - kPlayerStartX + 2, movingFrames);
    // From then on the translated routine works out the angle.
    EXPECT_EQ(last.heading, kHeadingRightDown);
    for (std::size_t i = r.firstMovingFrame; i < r.frames.size(); ++i) {
        if (r.frames[i].heading == kHeadingRightDown) {
            ASSERT_EQ(r.frames[i].angleFixes, r.frames[i - 1].angleFixes) << "frame " << i;
        }
    }
    EXPECT_LT(last.angleFixes, last.passDone);
}

TEST_F(DemoBoard, TuneStepsComeEverySixTimerTicks) {
    const double frames = static_cast<double>(audio().size() / 2);
    EXPECT_NEAR(frames, static_cast<double>(run().guestNs) * kSampleRate / kNsPerSecond, 1100.0);
    const std::vector<std::size_t> s = starts();
    ASSERT_GE(s.size(), 10u) << "a bar of eight steps and more in 1.5 s";
    for (std::size_t i = 1; i < s.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(s[i] - s[i - 1]), kStepSamples, 8.0) << "step " << i;
    }
}

// The lead (16-bit saw) on the left, the bass (8-bit square) on the right; two pitches at once.
// The bass's square has odd harmonics near some lead notes, so the lead stands out less on the
// right than the bass on the left.
TEST_F(DemoBoard, TuneNotesSoundAtTheirPitchesLeadLeftBassRight) {
    const std::vector<std::size_t> s = starts();
    ASSERT_GE(s.size(), std::size(kTune));
    for (std::size_t i = 0; i < std::size(kTune); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const Step& step = kTune[i];
        const std::size_t lead = s[i] + 200, bass = s[i] + 200;
        EXPECT_NEAR(peak(audio(), kLeft, lead, 2048, step.lead), step.lead, step.lead * 5e-4);
        EXPECT_NEAR(peak(audio(), kRight, bass, 4096, step.bass), step.bass, step.bass * 5e-4);
        EXPECT_GT(magnitude(audio(), kLeft, lead, 2048, step.lead),
                  2 * magnitude(audio(), kRight, lead, 2048, step.lead));
        EXPECT_GT(magnitude(audio(), kRight, bass, 4096, step.bass),
                  20 * magnitude(audio(), kLeft, bass, 4096, step.bass));
    }
}

TEST_F(DemoBoard, TuneBellRingsInTheCentreOnTheFirstStepOfEachBar) {
    const std::vector<std::size_t> s = starts();
    ASSERT_GE(s.size(), std::size(kTune) + 1);
    for (const std::size_t bar : {s[0], s[std::size(kTune)]}) {
        const double left = magnitude(audio(), kLeft, bar, 2048, kBell);
        const double right = magnitude(audio(), kRight, bar, 2048, kBell);
        EXPECT_NEAR(left / right, 1.0, 0.2);
        EXPECT_GT(left, 10 * magnitude(audio(), kLeft, s[2], 2048, kBell)) << "not on step 2";
    }
}

// The lead's envelope, on a step without the bell: it rises over 29 ms, decays by 12 dB to its
// level, and after its release half-way through the step it is silent.
TEST_F(DemoBoard, TuneLeadRisesDecaysAndIsReleased) {
    const std::vector<std::size_t> s = starts();
    ASSERT_GE(s.size(), 2u);
    const std::size_t start = s[1];
    const double attack = rms(audio(), kLeft, start, start + 220);
    const double full = rms(audio(), kLeft, start + 1100, start + 1300);
    const double held = rms(audio(), kLeft, start + 2400, start + 2900);
    const double released = rms(audio(), kLeft, start + 4800, start + 5800);
    EXPECT_LT(attack, 0.7 * full);
    EXPECT_LT(held, 0.4 * full);
    EXPECT_GT(held, 0.15 * full);
    EXPECT_EQ(released, 0.0);
}

} // namespace
} // namespace velmora

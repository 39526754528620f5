/*
 * Plays prepared sample data through a sound voice and compares the frames that come out with
 * worked values. Most tests fill the RAM of a ScspRig, start voice 0 with an address, loop bounds
 * and a pitch, and render some frames. The samples are chosen so that an output value tells which
 * position it came from. The interpolation sum and the pitch step are also checked directly
 * through scsp::voiceSample and scsp::pitchStep.
 */
#include "sound/scsp_pitch.hpp"
#include "sound/scsp_samples.hpp"
#include "tests/sound/scsp_rig.hpp"

#include <array>
#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Sample i of the ramp holds 1000 + 8i, so every output value names the position it came from.
constexpr std::int16_t rampValue(int index) {
    // The base of 1000 keeps ramp values away from 0, which stands for silence in the loop tests,
    // and the step of 8 keeps halfway values exact, such as 1004 between 1000 and 1008.
    return static_cast<std::int16_t>(1000 + 8 * index);
}

void putRamp16(ScspRig& rig, std::uint32_t sa, int count) {
    for (int i = 0; i < count; ++i) {
        rig.put16(sa + 2 * static_cast<std::uint32_t>(i), rampValue(i));
    }
}

// 8-bit sample i holds i, heard as i x 256.
void putRamp8(ScspRig& rig, std::uint32_t sa, int count) {
    for (int i = 0; i < count; ++i) {
        rig.ram[(sa + static_cast<std::uint32_t>(i)) & 0xFFFFF] = static_cast<std::uint8_t>(i);
    }
}

struct LoopCase {
    const char* name;
    unsigned mode;
    std::uint16_t lsa;
    std::uint16_t lea;
    bool pcm8;
    std::vector<int> indices; // sample index heard in each frame; -1 is silence
};

// With an end of 6 a non-looping voice sounds samples 0 to 4, because at sample 5 the next one is
// already 6. Forward repeats 3, 4, 5, while Alternating turns at both ends without sounding them
// twice, giving 5, 4, 3, 4 and again 5.
const LoopCase kLoops[] = {
    {"NoLoopEndsWhenTheNextSampleReachesTheEnd", 0, 0, 6, false, {0, 1, 2, 3, 4, -1, -1}},
    {"NoLoopEndIsTheLargerBound", 0, 6, 0, false, {0, 1, 2, 3, 4, -1, -1}},
    {"Forward", 1, 3, 6, false, {0, 1, 2, 3, 4, 5, 3, 4, 5, 3, 4}},
    {"Forward8Bit", 1, 3, 6, true, {0, 1, 2, 3, 4, 5, 3, 4, 5, 3, 4}},
    // The partner position crosses the loop start first and turns the voice around.
    {"Reverse", 2, 3, 6, false, {0, 1, 2, 4, 3, 5, 4, 3, 5, 4, 3}},
    {"Reverse8Bit", 2, 3, 6, true, {0, 1, 2, 4, 3, 5, 4, 3, 5, 4, 3}},
    {"Alternating", 3, 3, 6, false, {0, 1, 2, 3, 4, 5, 4, 3, 4, 5, 4, 3, 4}},
    {"Alternating8Bit", 3, 3, 6, true, {0, 1, 2, 3, 4, 5, 4, 3, 4, 5, 4, 3, 4}},
};

class ScspLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(ScspLoop, RampRevealsThePositionOfEveryFrame) {
    const LoopCase& c = GetParam();
    ScspRig rig;
    constexpr std::uint32_t kSa = 0x2000;
    if (c.pcm8) {
        putRamp8(rig, kSa, 16);
    } else {
        putRamp16(rig, kSa, 16);
    }
    rig.start(0, kSa, c.lsa, c.lea,
              static_cast<std::uint16_t>(loopBits(c.mode) | (c.pcm8 ? kPcm8 : 0)));
    const std::vector<std::int16_t> samples = rig.render(c.indices.size());
    std::vector<int> heard;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        EXPECT_EQ(samples[i], samples[i + 1]) << "no pan: both sides alike";
        const int v = samples[i];
        // Undoes the ramp to get the index back: 1024 gives (1024 - 1000) / 8 = 3, and in 8-bit
        // mode 768 gives 768 / 256 = 3.
        heard.push_back(v == 0 ? -1 : c.pcm8 ? v / 256 : (v - 1000) / 8);
    }
    if (c.pcm8) {
        // 8-bit sample 0 is silent by itself.
        heard[0] = 0;
    }
    EXPECT_EQ(heard, c.indices);
}

INSTANTIATE_TEST_SUITE_P(LoopModes, ScspLoop, testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScspVoice, NonLoopingVoiceStopsAndClearsItsKey) {
    ScspRig rig;
    putRamp16(rig, 0, 100);
    rig.start(0, 0, 0, 100, loopBits(0));
    const std::vector<std::int16_t> left = leftOf(rig.render(101));
    // At sample 99 the next one is the end, 100, so frame 99 is already silent and sample 98 is
    // the last heard. The frame counter still reaches 101, as it runs on after the voice has
    // stopped.
    EXPECT_EQ(left[98], rampValue(98));
    EXPECT_EQ(left[99], 0);
    EXPECT_FALSE(rig.chip.voices[0].active);
    EXPECT_EQ(rig.slotWord(0, 0) & scsp::kKeyOn, 0);
    EXPECT_EQ(rig.chip.renderedFrames, 101u);
}

TEST(ScspVoice, InterpolationPartnerFollowsTheLoop) {
    ScspRig rig;
    putRamp16(rig, 0, 8);
    rig.start(0, 0, 2, 4, loopBits(1), pitchWord(-1, 0)); // half a sample per frame
    // Positions run 0, 0.5, 1 and so on to 3.5, then back to 2. At 3.5 the value is halfway
    // between 1024 and 1016, the samples 3 and 2, which gives 1020; a partner read from sample 4
    // would give 1028.
    const std::vector<std::int16_t> expected = {1000, 1004, 1008, 1012, 1016, 1020,
                                                1024, 1020, 1016, 1020, 1024, 1020};
    EXPECT_EQ(leftOf(rig.render(expected.size())), expected)
        << "at 3.5 the partner of sample 3 is the loop start's sample 2";
}

TEST(ScspVoice, InterpolationRoundsTowardMinusInfinity) {
    ScspRig rig;
    rig.put16(0, -1);
    rig.put16(2, 0);
    rig.start(0, 0, 0, 0x100, loopBits(0), pitchWord(-1, 0));
    // Halfway between -1 and 0 the sum is -2048, and shifting it right by 12 gives -1, where a
    // division would give 0.
    EXPECT_EQ(leftOf(rig.render(3)), (std::vector<std::int16_t>{-1, -1, 0}));
}

TEST(ScspVoice, InterpolationIsTheWeightedSumShiftedDown) {
    std::vector<std::uint8_t> ram(0x100000);
    const scsp::VoiceSetup setup = scsp::decodeVoice(std::array<std::uint16_t, 16>{}.data());
    const std::int32_t values[] = {-32768, -12345, -1, 0, 1, 777, 32767};
    for (std::int32_t s0 : values) {
        for (std::int32_t s1 : values) {
            ram[0] = static_cast<std::uint8_t>(s0 >> 8);
            ram[1] = static_cast<std::uint8_t>(s0);
            ram[2] = static_cast<std::uint8_t>(s1 >> 8);
            ram[3] = static_cast<std::uint8_t>(s1);
            for (std::int32_t f : {0, 1, 2047, 2048, 4095}) {
                NativeScsp::Voice voice;
                // Positions count in 1/4096 of a sample: f is the fraction within sample 0, and
                // 4096 is the start of sample 1. The partner position has to be set by hand, since
                // no renderer moves the voice here.
                voice.position = f;
                voice.nextPosition = 4096;
                EXPECT_EQ(scsp::voiceSample(ram.data(), setup, voice),
                          ((4096 - f) * s0 + f * s1) >> 12)
                    << s0 << " " << s1 << " " << f;
            }
        }
    }
}

TEST(ScspVoice, FetchesWrapAtTheEndOfSoundRam) {
    struct Case {
        std::uint32_t sa;
        bool pcm8;
        std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;
        std::vector<std::int16_t> heard;
    };
    const Case cases[] = {
        {0xFFFFC,
         false,
         {{0xFFFFC, 0x01},
          {0xFFFFD, 0x02},
          {0xFFFFE, 0x03},
          {0xFFFFF, 0x04},
          {0x00000, 0x05},
          {0x00001, 0x06}},
         {0x0102, 0x0304, 0x0506}},
        // An odd start takes the second byte from the other end of the RAM.
        {0xFFFFF,
         false,
         {{0xFFFFF, 0x11}, {0x00000, 0x22}, {0x00001, 0x33}, {0x00002, 0x44}},
         {0x1122, 0x3344}},
        {0xFFFFE, true, {{0xFFFFE, 0x01}, {0xFFFFF, 0x02}, {0x00000, 0x03}}, {0x100, 0x200, 0x300}},
    };
    for (const Case& c : cases) {
        ScspRig rig;
        for (const auto& [address, byte] : c.bytes) {
            rig.ram[address] = byte;
        }
        rig.start(0, c.sa, 0, 0x100, static_cast<std::uint16_t>(c.pcm8 ? kPcm8 : 0));
        EXPECT_EQ(leftOf(rig.render(c.heard.size())), c.heard) << std::hex << c.sa;
    }
}

TEST(ScspVoice, SampleBitInversion) {
    struct Case {
        std::int16_t stored;
        unsigned sbctl;
        std::int16_t heard;
    };
    // Bit 0 of SBCTL inverts the lower 15 bits and bit 1 inverts the sign bit. For 0x1234 that
    // gives 0x6DCB with 1, and 0x9234, which is -28108, with 2.
    const Case cases[] = {
        {-32768, 1, -1},     {-32768, 2, 0},      {-32768, 3, 32767},
        {0x1234, 0, 0x1234}, {0x1234, 1, 0x6DCB}, {0x1234, 2, -28108},
    };
    for (const Case& c : cases) {
        ScspRig rig;
        rig.put16(0, c.stored);
        rig.start(0, 0, 0, 1, static_cast<std::uint16_t>(loopBits(1) | c.sbctl << 9));
        EXPECT_EQ(leftOf(rig.render(1)), std::vector<std::int16_t>{c.heard})
            << c.stored << " SBCTL " << c.sbctl;
    }
}

TEST(ScspPitch, StepPerFrame) {
    struct Case {
        int octave;
        unsigned fns;
        std::int64_t step;
    };
    // The step is (1024 + FNS) x 4, shifted by the octave, with 4096 for one sample per frame.
    // Octave 1 with 0x200 gives 1536 x 4 x 2 = 12288, and octave -7 with 0x3FF gives 8188 >> 7 =
    // 63, the rest being dropped.
    const Case cases[] = {{0, 0, 4096},      {-8, 0, 16},       {7, 0x3FF, 1'048'064},
                          {-1, 0, 2048},     {1, 0x200, 12288}, {-2, 0x100, 1280},
                          {5, 0, 4096 << 5}, {-7, 0x3FF, 63}};
    for (const Case& c : cases) {
        std::array<std::uint16_t, 16> w{};
        w[8] = pitchWord(c.octave, c.fns);
        EXPECT_EQ(scsp::pitchStep(w.data()), c.step) << c.octave << " " << c.fns;
    }
}

// A looped 100-sample square wave, measured from its rising zero crossings over two seconds.
TEST(ScspPitch, SquareWaveSoundsAtThePitchOfItsStep) {
    struct Case {
        int octave;
        unsigned fns;
        double hertz; // 441 x 2^OCT x (1 + FNS / 1024), truncated as the step is
    };
    const Case cases[] = {
        {0, 0, 441.0}, {1, 0, 882.0}, {-1, 0, 220.5}, {0, 0x200, 661.5}, {-2, 0x100, 137.8125}};
    for (const Case& c : cases) {
        ScspRig rig;
        for (int i = 0; i < 100; ++i) {
            rig.put16(0x1000 + 2 * static_cast<std::uint32_t>(i), i < 50 ? 10000 : -10000);
        }
        rig.start(0, 0x1000, 0, 100, loopBits(1), pitchWord(c.octave, c.fns));
        const std::vector<std::int16_t> left = leftOf(rig.render(2 * 44100));
        std::vector<std::size_t> rising;
        for (std::size_t i = 1; i < left.size(); ++i) {
            if (left[i - 1] < 0 && left[i] >= 0) {
                rising.push_back(i);
            }
        }
        ASSERT_GE(rising.size(), 2u);
        // Measuring from the first crossing to the last leaves out the partial periods at both
        // ends, and n crossings enclose n - 1 periods. At 441 Hz, 881 crossings span 88000 frames,
        // and 880 periods in that time make 441 per second.
        const double seconds = static_cast<double>(rising.back() - rising.front()) / 44100.0;
        EXPECT_NEAR(static_cast<double>(rising.size() - 1) / seconds, c.hertz, 0.5)
            << c.octave << " " << c.fns;
    }
}

} // namespace
} // namespace velmora::test

#include "tests/sound/scsp_rig.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>

namespace velmora::test {
namespace {

// The monitor word's phase field for slot 0.
unsigned phaseOf(const ScspRig& rig) {
    return rig.chip.read(0x408) >> 5 & 3u;
}

struct PhaseCase {
    const char* name;
    std::uint16_t word4; // D2R, D1R, EGHOLD, AR
    std::uint16_t word5; // LPSLNK, KRS, DL, RR
    std::uint16_t pitch;
    std::vector<std::pair<std::uint64_t, unsigned>> phases; // after this many frames, phase
};

// KRS 15 throughout, except where key scaling is the point. Level steps per frame are
// 1,023,000 / (ms x 44,100).
const PhaseCase kPhases[] = {
    // AR 20: rate 40, 12 ms: 1.9331 per frame from 383 reaches 1023 on frame 332; DL 0 then
    // leaves decay 1 on the next frame.
    {"AttackEndsAtFullLevel", 0x0014, 0x3C00, pitchWord(0, 0), {{331, 0}, {332, 1}, {333, 2}}},
    // AR 31: rate 62, full at once. D1R 24: rate 48, 43 ms: 0.53947 per frame; DL 28 ends
    // decay 1 below level 128: 1,023 - 1,660 x 0.53947 = 127.48.
    {"Decay1EndsAtTheDecayLevel", 0x061F, 0x3F80, pitchWord(0, 0), {{1, 1}, {1660, 1}, {1661, 2}}},
    // AR 0 without key scaling never rises.
    {"AttackRateZeroHolds", 0x0000, 0x3C00, pitchWord(0, 0), {{20000, 0}}},
    // AR 31 and LPSLNK: the attack ends at the loop start (sample 10), not at full level. DL 31
    // keeps decay 1 until level 32.
    {"LoopStartLinkEndsTheAttack", 0x001F, 0x7FE0, pitchWord(0, 0), {{9, 0}, {10, 1}}},
    // D1R 31 and DL 27 (below level 160). KRS 7 at OCT 7 adds 21 to the rate: 83, capped at 63,
    // 3.1 ms: 7.48299 per frame, 116 frames, where rate 62 alone would take 134.
    {"KeyScalingSpeedsUpTheEnvelope",
     0x07DF,
     0x1C00 | 27 << 5,
     pitchWord(7, 0),
     {{1, 1}, {116, 1}, {117, 2}}},
};

class ScspEnvelopePhase : public testing::TestWithParam<PhaseCase> {};

TEST_P(ScspEnvelopePhase, MonitorWordChangesPhaseAtThePredictedFrame) {
    const PhaseCase& c = GetParam();
    ScspRig rig;
    rig.start(0, 0, 10, 0x7FFF, loopBits(1), c.pitch, 0, kFullSend, c.word4, c.word5);
    std::uint64_t rendered = 0;
    for (const auto& [frames, phase] : c.phases) {
        rig.render(frames - rendered);
        rendered = frames;
        EXPECT_EQ(phaseOf(rig), phase) << "after " << frames << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(Envelope, ScspEnvelopePhase, testing::ValuesIn(kPhases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScspEnvelope, MonitorAttenuationFollowsTheLevel) {
    ScspRig rig;
    rig.start(0, 0, 0, 0x7FFF, loopBits(1), pitchWord(0, 0), 0, kFullSend, 0x0014, 0x3C00);
    EXPECT_EQ(rig.chip.read(0x408) & 0x1F, 31 - (383 >> 5));
    rig.render(100); // 383 + 100 x 1.9331 = 576.3
    EXPECT_EQ(rig.chip.read(0x408) & 0x1F, 31 - (576 >> 5));
    rig.render(300);
    EXPECT_EQ(rig.chip.read(0x408) & 0x1F, 0);
}

TEST(ScspEnvelope, DecayTwoRateZeroHoldsWhateverTheKeyScaling) {
    ScspRig rig;
    // KRS 7 at OCT 7 would move any non-zero rate at once; D2R 0 still holds.
    rig.start(0, 0, 0, 0x7FFF, loopBits(1), pitchWord(7, 0), 0, kFullSend, 0x07DF, 0x1C00);
    rig.render(2);
    ASSERT_EQ(phaseOf(rig), 2u);
    const double held = rig.chip.voices[0].level;
    rig.render(10000);
    EXPECT_EQ(rig.chip.voices[0].level, held);
}

TEST(ScspEnvelope, ReleaseToZeroEndsTheVoice) {
    ScspRig rig;
    // AR 31, D1R 0, D2R 0, DL 0, RR 31 (rate 62, 3.6 ms: 6.4437 per frame, 159 frames from 1023).
    rig.start(0, 0, 0, 0x7FFF, loopBits(1), pitchWord(0, 0), 0, kFullSend, 0x001F, 0x3C1F);
    rig.render(2);
    EXPECT_EQ(rig.chip.voices[0].level, 1023.0);
    rig.slot(0, 0, static_cast<std::uint16_t>(kKeyOffExecute | loopBits(1)));
    EXPECT_EQ(phaseOf(rig), 3u);
    rig.render(158);
    EXPECT_TRUE(rig.chip.voices[0].active);
    rig.render(1);
    EXPECT_FALSE(rig.chip.voices[0].active);
    EXPECT_EQ(rig.chip.voices[0].level, 0.0);
    EXPECT_EQ(rig.slotWord(0, 0) & scsp::kKeyOn, 0);
}

TEST(ScspEnvelope, KeyOnRestartsOnlyAVoiceInRelease) {
    ScspRig rig;
    rig.start(0, 0, 0, 0x7FFF, loopBits(1), pitchWord(0, 0), 0, kFullSend, 0x0014, 0x3C00);
    rig.render(50);
    const double level = rig.chip.voices[0].level;
    rig.slot(0, 0, static_cast<std::uint16_t>(kKeyOnExecute | loopBits(1)));
    EXPECT_EQ(rig.chip.voices[0].level, level) << "a voice in attack is not restarted";
    EXPECT_EQ(rig.chip.voices[0].position, 50 * 4096);
    // A key execute of another slot that finds slot 0's KYONB clear releases it.
    rig.slot(0, 0, loopBits(1));
    rig.slot(5, 0, kKeyOffExecute);
    EXPECT_EQ(rig.chip.voices[0].phase, 3u);
    EXPECT_TRUE(rig.chip.voices[0].active) << "it sounds on through its release";
    rig.slot(0, 0, static_cast<std::uint16_t>(kKeyOnExecute | loopBits(1)));
    EXPECT_EQ(rig.chip.voices[0].phase, 0u);
    EXPECT_EQ(rig.chip.voices[0].level, 383.0);
    EXPECT_EQ(rig.chip.voices[0].position, 0);
}

struct LevelCase {
    const char* name;
    std::int16_t sample;
    std::uint16_t word4;
    std::uint16_t word6; // SDIR, TL
    unsigned disdl;
    unsigned dipan;
    std::uint16_t mvol;
    std::int16_t left;
    std::int16_t right;
};

// A constant sample through an attack held at gain 1.0 (EGHOLD, AR 0), unless word 4 says else.
const LevelCase kLevels[] = {
    {"Unattenuated", 20000, kHoldAttack, 0x00, 7, 0x00, 15, 20000, 20000},
    {"TotalLevel6dB", 20000, kHoldAttack, 0x10, 7, 0x00, 15, 10023, 10023},       // x 0.501187
    {"TotalLevel1Point2dB", 20000, kHoldAttack, 0x03, 7, 0x00, 15, 17419, 17419}, // x 0.870964
    {"TotalLevel48dB", 20000, kHoldAttack, 0x80, 7, 0x00, 15, 79, 79},            // x 0.003981
    {"TotalLevelAllBits", 20000, kHoldAttack, 0xFF, 7, 0x00, 15, 0, 0},
    {"NegativeTruncatesTowardZero", -20000, kHoldAttack, 0x10, 7, 0x00, 15, -10023, -10023},
    {"DirectLevel6", 20000, kHoldAttack, 0x00, 6, 0x00, 15, 10023, 10023},
    {"DirectLevel1", 20000, kHoldAttack, 0x00, 1, 0x00, 15, 316, 316}, // x 0.0158489
    {"DirectLevel0Mutes", 20000, kHoldAttack, 0x00, 0, 0x00, 15, 0, 0},
    {"TotalAndDirectLevel", 20000, kHoldAttack, 0x10, 6, 0x00, 15, 5023, 5023},
    {"PanSilencesLeft", 20000, kHoldAttack, 0x00, 7, 0x0F, 15, 0, 20000},
    {"PanSilencesRight", 20000, kHoldAttack, 0x00, 7, 0x1F, 15, 20000, 0},
    {"PanLeft6dB", 20000, kHoldAttack, 0x00, 7, 0x02, 15, 10023, 20000},
    {"PanRight3dB", 20000, kHoldAttack, 0x00, 7, 0x11, 15, 20000, 14158}, // x 0.707946
    {"MasterVolume5", 20000, kHoldAttack, 0x00, 7, 0x00, 5, 6666, 6666},
    {"MasterVolume0", 20000, kHoldAttack, 0x00, 7, 0x00, 0, 0, 0},
    {"DirectSendIgnoresTotalLevel", 20000, kHoldAttack, 0x180, 7, 0x00, 15, 20000, 20000},
    {"AttackGainIsLinear", 20000, 0x0000, 0x00, 7, 0x00, 15, 7480, 7480}, // x 383 / 1024
};

class ScspLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(ScspLevels, AttenuationsOfOneVoice) {
    const LevelCase& c = GetParam();
    ScspRig rig;
    rig.put16(0, c.sample);
    rig.set(0x400, c.mvol);
    rig.start(0, 0, 0, 1, loopBits(1), pitchWord(0, 0), c.word6,
              static_cast<std::uint16_t>(c.disdl << 13 | c.dipan << 8), c.word4, kNoKeyScale);
    const std::vector<std::int16_t> samples = rig.render(3);
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        EXPECT_EQ(samples[i], c.left);
        EXPECT_EQ(samples[i + 1], c.right);
    }
    EXPECT_EQ(rig.chip.renderedFrames, 3u);
    EXPECT_EQ(rig.chip.nonzeroFrames, c.left != 0 || c.right != 0 ? 3u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Mixing, ScspLevels, testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScspEnvelope, DecibelCurveBelowFullLevel) {
    // 3/32 dB per level step: 64 steps are 6 dB, 320 steps 30 dB.
    const std::pair<double, std::int16_t> cases[] = {
        {1023.0, 20000}, {959.0, 10023}, {703.0, 632}, {0.0, 0}};
    for (const auto& [level, heard] : cases) {
        ScspRig rig;
        rig.put16(0, 20000);
        rig.start(0, 0, 0, 1, loopBits(1), pitchWord(0, 0), 0, kFullSend, 0x0000, kNoKeyScale);
        rig.chip.voices[0].phase = 2; // decay 2 with D2R 0 holds the level
        rig.chip.voices[0].level = level;
        EXPECT_EQ(leftOf(rig.render(1)), std::vector<std::int16_t>{heard}) << level;
    }
}

TEST(ScspEnvelope, VoicesSharingALevelShareItsGainAndNoOther) {
    // Equal levels apart and together, a different one between them: each voice is heard at the
    // gain of its own level, as the curve gives it.
    const double levels[] = {959.0, 703.0, 959.0, 959.0, 1022.5, 703.0};
    ScspRig rig;
    rig.put16(0, 5000);
    double expected = 0.0;
    for (std::uint32_t s = 0; s < std::size(levels); ++s) {
        rig.start(s, 0, 0, 1, loopBits(1), pitchWord(0, 0), 0, kFullSend, 0x0000, kNoKeyScale);
        rig.chip.voices[s].phase = 2; // decay 2 with D2R 0 holds the level
        rig.chip.voices[s].level = levels[s];
        expected += static_cast<std::int32_t>(
            5000 * std::pow(10.0, (levels[s] - 1023.0) * 3.0 / 32.0 / 20.0));
    }
    const auto heard = static_cast<std::int16_t>(expected);
    EXPECT_EQ(rig.render(2), (std::vector<std::int16_t>{heard, heard, heard, heard}));
}

TEST(ScspMixing, FrameIsClampedToSixteenBits) {
    for (const std::int16_t sample : {std::int16_t{30000}, std::int16_t{-30000}}) {
        ScspRig rig;
        rig.put16(0, sample);
        rig.start(0, 0, 0, 1, loopBits(1));
        rig.start(1, 0, 0, 1, loopBits(1));
        const std::int16_t clamped = sample > 0 ? 32767 : -32768;
        EXPECT_EQ(rig.render(1), (std::vector<std::int16_t>{clamped, clamped}));
    }
}

} // namespace
} // namespace velmora::test

#pragma once

#include "sound/native_scsp.hpp"
#include "sound/sample_clock.hpp"
#include "sound/scsp_slot.hpp"
#include "sound/scsp_voice_setup.hpp"

#include <algorithm>
#include <array>
#include <cmath>

// The attack / decay 1 / decay 2 / release envelope of a voice, stepped once per output frame.
namespace velmora::scsp {

inline constexpr double kFullLevel = 1023.0;

// Milliseconds for the level to rise from 0 to 1023, by rate (0, 1, 62 and 63 never looked up).
inline constexpr std::array<double, 64> kAttackMs = {
    100000, 100000, 8100, 6900, 6000, 4800, 4000, 3400, 3000, 2400, 2000, 1700, 1500,
    1200,   1000,   860,  760,  600,  500,  430,  380,  300,  250,  220,  190,  150,
    130,    110,    95,   76,   63,   55,   47,   38,   31,   27,   24,   19,   15,
    13,     12,     9.4,  7.9,  6.8,  6.0,  4.7,  3.8,  3.4,  3.0,  2.4,  2.0,  1.8,
    1.6,    1.3,    1.1,  0.93, 0.85, 0.65, 0.53, 0.44, 0.40, 0.35, 0.0,  0.0};

// Milliseconds for the level to fall from 1023 to 0, by rate (0 and 1 never looked up).
inline constexpr std::array<double, 64> kDecayMs = {
    100000, 100000, 118200, 101300, 88600, 70900, 59100, 50700, 44300, 35500, 29600, 25300, 22200,
    17700,  14800,  12700,  11100,  8900,  7400,  6300,  5500,  4400,  3700,  3200,  2800,  2200,
    1800,   1600,   1400,   1100,   920,   790,   690,   550,   460,   390,   340,   270,   230,
    200,    170,    140,    110,    98,    85,    68,    57,    49,    43,    34,    28,    25,
    22,     18,     14,     12,     11,    8.5,   7.1,   6.1,   5.4,   4.3,   3.6,   3.1};

// Level change per output frame, by rate: 1,023,000 / (milliseconds x 44,100).
inline constexpr auto kAttackStep = [] {
    std::array<double, 64> step{};
    for (std::size_t rate = 2; rate <= 61; ++rate) {
        step[rate] = 1023000.0 / (kAttackMs[rate] * audioSampleRate);
    }
    return step;
}();
inline constexpr auto kDecayStep = [] {
    std::array<double, 64> step{};
    for (std::size_t rate = 2; rate < step.size(); ++rate) {
        step[rate] = 1023000.0 / (kDecayMs[rate] * audioSampleRate);
    }
    return step;
}();

// Rates below 2 do not move the level; attack rates above 61 reach full level at once.
inline double attackIncrement(int rate) {
    return rate < 2 ? 0.0 : rate > 61 ? 1024.0 : kAttackStep[static_cast<std::size_t>(rate)];
}
inline double decayDecrement(int rate) {
    return rate < 2 ? 0.0 : kDecayStep[static_cast<std::size_t>(std::min(rate, 63))];
}

// Key scaling: higher notes move their envelope faster.
inline int keyRate(const std::uint16_t* w) {
    const unsigned krs = keyRateScale(w);
    if (krs == kNoKeyScaling) {
        return 0;
    }
    return 2 * static_cast<int>(krs) + octave(w) + static_cast<int>((frequencyNumber(w) >> 9) & 1u);
}

// The last decibel gain evaluated in a frame. Voices keyed on together with the same envelope
// share their level bit for bit, so the gain of one serves them all.
struct CurvePoint {
    double level = -1.0;
    double gain = 0.0;
};

// 3/32 dB per level step below full level.
inline double decibelGain(NativeScsp::Voice& voice, CurvePoint& last) {
    if (voice.level != voice.curveLevel) {
        voice.curveLevel = voice.level;
        if (voice.level != last.level) {
            last.level = voice.level;
            last.gain = std::pow(10.0, (voice.level - 1023.0) * 3.0 / 32.0 / 20.0);
        }
        voice.curveGain = last.gain;
    }
    return voice.curveGain;
}

// Steps the envelope one frame and returns its gain; `last` carries the frame's latest decibel
// gain from voice to voice. The attack is linear in the level; the
// other phases follow the decibel curve. A release that reaches level 0 ends the voice.
inline double stepEnvelope(NativeScsp::Voice& voice, const VoiceSetup& setup, CurvePoint& last) {
    if (voice.phase == 0) {
        voice.level = std::min(voice.level + setup.attackIncrement, kFullLevel);
        if (!setup.loopStartLink && voice.level == kFullLevel) {
            voice.phase = 1;
        }
        return setup.envelopeHold ? 1.0 : voice.level / 1024.0;
    }
    if (voice.phase == 2 && setup.decay2Holds) {
        return decibelGain(voice, last);
    }
    voice.level = std::max(voice.level - setup.decrement[voice.phase - 1], 0.0);
    // The level is never negative, so the conversion is its integer part.
    if (voice.phase == 1 && (static_cast<int>(voice.level) >> 5) <= setup.decayThreshold) {
        voice.phase = 2;
    } else if (voice.phase == 3 && voice.level == 0.0) {
        voice.active = false;
    }
    return decibelGain(voice, last);
}

} // namespace velmora::scsp

#pragma once

#include "sound/scsp_voice_setup.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The gains between a voice's enveloped sample and the stereo frame: total level, direct send
// level, pan and the master volume.
namespace velmora::scsp {

// Attenuation in dB of TL bits 0 to 7.
inline constexpr std::array<double, 8> kTotalLevelDb = {0.4, 0.8, 1.5, 3, 6, 12, 24, 48};

// DISDL: 0 mutes, n >= 1 is -6 x (7 - n) dB.
inline constexpr std::array<double, 8> kDirectLevelGain = {0.0,
                                                           0.0158489319246,
                                                           0.0316227766017,
                                                           0.063095734448,
                                                           0.125892541179,
                                                           0.251188643151,
                                                           0.501187233627,
                                                           1.0};

// 10^(-t / 20) for each TL byte, t the sum of the weights of its set bits.
inline const std::array<double, 256> kTotalLevelGain = [] {
    std::array<double, 256> gain{};
    for (unsigned tl = 0; tl < gain.size(); ++tl) {
        double t = 0.0;
        for (unsigned bit = 0; bit < kTotalLevelDb.size(); ++bit) {
            if ((tl >> bit & 1u) != 0) {
                t += kTotalLevelDb[bit];
            }
        }
        gain[tl] = std::pow(10.0, -t / 20.0);
    }
    return gain;
}();

// Gain of the attenuated side, by DIPAN bits 3-0: 3 dB steps, 15 mutes it.
inline const std::array<double, 16> kPanGain = [] {
    std::array<double, 16> gain{};
    for (unsigned level = 0; level < 15; ++level) {
        gain[level] = std::pow(10.0, -3.0 * level / 20.0);
    }
    return gain;
}();

// What one voice adds to the two sides of a frame.
struct StereoSend {
    double left;
    double right;
};

// A voice's sample s at its send gain, one side attenuated by pan.
inline StereoSend pan(double s, const VoiceSetup& setup) {
    const double sent = s * setup.gain;
    return {sent * setup.leftPan, sent * setup.rightPan};
}

// One output sample: the accumulator at master volume, clamped and truncated toward zero.
inline std::int16_t outputSample(double accumulator, double masterVolume) {
    return static_cast<std::int16_t>(std::clamp(accumulator * masterVolume, -32768.0, 32767.0));
}

} // namespace velmora::scsp

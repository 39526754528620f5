/*
 * Turns a slot's raw register words into the numbers rendering works with, using the field readers
 * and gain tables of the neighbouring headers. It keeps no state, so the caller must decode again
 * after the words change.
 */
#include "sound/scsp_voice_setup.hpp"

#include "sound/scsp_envelope.hpp"
#include "sound/scsp_mixing.hpp"
#include "sound/scsp_pitch.hpp"
#include "sound/scsp_slot.hpp"

#include <algorithm>

namespace velmora::scsp {

VoiceSetup decodeVoice(const std::uint16_t* w) {
    VoiceSetup v;
    v.unsupported = sourceControl(w[0]) != 0 || modulated(w) || lfoUsed(w);
    v.start = startAddress(w);
    v.pcm8 = eightBit(w[0]);
    v.lowBitsMask = (w[0] & kInvertLowBits) != 0 ? 0x7FFF : 0;
    v.signBitMask = (w[0] & kInvertSignBit) != 0 ? 0x8000 : 0;
    v.step = pitchStep(w);
    v.loopMode = loopMode(w[0]);
    // Scaled by kOneSample into the same fixed-point unit as the step.
    v.loopStart = loopStart(w) * kOneSample;
    v.loopEnd = loopEnd(w) * kOneSample;
    v.sampleEnd = std::max(loopStart(w), loopEnd(w)) * kOneSample;
    v.loopStartLink = loopStartLink(w);
    v.direct = directOnly(w);
    v.envelopeHold = envelopeHold(w);
    const int kr = keyRate(w);
    // Each rate counts double on top of the key rate: key rate 3 and register rate 5 give index 3
    // + 2 * 5 = 13.
    v.attackIncrement = attackIncrement(kr + 2 * static_cast<int>(attackRate(w)));
    v.decrement[0] = decayDecrement(kr + 2 * static_cast<int>(decay1Rate(w)));
    v.decrement[1] = decayDecrement(kr + 2 * static_cast<int>(decay2Rate(w)));
    v.decrement[2] = decayDecrement(kr + 2 * static_cast<int>(releaseRate(w)));
    v.decay2Holds = decay2Rate(w) == 0;
    v.decayThreshold = 31 - static_cast<int>(decayLevel(w));
    const double direct = kDirectLevelGain[directLevel(w)];
    // Both cases apply the direct level; a direct voice skips only the total level.
    v.gain = v.direct ? direct : kTotalLevelGain[totalLevel(w)] * direct;
    // Multiplying by 1.0 is exact, so the side without attenuation keeps its value.
    const double pan = kPanGain[panLevel(w)];
    (panAttenuatesRight(w) ? v.rightPan : v.leftPan) = pan;
    return v;
}

} // namespace velmora::scsp

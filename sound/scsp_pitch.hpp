#pragma once

#include "sound/native_scsp.hpp"
#include "sound/scsp_slot.hpp"
#include "sound/scsp_voice_setup.hpp"

#include <cstdint>

// How a voice moves through its sample: the pitch step per output frame and the four loop modes.
namespace velmora::scsp {

inline constexpr std::int64_t kOneSample = 4096; // positions are 20.12 fixed point

// 4,096 x 2^OCT x (1 + FNS / 1,024), truncated: one sample per frame at OCT 0, FNS 0.
inline std::int64_t pitchStep(const std::uint16_t* w) {
    const int o = octave(w) + 8;
    const std::int64_t m = 0x400 | frequencyNumber(w);
    return o >= 6 ? m << (o - 6) : m >> (6 - o);
}

enum LoopMode : unsigned { kNoLoop = 0, kForwardLoop = 1, kReverseLoop = 2, kAlternatingLoop = 3 };

// Moves the voice one frame and applies its loop. A sample without a loop ends the voice when
// either interpolation position reaches the end; the caller still mixes this frame.
inline void advance(NativeScsp::Voice& voice, const VoiceSetup& setup) {
    std::int64_t& position = voice.position;
    std::int64_t& next = voice.nextPosition;
    position += voice.reverse ? -setup.step : setup.step;
    next = position + kOneSample;

    const std::int64_t s = setup.loopStart;
    const std::int64_t e = setup.loopEnd;
    if (!voice.reverse && position >= s && setup.loopStartLink && voice.phase == 0) {
        voice.phase = 1;
    }
    switch (setup.loopMode) {
    case kNoLoop:
        if (position >= setup.sampleEnd || next >= setup.sampleEnd) {
            voice.active = false;
        }
        break;
    case kForwardLoop:
        if (position >= e) {
            position -= e - s;
        }
        if (next >= e) {
            next -= e - s;
        }
        break;
    case kReverseLoop: // forward to the loop start, then backwards from the loop end, repeatedly
        if (!voice.reverse) {
            if (position >= s) {
                position = s + e - position;
                voice.reverse = true;
            } else if (next >= s) {
                next = s + e - next;
                voice.reverse = true;
            }
        } else {
            if (position < s) {
                position += e - s;
            }
            if (next < s) {
                next += e - s;
            }
        }
        break;
    case kAlternatingLoop:
        if (position >= e) {
            position = 2 * e - position;
            voice.reverse = true;
        } else if (voice.reverse && position < s) {
            position = 2 * s - position;
            voice.reverse = false;
        }
        if (next >= e) {
            next = 2 * e - next;
            voice.reverse = true;
        } else if (voice.reverse && next < s) {
            next = 2 * s - next;
            voice.reverse = false;
        }
        break;
    }
}

} // namespace velmora::scsp

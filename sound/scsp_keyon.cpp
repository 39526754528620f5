/*
 * Starts and releases voices when a slot's word 0 is written with the execute bit. One pass visits
 * the slots in order, and a start that the renderer could not play is refused by an exception.
 * Starting resets only playback state; pitch, loop and envelope settings are decoded from the
 * registers before rendering.
 */
#include "sound/native_scsp.hpp"
#include "sound/scsp_samples.hpp"
#include "sound/scsp_trace.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using namespace scsp;

constexpr const char* kNoSampleRam = "SCSP PCM has no attached sample RAM";
constexpr const char* kWaveformRefused = "SCSP internal waveform synthesis pending at slot ";
constexpr const char* kModulationRefused = "SCSP phase modulation pending at slot ";
constexpr const char* kLfoRefused = "SCSP LFO modulation pending at slot ";
constexpr const char* kInvertedLoop = "SCSP inverted loop interval";

} // namespace

// A key execute applies every slot's KYONB: clear keys the voice off, set starts a voice that is
// in release (a sounding voice is not restarted).
void NativeScsp::keyExecute(std::uint32_t slot, std::uint16_t word0) {
    for (std::uint32_t i = 0; i < kSlotCount; ++i) {
        // The caller stores word0 only after this pass, so the written slot's stored word is still
        // the old one.
        const std::uint16_t k = i == slot ? word0 : slotWords(i)[0];
        if ((k & kKeyOn) == 0) {
            // The voice stays active and fades until stepEnvelope brings its level to 0.
            voices[i].phase = 3;
        } else if (voices[i].phase == 3) {
            keyOn(i, k);
        }
    }
}

void NativeScsp::keyOn(std::uint32_t slot, std::uint16_t word0) {
    const std::uint16_t* w = slotWords(slot);
    // The checks come before any change to this voice, but lower slots may already be keyed when
    // one throws.
    if (sampleRam.size() != kSoundRamBytes) {
        throw std::runtime_error(kNoSampleRam);
    }
    if (sourceControl(word0) != 0) {
        throw std::runtime_error(kWaveformRefused + std::to_string(slot));
    }
    if (modulated(w)) {
        throw std::runtime_error(kModulationRefused + std::to_string(slot));
    }
    if (lfoUsed(w)) {
        throw std::runtime_error(kLfoRefused + std::to_string(slot));
    }
    if (loopMode(word0) != 0 && loopEnd(w) <= loopStart(w)) {
        throw std::runtime_error(kInvertedLoop);
    }
    Voice& voice = voices[slot];
    voice.active = true;
    voice.reverse = false;
    voice.phase = 0;
    voice.position = 0;
    // One sample ahead in 20.12 fixed point, the second point for interpolation.
    voice.nextPosition = 4096;
    voice.level = 383.0;
    if (keyOnTraceEnabled()) {
        std::uint16_t words[kSlotWords];
        std::copy_n(w, kSlotWords, words);
        words[0] = word0;
        traceKeyOn(sampleRam, renderedFrames, slot, words);
    }
}

} // namespace velmora

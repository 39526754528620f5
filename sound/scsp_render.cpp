#include "sound/native_scsp.hpp"
#include "sound/sample_clock.hpp"
#include "sound/scsp_envelope.hpp"
#include "sound/scsp_mixing.hpp"
#include "sound/scsp_pitch.hpp"
#include "sound/scsp_sample_queue.hpp"
#include "sound/scsp_samples.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmora {
namespace {

using namespace scsp;

constexpr std::uint64_t kBacklogLimitFrames = 10 * audioSampleRate;

constexpr const char* kClockBackwards = "SCSP monotonic audio clock moved backwards";
constexpr const char* kBacklog = "SCSP audio backlog exceeds ten seconds";
constexpr const char* kActiveModulation = "SCSP active waveform/modulation pending";
constexpr const char* kNoSampleRam = "SCSP PCM has no attached sample RAM";

} // namespace

// Renders every frame due at 44,100 frames per second since the first render.
void NativeScsp::renderUntil(std::uint64_t nowNs) {
    if (!clockStarted) {
        clockOrigin = nowNs;
        clockStarted = true;
    }
    if (nowNs < clockOrigin) {
        throw std::runtime_error(kClockBackwards);
    }
    const std::uint64_t target = audioPeriodsIn(nowNs - clockOrigin);
    if (target < renderedFrames) {
        throw std::runtime_error(kClockBackwards);
    }
    if (target - renderedFrames > kBacklogLimitFrames) {
        throw std::runtime_error(kBacklog);
    }
    if (target == renderedFrames) {
        return;
    }
    // Sound RAM may have been replaced since the key-on that checked it.
    if (sampleRam.size() != kSoundRamBytes &&
        std::any_of(voices.begin(), voices.end(), [](const Voice& v) { return v.active; })) {
        throw std::runtime_error(kNoSampleRam);
    }
    while (renderedFrames < target) {
        renderFrame();
    }
}

void NativeScsp::renderFrame() {
    double left = 0.0;
    double right = 0.0;
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
        if (voices[slot].active) {
            const StereoSend send = renderVoice(slot);
            left += send.left;
            right += send.right;
        }
    }
    const double masterVolume = (word(kMasterVolume) & 0xFu) / 15.0;
    const std::int16_t first = outputSample(left, masterVolume);
    const std::int16_t second = outputSample(right, masterVolume);
    if (first != 0 || second != 0) {
        ++nonzeroFrames;
    }
    appendFrame(output, first, second);
    ++renderedFrames;
}

// One voice's part of a frame: its sample, then the step to the next position, then the
// envelope and the gains. A voice that ends in this frame is still heard in it.
StereoSend NativeScsp::renderVoice(std::uint32_t slot) {
    std::uint16_t* w = slotWords(slot);
    Voice& voice = voices[slot];
    if (sourceControl(w[0]) != 0 || modulated(w) || lfoUsed(w)) {
        throw std::runtime_error(kActiveModulation);
    }
    const std::int32_t sample = voiceSample(sampleRam.data(), w, voice);
    advance(voice, w);
    const double direct = kDirectLevelGain[directLevel(w)];
    StereoSend send;
    if (directOnly(w)) {
        send = pan(sample, direct, w);
    } else {
        // Truncated toward zero; |s| < 2^15, so the integer conversion is exact.
        const auto s =
            static_cast<double>(static_cast<std::int32_t>(sample * stepEnvelope(voice, w)));
        send = pan(s, kTotalLevelGain[totalLevel(w)] * direct, w);
    }
    if (!voice.active) {
        w[0] &= ~kKeyOn;
    }
    return send;
}

} // namespace velmora

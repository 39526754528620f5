#include "sound/native_scsp.hpp"
#include "sound/sample_clock.hpp"
#include "sound/scsp_envelope.hpp"
#include "sound/scsp_mixing.hpp"
#include "sound/scsp_pitch.hpp"
#include "sound/scsp_sample_queue.hpp"
#include "sound/scsp_samples.hpp"

#include <bit>
#include <stdexcept>

namespace velmora {
namespace {

using namespace scsp;

constexpr std::uint64_t kBacklogLimitFrames = 10 * audioSampleRate;

constexpr const char* kClockBackwards = "SCSP monotonic audio clock moved backwards";
constexpr const char* kBacklog = "SCSP audio backlog exceeds ten seconds";
constexpr const char* kActiveModulation = "SCSP active waveform/modulation pending";
constexpr const char* kNoSampleRam = "SCSP PCM has no attached sample RAM";

// One voice's part of a frame: its sample, then the step to the next position, then the
// envelope and the gains.
StereoSend voiceSend(NativeScsp::Voice& voice, const VoiceSetup& setup, const std::uint8_t* ram,
                     CurvePoint& curve) {
    const std::int32_t sample = voiceSample(ram, setup, voice);
    advance(voice, setup);
    if (setup.direct) {
        return pan(sample, setup);
    }
    // Truncated toward zero; |s| < 2^15, so the integer conversion is exact.
    const auto s =
        static_cast<double>(static_cast<std::int32_t>(sample * stepEnvelope(voice, setup, curve)));
    return pan(s, setup);
}

} // namespace

// Renders every frame due at 44,100 frames per second since the first render.
void NativeScsp::renderUntil(std::uint64_t nowNs) {
    dueNs = 0; // the next poll looks again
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
    std::uint32_t sounding = 0; // one bit per active voice
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot) {
        sounding |= static_cast<std::uint32_t>(voices[slot].active) << slot;
    }
    // Sound RAM may have been replaced since the key-on that checked it.
    if (sampleRam.size() != kSoundRamBytes && sounding != 0) {
        throw std::runtime_error(kNoSampleRam);
    }
    refreshSetups();
    // Registers do not change while rendering, so one look covers every frame of this call.
    for (std::uint32_t rest = sounding; rest != 0; rest &= rest - 1) {
        if (setups[static_cast<std::size_t>(std::countr_zero(rest))].unsupported) {
            throw std::runtime_error(kActiveModulation);
        }
    }
    while (renderedFrames < target) {
        sounding = renderFrame(sounding);
    }
}

void NativeScsp::refreshSetups() {
    for (std::uint32_t slot = 0; staleSetups != 0; ++slot, staleSetups >>= 1) {
        if ((staleSetups & 1u) != 0) {
            setups[slot] = decodeVoice(slotWords(slot));
        }
    }
}

// Voices add to the frame in slot order. A voice that ends in this frame is still heard in it
// and gives up its key. Returns the voices still sounding.
std::uint32_t NativeScsp::renderFrame(std::uint32_t sounding) {
    double left = 0.0;
    double right = 0.0;
    CurvePoint curve;
    for (std::uint32_t rest = sounding; rest != 0; rest &= rest - 1) {
        const auto slot = static_cast<std::uint32_t>(std::countr_zero(rest));
        Voice& voice = voices[slot];
        const StereoSend send = voiceSend(voice, setups[slot], sampleRam.data(), curve);
        left += send.left;
        right += send.right;
        if (!voice.active) {
            sounding &= ~(1u << slot);
            slotWords(slot)[0] &= ~kKeyOn;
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
    return sounding;
}

} // namespace velmora

#pragma once

#include <cstdint>

// A slot's registers decoded into what rendering reads every frame. The registers change only
// through register writes, which render everything due first, so one decoding serves every
// frame until the slot is written again.
namespace velmora::scsp {

// Fields in the order a frame reads them; two whole cache lines, so that the render loop indexes
// the setups with a shift.
struct alignas(64) VoiceSetup {
    bool unsupported = false; // SSCTL, phase modulation or LFO in use
    bool pcm8 = false;
    bool loopStartLink = false;
    bool direct = false;           // SDIR: no envelope, no total level
    std::uint32_t start = 0;       // SA, a byte offset in sound RAM
    std::int32_t lowBitsMask = 0;  // SBCTL bit 0: 0x7FFF, else 0
    std::uint16_t signBitMask = 0; // SBCTL bit 1: 0x8000, else 0
    std::int64_t step = 0;         // 20.12 positions per frame
    std::int64_t loopStart = 0;    // 20.12: LSA, LEA and the larger of the two
    std::int64_t loopEnd = 0;
    std::int64_t sampleEnd = 0;
    unsigned loopMode = 0;
    bool envelopeHold = false;
    bool decay2Holds = false; // D2R 0
    double gain = 0.0;        // DISDL, times the TL attenuation unless direct
    double leftPan = 1.0;     // the pan gain on the attenuated side, 1.0 on the other
    double rightPan = 1.0;
    double attackIncrement = 0.0;
    double decrement[3] = {}; // decay 1, decay 2, release
    int decayThreshold = 0;   // decay 1 ends at level / 32 <= 31 - DL
};

VoiceSetup decodeVoice(const std::uint16_t* w);

} // namespace velmora::scsp

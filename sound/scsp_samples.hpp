#pragma once

#include "aot/big_endian.hpp"
#include "sound/native_scsp.hpp"
#include "sound/scsp_voice_setup.hpp"

#include <cstdint>

// Fetching a voice's sample from sound RAM: 8 or 16 bit, linear interpolation, bit inversion.
namespace velmora::scsp {

inline constexpr std::uint32_t kSoundRamBytes = 0x100000;
inline constexpr std::uint32_t kSoundRamMask = kSoundRamBytes - 1; // fetches wrap at 1 MiB

// The sample at a 20.12 position, as a signed 16-bit value; 8-bit samples are scaled by 256.
// ram must hold kSoundRamBytes.
inline std::int32_t fetchSample(const std::uint8_t* ram, std::uint32_t start, bool pcm8,
                                std::int64_t position) {
    const auto index = static_cast<std::uint32_t>(position >> 12);
    if (pcm8) {
        return static_cast<std::int8_t>(ram[(start + index) & kSoundRamMask]) * 256;
    }
    const std::uint32_t address = (start + index * 2) & kSoundRamMask;
    if (address != kSoundRamMask) {
        return static_cast<std::int16_t>(loadBe16(ram + address));
    }
    return static_cast<std::int16_t>(ram[address] << 8 |
                                     ram[0]); // the last byte wraps to the first
}

// The voice's current sample: interpolated between its two positions, then inverted as SBCTL
// asks.
inline std::int32_t voiceSample(const std::uint8_t* ram, const VoiceSetup& setup,
                                const NativeScsp::Voice& voice) {
    const std::int32_t s0 = fetchSample(ram, setup.start, setup.pcm8, voice.position);
    const std::int32_t s1 = fetchSample(ram, setup.start, setup.pcm8, voice.nextPosition);
    const auto f = static_cast<std::int32_t>(voice.position & 0xFFF);
    // ((4,096 - f) x s0 + f x s1) >> 12, with the exact multiple of s0 taken out of the shift.
    std::int32_t s = s0 + ((f * (s1 - s0)) >> 12);
    s ^= setup.lowBitsMask;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(s) ^ setup.signBitMask);
}

} // namespace velmora::scsp

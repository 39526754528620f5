#pragma once

#include <cstdint>

// The register words of one voice slot and the fields the model reads from them. A slot's
// words are passed as a pointer to its 16 host-order register words (12 are used).
namespace velmora::scsp {

inline constexpr std::uint32_t kSlotCount = 32;
inline constexpr std::uint32_t kSlotBytes = 0x20;
inline constexpr std::uint32_t kSlotWords = kSlotBytes / 2;

// Word 0.
constexpr bool slotWord0(std::uint32_t offset) {
    return offset < kSlotCount * kSlotBytes && offset % kSlotBytes == 0;
}
inline constexpr std::uint16_t kKeyExecute = 1u << 12; // KYONEX
inline constexpr std::uint16_t kKeyOn = 1u << 11;      // KYONB
inline constexpr std::uint16_t kInvertLowBits = 1u << 9;
inline constexpr std::uint16_t kInvertSignBit = 1u << 10;
constexpr unsigned sourceControl(std::uint16_t w0) {
    return (w0 >> 7) & 3u;
} // SSCTL
constexpr unsigned loopMode(std::uint16_t w0) {
    return (w0 >> 5) & 3u;
} // LPCTL
constexpr bool eightBit(std::uint16_t w0) {
    return (w0 & (1u << 4)) != 0;
} // PCM8B

// Words 0 and 1: SA, a byte offset in sound RAM.
constexpr std::uint32_t startAddress(const std::uint16_t* w) {
    return (static_cast<std::uint32_t>(w[0] & 0xFu) << 16) | w[1];
}
constexpr std::uint16_t loopStart(const std::uint16_t* w) {
    return w[2];
} // LSA, in samples
constexpr std::uint16_t loopEnd(const std::uint16_t* w) {
    return w[3];
} // LEA, in samples

// Word 4.
constexpr unsigned decay2Rate(const std::uint16_t* w) {
    return w[4] >> 11;
}
constexpr unsigned decay1Rate(const std::uint16_t* w) {
    return (w[4] >> 6) & 0x1Fu;
}
constexpr bool envelopeHold(const std::uint16_t* w) {
    return (w[4] & (1u << 5)) != 0;
}
constexpr unsigned attackRate(const std::uint16_t* w) {
    return w[4] & 0x1Fu;
}

// Word 5.
constexpr bool loopStartLink(const std::uint16_t* w) {
    return (w[5] & (1u << 14)) != 0;
}
constexpr unsigned keyRateScale(const std::uint16_t* w) {
    return (w[5] >> 10) & 0xFu;
}
constexpr unsigned decayLevel(const std::uint16_t* w) {
    return (w[5] >> 5) & 0x1Fu;
}
constexpr unsigned releaseRate(const std::uint16_t* w) {
    return w[5] & 0x1Fu;
}
inline constexpr unsigned kNoKeyScaling = 15;

// Word 6.
constexpr bool directOnly(const std::uint16_t* w) {
    return (w[6] & (1u << 8)) != 0;
} // SDIR
constexpr unsigned totalLevel(const std::uint16_t* w) {
    return w[6] & 0xFFu;
}

// Words 7 and 9: modulation and LFO, which the model does not provide.
constexpr bool modulated(const std::uint16_t* w) {
    return w[7] != 0;
}
constexpr bool lfoUsed(const std::uint16_t* w) {
    return (w[9] & 0xFFu) != 0;
}

// Word 8.
constexpr int octave(const std::uint16_t* w) { // signed, -8 to 7
    const int field = (w[8] >> 11) & 0xF;
    return field >= 8 ? field - 16 : field;
}
constexpr unsigned frequencyNumber(const std::uint16_t* w) {
    return w[8] & 0x3FFu;
} // FNS

// Word 11.
constexpr unsigned directLevel(const std::uint16_t* w) {
    return w[11] >> 13;
} // DISDL
constexpr bool panAttenuatesRight(const std::uint16_t* w) {
    return (w[11] & (1u << 12)) != 0;
}
constexpr unsigned panLevel(const std::uint16_t* w) {
    return (w[11] >> 8) & 0xFu;
}

} // namespace velmora::scsp

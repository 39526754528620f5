#pragma once

#include <cstdint>

// Byte offsets and bits of the sound chip's 4 KiB register window.
namespace velmora::scsp {

inline constexpr std::uint32_t kWindowBytes = 0x1000;
inline constexpr std::uint32_t kRegisterWords = kWindowBytes / 2;

inline constexpr std::uint32_t kSlotAreaEnd = 0x400;
inline constexpr std::uint32_t kMasterVolume = 0x400; // MVOL in bits 3-0
inline constexpr std::uint32_t kMonitor = 0x408;      // MSLC in bits 15-11
inline constexpr std::uint32_t kDmaControl = 0x416;
inline constexpr std::uint32_t kTimerA = 0x418; // TIMA, TIMB, TIMC follow at +2, +4
inline constexpr std::uint32_t kScieb = 0x41E;
inline constexpr std::uint32_t kScipd = 0x420;
inline constexpr std::uint32_t kScire = 0x422;
inline constexpr std::uint32_t kScilv0 = 0x424; // SCILV1, SCILV2 follow at +2, +4
inline constexpr std::uint32_t kMcieb = 0x42A;
inline constexpr std::uint32_t kMcipd = 0x42C;
inline constexpr std::uint32_t kMcire = 0x42E;

inline constexpr std::uint32_t kUnusedFirst = 0x430; // reads 0, writes ignored
inline constexpr std::uint32_t kUnusedLast = 0x5FF;
inline constexpr std::uint32_t kMirrorFirst = 0x7C0; // the same as 0x780-0x7BF
inline constexpr std::uint32_t kMirrorLast = 0x7FF;
inline constexpr std::uint32_t kMirrorDistance = 0x40;
inline constexpr std::uint32_t kDspProgramFirst = 0x800;
inline constexpr std::uint32_t kDspProgramLast = 0xBFF;
inline constexpr std::uint32_t kDspProgramGate = 0xBF0; // the write that would start the DSP
inline constexpr std::uint32_t kDspWorkFirst = 0xC00;   // writes ignored, reads stay 0

inline constexpr std::uint16_t kDmaStart = 1u << 12;

// Pending bits, the same in SCIPD and MCIPD.
inline constexpr std::uint16_t kSoftwareRequest = 1u << 5;
inline constexpr std::uint16_t kTimerAPending = 1u << 6; // timer B and C follow at bits 7 and 8

// The register word at a byte offset.
constexpr std::uint32_t wordAt(std::uint32_t offset) {
    return offset / 2;
}

// The offset of the register that an offset reaches, the mirror folded.
constexpr std::uint32_t unmirrored(std::uint32_t offset) {
    return offset >= kMirrorFirst && offset <= kMirrorLast ? offset - kMirrorDistance : offset;
}

} // namespace velmora::scsp

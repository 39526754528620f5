#pragma once

#include <cstddef>
#include <cstdint>

// The guest CPU register files. Each has a register area in the fixed "compatibility ABI" layout
// (guest byte order, shared byte for byte with the generated pages) followed by host-order run
// state that the dispatchers and pages use to decide when to stop.
namespace velmora::aot {

// Byte offsets of the SH-2 register area.
inline constexpr std::uint32_t kOffsetR0 = 0;
inline constexpr std::uint32_t kOffsetSr = 256;
inline constexpr std::uint32_t kOffsetGbr = 260;
inline constexpr std::uint32_t kOffsetVbr = 264;
inline constexpr std::uint32_t kOffsetMach = 268;
inline constexpr std::uint32_t kOffsetMacl = 272;
inline constexpr std::uint32_t kOffsetPr = 276;
inline constexpr std::uint32_t kOffsetPc = 280;
inline constexpr std::size_t kRegisterAreaSize = 284;

struct Context {
    std::uint8_t registers[kRegisterAreaSize];

    std::uint32_t pc;
    std::uint32_t stopPc;
    std::uint64_t budget;
    std::uint64_t retired;
    std::uint8_t stopFlag;

    // General register Rn in host order; index 16 or more is refused.
    std::uint32_t reg(unsigned index) const;
    void reg(unsigned index, std::uint32_t value);

    // SR, GBR, VBR, MACH, MACL, PR or the PC copy, by ABI byte offset.
    std::uint32_t special(std::uint32_t offset) const;
    void special(std::uint32_t offset, std::uint32_t value);
};

static_assert(offsetof(Context, registers) == 0);
static_assert(offsetof(Context, pc) == 284);
static_assert(offsetof(Context, stopPc) == 288);
static_assert(offsetof(Context, budget) == 296);
static_assert(offsetof(Context, retired) == 304);
static_assert(offsetof(Context, stopFlag) == 312);

} // namespace velmora::aot

namespace velmora::aot_sound {

// Byte offsets of the 68000 register area.
inline constexpr std::uint32_t kOffsetD0 = 0;
inline constexpr std::uint32_t kOffsetA0 = 32;
inline constexpr std::uint32_t kOffsetT = 64;
inline constexpr std::uint32_t kOffsetS = 65;
inline constexpr std::uint32_t kOffsetI = 66;
inline constexpr std::uint32_t kOffsetX = 67;
inline constexpr std::uint32_t kOffsetN = 68;
inline constexpr std::uint32_t kOffsetZ = 69;
inline constexpr std::uint32_t kOffsetV = 70;
inline constexpr std::uint32_t kOffsetC = 71;
inline constexpr std::uint32_t kOffsetPc = 80;
inline constexpr std::uint32_t kOffsetSsp = 256;
inline constexpr std::uint32_t kOffsetUsp = 284;
inline constexpr std::uint32_t kOffsetSr = 512;
inline constexpr std::uint32_t kOffsetScratch = 768;
inline constexpr std::size_t kRegisterAreaSize = 2048;

struct Context {
    std::uint8_t registers[kRegisterAreaSize];

    std::uint32_t pc;
    std::uint32_t stopPc;
    std::uint64_t budget;
    std::uint64_t retired;
    std::uint8_t stopFlag;
};

static_assert(offsetof(Context, registers) == 0);
static_assert(offsetof(Context, pc) == 2048);
static_assert(offsetof(Context, stopPc) == 2052);
static_assert(offsetof(Context, budget) == 2056);
static_assert(offsetof(Context, retired) == 2064);
static_assert(offsetof(Context, stopFlag) == 2072);

} // namespace velmora::aot_sound

#pragma once

#include <cstdint>

// The decoder sweep: every possible first word, each in a 12-byte slot followed by five copies
// of one extension word. The extension words are also 2-byte instructions (MOVEQ, NOP), so a
// linear disassembly finds its way back to every slot's start.
namespace velmora::test {

inline constexpr std::uint32_t kSweepSlotBytes = 12;
inline constexpr std::uint32_t kSweepSlots = 0x10000;

// 0x7010: a brief index word (D7.W, displacement 16), MOVEQ as an instruction.
// 0x4E71: an index word with a scale of 8 (a later processors' form), NOP as an instruction.
inline constexpr std::uint16_t kSweepExtensions[] = {0x7010, 0x4E71};

inline std::uint16_t sweepWord(std::uint32_t address, std::uint16_t extension) {
    const std::uint32_t slot = address / kSweepSlotBytes;
    return address % kSweepSlotBytes == 0 ? static_cast<std::uint16_t>(slot) : extension;
}

} // namespace velmora::test

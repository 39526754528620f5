/*
 * Decodes the layout of a character-based layer: CharacterMap turns plane size, map offset and map
 * registers into page and plane dimensions and the base address of each plane. Reserved settings
 * are reported by exceptions.
 */
#include "video/vdp2_character.hpp"

#include <bit>
#include <stdexcept>

namespace velmora::vdp2 {

namespace {

constexpr std::uint16_t kPncOneWord = 0x8000;
constexpr std::uint32_t kReservedPlaneSize = 2;

} // namespace

void raise_reserved_color_depth() {
    throw std::runtime_error("Reserved VDP2 color depth");
}

// The CharacterMap constructor does not test the code itself, so code 2 has to be rejected before
// it.
void check_plane_size(std::uint32_t planeSize) {
    if (planeSize == kReservedPlaneSize) {
        throw std::runtime_error("Reserved VDP2 plane size");
    }
}

PatternNameFormat pattern_name_format(std::uint16_t control, bool twoByTwo, std::uint32_t depth) {
    return {control, (control & kPncOneWord) == 0, twoByTwo, depth};
}

CharacterMap::CharacterMap(const Vdp2Registers& registers, const PatternNameFormat& format,
                           std::uint32_t planeSize, std::uint32_t mapOffset,
                           std::uint32_t mapRegisters, std::uint32_t planesAcross)
    : format_(format) {
    const std::uint32_t pagesAcross = 1 + (planeSize & 1);
    const std::uint32_t pagesDown = 1 + (planeSize >> 1);
    planeWidth_ = 512 * pagesAcross;
    planeHeight_ = 512 * pagesDown;
    // The sizes are powers of two, so the trailing zero count is their logarithm.
    planeWidthShift_ = static_cast<unsigned>(std::countr_zero(planeWidth_));
    planeHeightShift_ = static_cast<unsigned>(std::countr_zero(planeHeight_));
    planesAcross_ = planesAcross;
    pagesAcross_ = pagesAcross;
    nameBytes_ = format.twoWord ? 4 : 2;
    cellShift_ = format.twoByTwo ? 4 : 3;
    namesPerPageRow_ = format.twoByTwo ? 32 : 64;
    pageBytes_ = namesPerPageRow_ * namesPerPageRow_ * nameBytes_;

    // The mask narrows as pages grow, which keeps plane bases below 0x100000 in all four formats.
    const std::uint32_t mask = 0x1FFu >> ((format.twoByTwo ? 0 : 2) | (format.twoWord ? 1 : 0));
    const unsigned sizeShift = planeSize == 3 ? 2 : planeSize; // 0, 1 or 2 for codes 0, 1, 3
    const unsigned planeShift =
        static_cast<unsigned>(std::countr_zero(pageBytes_)) + sizeShift; // bytes per plane
    const std::uint32_t planes = planesAcross * planesAcross;
    for (std::uint32_t index = 0; index < planes; ++index) {
        // Each register word holds two plane numbers, the even plane in the low byte.
        const std::uint16_t word = registers[mapRegisters + 2 * (index >> 1)];
        const std::uint32_t number = (index & 1) ? (word >> 8) & 0x3F : word & 0x3F;
        // Dropping the low bits aligns to a whole plane: number 5, mapOffset 1, size code 3 and
        // 0x2000-byte pages give 69 >> 2 = 17, then 17 << 15 = 0x88000.
        planeBase_[index] = (((number + (mapOffset << 6)) & mask) >> sizeShift) << planeShift;
    }
}

} // namespace velmora::vdp2

#pragma once

#include "video/vdp2_memory.hpp"
#include "video/vdp2_palette.hpp"
#include "video/vdp2_registers.hpp"

#include <array>
#include <cstdint>

// What the normal and the rotation layers share: pattern names, character maps made of planes and
// pages, and the pixel fetch by colour depth.
namespace velmora::vdp2 {

// Bit 31 is never set in a colour, so this value marks "nothing to draw".
inline constexpr std::uint32_t kTransparent = 0xFFFFFFFF;

inline constexpr std::uint32_t kDepthPalette16 = 0;
inline constexpr std::uint32_t kDepthPalette256 = 1;
inline constexpr std::uint32_t kDepthPalette2048 = 2;
inline constexpr std::uint32_t kDepthRgb555 = 3;
inline constexpr std::uint32_t kDepthRgb888 = 4;

[[noreturn]] void raise_reserved_color_depth();

// How a layer's pixels become colours.
struct PixelFormat {
    std::uint32_t depth;
    bool drawCodeZero;          // BGON draw-code-0 bit: nothing is transparent
    std::uint32_t colorRamBase; // colour RAM offset << 8
    const LayerColors* colors;
};

// The pixel with number u from the cell or bitmap at VRAM byte m; kTransparent when not drawn.
inline std::uint32_t fetch_pixel(const Vdp2Memory& memory, const PixelFormat& format,
                                 std::uint32_t m, std::uint32_t u, std::uint32_t paletteBase) {
    const LayerColors& colors = *format.colors;
    switch (format.depth) {
    case kDepthPalette16: {
        if (colors.paletteRefused) {
            raise_reserved_color_ram_mode();
        }
        const std::uint8_t byte = memory.vram8(m + u / 2);
        const std::uint32_t code = (u & 1) ? (byte & 0xF) : (byte >> 4);
        if (code == 0 && !format.drawCodeZero) {
            return kTransparent;
        }
        return colors.lookup(paletteBase + format.colorRamBase + code);
    }
    case kDepthPalette256: {
        if (colors.paletteRefused) {
            raise_reserved_color_ram_mode();
        }
        const std::uint32_t code = memory.vram8(m + u);
        if (code == 0 && !format.drawCodeZero) {
            return kTransparent;
        }
        return colors.lookup(((paletteBase & 0x700) + format.colorRamBase) | code);
    }
    case kDepthPalette2048: {
        if (colors.paletteRefused) {
            raise_reserved_color_ram_mode();
        }
        const std::uint32_t code = memory.vram16(m + 2 * u) & 0x7FF;
        if (code == 0 && !format.drawCodeZero) {
            return kTransparent;
        }
        return colors.lookup(format.colorRamBase + code);
    }
    case kDepthRgb555: {
        const std::uint16_t word = memory.vram16(m + 2 * u);
        if (!(word & 0x8000) && !format.drawCodeZero) {
            return kTransparent;
        }
        return colors.direct(expand_rgb555(word));
    }
    case kDepthRgb888: {
        const std::uint32_t value = memory.vram32(m + 4 * u);
        if (!(value & 0x80000000) && !format.drawCodeZero) {
            return kTransparent;
        }
        // Bytes 1, 2, 3 are blue, green, red: the low 24 bits read as 0x00BBGGRR.
        const std::uint32_t color =
            ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
        return colors.direct(color);
    }
    default:
        raise_reserved_color_depth();
    }
}

inline std::uint32_t bytes_per_cell(std::uint32_t depth) {
    constexpr std::array<std::uint32_t, 8> kBytes{32, 64, 128, 128, 256, 0, 0, 0};
    return kBytes[depth & 7];
}

// The pattern name control word and the character size, which together fix the name form.
struct PatternNameFormat {
    std::uint16_t control;
    bool twoWord;
    bool twoByTwo; // 2 x 2-cell characters of 16 x 16 pixels
    std::uint32_t depth;
};

PatternNameFormat pattern_name_format(std::uint16_t control, bool twoByTwo, std::uint32_t depth);

// A decoded pattern name.
struct PatternName {
    std::uint32_t characterAddress;
    std::uint32_t paletteBase;
    bool flipX;
    bool flipY;
};

inline constexpr std::uint16_t kPncSupplementMode = 0x4000;
inline constexpr std::uint32_t kCharacterAddressMask = 0x7FFE0;

inline PatternName decode_one_word_name(const PatternNameFormat& format, std::uint16_t name) {
    const std::uint32_t pnc = format.control;
    PatternName decoded{};
    std::uint32_t number;
    if (pnc & kPncSupplementMode) {
        number = format.twoByTwo ? (name & 0xFFFu) * 4 + (pnc & 3)
                                 : (name & 0xFFFu) + ((pnc & 0x1C) << 10);
    } else {
        decoded.flipY = (name & 0x800) != 0;
        decoded.flipX = (name & 0x400) != 0;
        number = format.twoByTwo ? (name & 0x3FFu) * 4 + ((pnc & 0x1C) << 10) + (pnc & 3)
                                 : (name & 0x3FFu) + ((pnc & 0x1F) << 10);
    }
    decoded.characterAddress = (number * 32) & kCharacterAddressMask;
    if (format.depth == kDepthPalette256) {
        decoded.paletteBase = ((name >> 12) & 7u) << 8;
    } else {
        decoded.paletteBase = (((name >> 12) & 0xFu) + ((pnc >> 1) & 0x70)) * 16;
    }
    return decoded;
}

inline PatternName decode_two_word_name(std::uint32_t name) {
    const std::uint32_t b0 = name >> 24;
    const std::uint32_t b1 = (name >> 16) & 0xFF;
    const std::uint32_t number = (((name >> 8) & 0x7F) << 8) | (name & 0xFF);
    return {(number * 32) & kCharacterAddressMask, (b1 & 0x7F) * 16, (b0 & 0x40) != 0,
            (b0 & 0x80) != 0};
}

// The pixel at map coordinates (x, y) of a character.
inline std::uint32_t character_pixel(const Vdp2Memory& memory, const PixelFormat& pixel,
                                     bool twoByTwo, const PatternName& name, std::uint32_t x,
                                     std::uint32_t y) {
    const std::uint32_t side = twoByTwo ? 16 : 8;
    const std::uint32_t cx = (x & (side - 1)) ^ (name.flipX ? side - 1 : 0);
    const std::uint32_t cy = (y & (side - 1)) ^ (name.flipY ? side - 1 : 0);
    std::uint32_t address = name.characterAddress;
    if (twoByTwo) {
        address += ((cx >> 3) + 2 * (cy >> 3)) * bytes_per_cell(pixel.depth);
    }
    return fetch_pixel(memory, pixel, address, 8 * (cy & 7) + (cx & 7), name.paletteBase);
}

// A map of planes (2 x 2 for the normal layers, 4 x 4 for the rotation layer), each of one, two
// or four pages of pattern names.
class CharacterMap {
public:
    // planeSize is a code 0, 1 or 3; mapRegisters is the offset of the first map register.
    CharacterMap(const Vdp2Registers& registers, const PatternNameFormat& format,
                 std::uint32_t planeSize, std::uint32_t mapOffset, std::uint32_t mapRegisters,
                 std::uint32_t planesAcross);

    std::uint32_t planeWidth() const { return planeWidth_; }
    std::uint32_t planeHeight() const { return planeHeight_; }

    // VRAM byte address of the pattern name at wrapped map coordinates (x, y).
    std::uint32_t nameAddress(std::uint32_t x, std::uint32_t y) const {
        const std::uint32_t plane =
            planesAcross_ * (y >> planeHeightShift_) + (x >> planeWidthShift_);
        const std::uint32_t page =
            ((x & (planeWidth_ - 512)) >> 9) + ((y & (planeHeight_ - 512)) >> 9) * pagesAcross_;
        const std::uint32_t entry =
            ((y & 511) >> cellShift_) * namesPerPageRow_ + ((x & 511) >> cellShift_);
        return planeBase_[plane] + page * pageBytes_ + entry * nameBytes_;
    }

    // The pattern name at wrapped map coordinates (x, y), decoded. Neighbouring pixels mostly
    // share a character, so the last name is kept, keyed by the character's map position.
    const PatternName& name(const Vdp2Memory& memory, std::uint32_t x, std::uint32_t y) {
        const std::uint32_t key = ((y >> cellShift_) << 16) | (x >> cellShift_);
        if (key != cachedKey_) {
            cachedKey_ = key;
            const std::uint32_t address = nameAddress(x, y);
            cachedName_ = format_.twoWord ? decode_two_word_name(memory.vram32(address))
                                          : decode_one_word_name(format_, memory.vram16(address));
        }
        return cachedName_;
    }

private:
    PatternNameFormat format_;
    std::uint32_t planeWidth_;
    std::uint32_t planeHeight_;
    unsigned planeWidthShift_;
    unsigned planeHeightShift_;
    std::uint32_t planesAcross_;
    std::uint32_t pagesAcross_;
    std::uint32_t pageBytes_;
    unsigned cellShift_;
    std::uint32_t namesPerPageRow_;
    std::uint32_t nameBytes_;
    std::array<std::uint32_t, 16> planeBase_{};
    std::uint32_t cachedKey_ = 0xFFFFFFFF; // no character lies there: maps are under 4096 wide
    PatternName cachedName_{};
};

// Plane size 2 is reserved for character-mode layers.
void check_plane_size(std::uint32_t planeSize);

} // namespace velmora::vdp2

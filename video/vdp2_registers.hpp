#pragma once

#include <array>
#include <cstdint>
#include <span>

// The VDP2 register file as one composition sees it: the 256 big-endian words copied into host
// order once, read by byte offset from the register base. Registers read by more than one part of
// the compositor are named here; the others are named beside their one reader.
namespace velmora::vdp2 {

inline constexpr std::uint32_t kTvmd = 0x00;
inline constexpr std::uint32_t kRamctl = 0x0E;
inline constexpr std::uint32_t kBgon = 0x20;
inline constexpr std::uint32_t kRpmd = 0xB0;
inline constexpr std::uint32_t kClofen = 0x110;
inline constexpr std::uint32_t kClofsl = 0x112;

class Vdp2Registers {
public:
    explicit Vdp2Registers(std::span<const std::uint8_t, 512> file);

    std::uint16_t operator[](std::uint32_t offset) const { return words_[offset >> 1]; }

private:
    std::array<std::uint16_t, 256> words_;
};

// What TVMD says about the picture.
struct ScreenMode {
    std::uint32_t width;
    std::uint32_t height;
    bool displayOn;
    bool doubledWidth; // HRESO bit 1: 640 or 704 pixels
    bool interlaced;   // LSMD 3: double-density interlace, doubled rows
};

ScreenMode screen_mode(const Vdp2Registers& registers);

// CRMD of RAMCTL: 0 and 1 RGB555, 2 32-bit colours, 3 reserved.
inline std::uint32_t color_ram_mode(const Vdp2Registers& registers) {
    return (registers[kRamctl] >> 12) & 3;
}

inline constexpr std::uint32_t kReservedColorRamMode = 3;

inline constexpr std::uint16_t kBgonRbg0 = 0x10;
inline constexpr unsigned kRpmdByWindow = 3; // parameter set chosen by window: refused

} // namespace velmora::vdp2

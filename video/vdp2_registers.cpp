/*
 * Copies the big-endian register bytes into host-order words and decodes the picture size and
 * display flags from TVMD.
 */
#include "video/vdp2_registers.hpp"

namespace velmora::vdp2 {

namespace {

constexpr std::uint16_t kDisplayOn = 0x8000;
constexpr std::uint16_t kLsmdMask = 0xC0;
constexpr std::uint16_t kLsmdDoubleDensity = 0xC0;
constexpr std::uint16_t kVresoMask = 0x30;
constexpr std::uint16_t kHreso352 = 0x1;
constexpr std::uint16_t kHresoDoubled = 0x2;

} // namespace

Vdp2Registers::Vdp2Registers(std::span<const std::uint8_t, 512> file) {
    for (std::size_t i = 0; i < words_.size(); ++i) {
        words_[i] = static_cast<std::uint16_t>((file[2 * i] << 8) | file[2 * i + 1]);
    }
}

ScreenMode screen_mode(const Vdp2Registers& registers) {
    const std::uint16_t tvmd = registers[kTvmd];
    ScreenMode mode{};
    mode.displayOn = (tvmd & kDisplayOn) != 0;
    mode.doubledWidth = (tvmd & kHresoDoubled) != 0;
    // Only the value 3 of this field counts as interlaced; the others leave the height undoubled.
    mode.interlaced = (tvmd & kLsmdMask) == kLsmdDoubleDensity;
    mode.width = (tvmd & kHreso352) ? 352 : 320;
    if (mode.doubledWidth) {
        mode.width *= 2;
    }
    // VRESO 0..3 adds 0, 16, 32 or 48 rows to 224: exactly the field's value in place.
    mode.height = 224 + (tvmd & kVresoMask);
    // Doubling comes after the VRESO rows are added, so those double too: a TVMD of 0x80D3 gives
    // 704 by (224 + 16) * 2 = 480.
    if (mode.interlaced) {
        mode.height *= 2;
    }
    return mode;
}

} // namespace velmora::vdp2

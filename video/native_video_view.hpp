#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velmora {

// One video state as six read-only views, in this order. Views into the session's live memories
// are valid only during the call that receives them.
struct NativeVideoView {
    static constexpr std::size_t kFramebufferBytes = 0x40000;
    static constexpr std::size_t kVdp2VramBytes = 0x80000;
    static constexpr std::size_t kColorRamBytes = 0x1000;
    static constexpr std::size_t kVdp1RegisterBytes = 32;
    static constexpr std::size_t kVdp2RegisterBytes = 512;

    std::span<const std::uint8_t> displayFramebuffer;
    std::span<const std::uint8_t> drawFramebuffer;
    std::span<const std::uint8_t> vdp2Vram;
    std::span<const std::uint8_t> colorRam;
    std::span<const std::uint8_t> vdp1Registers;
    std::span<const std::uint8_t> vdp2Registers;
};

// The six views in their order, for code that copies or writes them one after another.
inline std::array<std::span<const std::uint8_t>, 6> viewSpans(const NativeVideoView& view) {
    return {view.displayFramebuffer, view.drawFramebuffer, view.vdp2Vram,
            view.colorRam,           view.vdp1Registers,   view.vdp2Registers};
}

} // namespace velmora

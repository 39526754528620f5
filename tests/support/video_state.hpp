/*
 * Holds the memories and registers that the video code reads, so that a test can write a few words
 * and hand the whole state over as a NativeVideoView. The writers store values high byte first and
 * check their addresses, so a stray offset throws std::out_of_range. The register, RAM and sprite
 * writers all come down to put16.
 */
#pragma once

#include "video/native_video_view.hpp"

#include <cstdint>
#include <vector>

namespace velmora::test {

// A whole video state in guest byte order, zeroed, with writers for the words tests set by hand.
struct VideoState {
    std::vector<std::uint8_t> displayFramebuffer =
        std::vector<std::uint8_t>(NativeVideoView::kFramebufferBytes);
    std::vector<std::uint8_t> drawFramebuffer =
        std::vector<std::uint8_t>(NativeVideoView::kFramebufferBytes);
    std::vector<std::uint8_t> vram = std::vector<std::uint8_t>(NativeVideoView::kVdp2VramBytes);
    std::vector<std::uint8_t> colorRam = std::vector<std::uint8_t>(NativeVideoView::kColorRamBytes);
    std::vector<std::uint8_t> vdp1Registers =
        std::vector<std::uint8_t>(NativeVideoView::kVdp1RegisterBytes);
    std::vector<std::uint8_t> vdp2Registers =
        std::vector<std::uint8_t>(NativeVideoView::kVdp2RegisterBytes);

    NativeVideoView view() const {
        // The order must match the view's fields. The view refers to these vectors, so the state
        // must outlive it.
        return {displayFramebuffer, drawFramebuffer, vram, colorRam, vdp1Registers, vdp2Registers};
    }

    static void put16(std::vector<std::uint8_t>& memory, std::uint32_t address,
                      std::uint16_t value) {
        memory.at(address) = static_cast<std::uint8_t>(value >> 8);
        memory.at(address + 1) = static_cast<std::uint8_t>(value);
    }

    static void put32(std::vector<std::uint8_t>& memory, std::uint32_t address,
                      std::uint32_t value) {
        put16(memory, address, static_cast<std::uint16_t>(value >> 16));
        put16(memory, address + 2, static_cast<std::uint16_t>(value));
    }

    void reg(std::uint32_t offset, std::uint16_t value) { put16(vdp2Registers, offset, value); }
    std::uint16_t reg(std::uint32_t offset) const {
        return static_cast<std::uint16_t>((vdp2Registers.at(offset) << 8) |
                                          vdp2Registers.at(offset + 1));
    }
    // Sets the bits of mask in a register to value (already shifted into place).
    void regBits(std::uint32_t offset, std::uint16_t mask, std::uint16_t value) {
        // Bits of value outside mask are dropped: with 0x00F3 in the register, mask 0x00F0 and
        // value 0x0050 leave 0x0053.
        reg(offset, static_cast<std::uint16_t>((reg(offset) & ~mask) | (value & mask)));
    }
    void vram16(std::uint32_t address, std::uint16_t value) { put16(vram, address, value); }
    void vram32(std::uint32_t address, std::uint32_t value) { put32(vram, address, value); }
    void cram16(std::uint32_t address, std::uint16_t value) { put16(colorRam, address, value); }
    void cram32(std::uint32_t address, std::uint32_t value) { put32(colorRam, address, value); }
    // A 16-bit pixel of the VDP1 display framebuffer (512 pixels a line).
    void sprite16(std::uint32_t line, std::uint32_t column, std::uint16_t value) {
        put16(displayFramebuffer, line * 1024 + column * 2, value);
    }
};

} // namespace velmora::test

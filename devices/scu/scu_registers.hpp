#pragma once

#include "boot/native_platform.hpp"

#include <cstdint>

namespace velmora {

class ScuDma;

// The SCU register window 0x05FE0000-0x05FE00BF over NativePlatform::scuRegisters.
inline constexpr std::uint32_t kScuBase = 0x05FE0000;
inline constexpr std::uint32_t kScuWindowBytes = 0xC0;

// Register offsets in the window (index = offset / 4).
inline constexpr std::uint32_t kScuChannelStride = 0x20; // DMA channel c at c x 0x20
inline constexpr std::uint32_t kScuReadAddress = 0x00;   // DxR
inline constexpr std::uint32_t kScuWriteAddress = 0x04;  // DxW
inline constexpr std::uint32_t kScuByteCount = 0x08;     // DxC
inline constexpr std::uint32_t kScuAddressAdd = 0x0C;    // DxAD
inline constexpr std::uint32_t kScuEnable = 0x10;        // DxEN
inline constexpr std::uint32_t kScuMode = 0x14;          // DxMD
inline constexpr std::uint32_t kScuDspProgramControl = 0x60;
inline constexpr std::uint32_t kScuDspProgramAddress = 0x80;
inline constexpr std::uint32_t kScuTimer0Compare = 0x90;
inline constexpr std::uint32_t kScuTimer1Set = 0x94;
inline constexpr std::uint32_t kScuTimer1Mode = 0x98;
inline constexpr std::uint32_t kScuInterruptMask = 0xA0;
inline constexpr std::uint32_t kScuInterruptStatus = 0xA4;
inline constexpr std::uint32_t kScuInterruptAck = 0xA8;
inline constexpr std::uint32_t kScuBusSet0 = 0xB0;
inline constexpr std::uint32_t kScuBusSet1 = 0xB4;
inline constexpr std::uint32_t kScuRefresh = 0xB8;

// Index into scuRegisters of register `offset` of DMA channel `channel`.
constexpr std::size_t scuChannelIndex(std::uint32_t channel, std::uint32_t offset) {
    return (channel * kScuChannelStride + offset) / 4;
}

// True when the whole access lies in the window (address already folded).
constexpr bool inScuWindow(std::uint32_t address, std::uint32_t width) {
    return address >= kScuBase && std::uint64_t{address} + width <= kScuBase + kScuWindowBytes;
}

// A read of width bytes at the window offset, most significant first.
std::uint64_t readScuRegister(const NativePlatform& platform, std::uint32_t offset,
                              std::uint32_t width);

// A write of width bytes at the window offset; `address` is the guest address as the caller
// gave it, for the refusal messages. A DxEN write may run an immediate DMA through `dma`.
void writeScuRegister(NativePlatform& platform, ScuDma& dma, std::uint32_t offset,
                      std::uint32_t width, std::uint64_t value, std::uint32_t address);

} // namespace velmora

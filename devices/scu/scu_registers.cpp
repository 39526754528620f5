/*
 * Serves guest reads and writes of the SCU window, whose words live in platform.scuRegisters.
 * Reads build their result from the stored words, apart from a few 4-byte reads with fixed
 * answers. Writes must be aligned and 4 bytes wide; they go to the DMA channel registers below
 * 0x58 or to single registers above, and a value or offset with no case throws. An enable write
 * can run a whole DMA before it returns.
 */
#include "devices/scu/scu_registers.hpp"

#include "devices/address_text.hpp"
#include "devices/scu/scu_dma.hpp"

#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kRefused = "SCU operation outside translated reset pending";
constexpr const char* kReservedDma = "Reserved SCU DMA register write";
constexpr const char* kOutsideWindow = "Invalid native data transfer";

constexpr std::uint32_t kAddressMask = 0x07FFFFFF;
constexpr std::uint32_t kChannel0CountMask = 0xFFFFF;
constexpr std::uint32_t kChannel12CountMask = 0xFFF;
constexpr std::uint32_t kEnableBit = 1u << 8;
constexpr std::uint32_t kGoBit = 1u << 0;
constexpr std::uint32_t kStartFactorMask = 7;
constexpr std::uint32_t kImmediateFactor = 7;
constexpr std::uint32_t kChannelRegistersEnd = 0x58; // channel 2 has no reserved pair
constexpr std::uint32_t kFirstReservedIndex = 6;

// The sum is taken in 64 bits so that an offset near 0xFFFFFFFF cannot wrap past the test. Offset
// 0xBC with width 4 ends exactly at 0xC0 and passes; 0xBD does not.
void checkWindow(std::uint32_t offset, std::uint32_t width) {
    if (std::uint64_t{offset} + width > kScuWindowBytes) {
        throw std::out_of_range(kOutsideWindow);
    }
}

std::uint32_t& word(NativePlatform& platform, std::uint32_t offset) {
    return platform.scuRegisters[offset / 4];
}

// Channel registers: DxR, DxW, DxC, DxAD, DxEN, DxMD and the two reserved words.
void writeChannelRegister(NativePlatform& platform, ScuDma& dma, std::uint32_t offset,
                          std::uint32_t value) {
    // Offset 0x34 gives channel 1 and index 5, which is its DxMD.
    const std::uint32_t channel = offset / kScuChannelStride;
    const std::uint32_t index = (offset >> 2) & 7;
    if (index >= kFirstReservedIndex) {
        throw std::runtime_error(kReservedDma);
    }
    std::uint32_t& target = word(platform, offset);
    switch (index * 4) {
    case kScuReadAddress:
    case kScuWriteAddress:
        target = value & kAddressMask;
        break;
    case kScuByteCount:
        target = value & (channel == 0 ? kChannel0CountMask : kChannel12CountMask);
        break;
    case kScuEnable: {
        target = value;
        const std::uint32_t mode = platform.scuRegisters[scuChannelIndex(channel, kScuMode)];
        // The mode is read as it stands now, so DxMD has to hold the immediate factor before DxEN
        // is written; a later DxMD write is only stored and starts nothing.
        if ((value & kEnableBit) && (value & kGoBit) &&
            (mode & kStartFactorMask) == kImmediateFactor) {
            dma.run(channel, true);
        }
        break;
    }
    default: // DxAD, DxMD
        target = value;
        break;
    }
}

} // namespace

std::uint64_t readScuRegister(const NativePlatform& platform, std::uint32_t offset,
                              std::uint32_t width) {
    checkWindow(offset, width);
    if (width == 4 && offset == kScuDspProgramAddress) {
        return 1;
    }
    // DxAD, DxEN, DxMD and the reserved words read as zero.
    if (width == 4 && offset < kScuDspProgramControl && (offset & 0x1C) > 8) {
        // The masked offset is the place within a channel: 0x2C gives 0x0C and reads zero, while
        // 0x28 gives 0x08 and returns the stored count.
        return 0;
    }
    std::uint64_t value = 0;
    // Byte 0 of a word is its top byte. With 0x12345678 stored at 0xA4, a 2-byte read at 0xA6 uses
    // shifts 8 and 0 and returns 0x5678.
    for (std::uint32_t i = 0; i < width; ++i) {
        const std::uint32_t byte = offset + i;
        const std::uint32_t shift = 24 - 8 * (byte & 3);
        value = value << 8 | ((platform.scuRegisters[byte / 4] >> shift) & 0xFF);
    }
    return value;
}

void writeScuRegister(NativePlatform& platform, ScuDma& dma, std::uint32_t offset,
                      std::uint32_t width, std::uint64_t value, std::uint32_t address) {
    checkWindow(offset, width);
    if (width != 4 || (offset & 3) != 0) {
        throw std::runtime_error(at(kRefused, address));
    }
    const auto v = static_cast<std::uint32_t>(value);
    if (offset < kChannelRegistersEnd) {
        writeChannelRegister(platform, dma, offset, v);
        return;
    }
    switch (offset) {
    case kScuInterruptMask:
        // The mask is kept twice: postScu tests interruptMask, while reads of the window return
        // the stored word.
        platform.interruptMask = v;
        word(platform, offset) = v;
        return;
    case kScuInterruptStatus:
        // A write can only clear status bits: 0x81 written with 0xFFFFFFFE leaves 0x80.
        word(platform, offset) &= v;
        return;
    case kScuInterruptAck:
        if (v == 1) {
            word(platform, offset) = 1;
            return;
        }
        break;
    case kScuDspProgramControl:
        if (v == 0) {
            return;
        }
        break;
    case kScuDspProgramAddress:
    case kScuTimer1Mode:
        if (v == 0) {
            word(platform, offset) = 0;
            return;
        }
        break;
    case kScuTimer0Compare:
    case kScuTimer1Set:
    case kScuBusSet0:
    case kScuBusSet1:
    case kScuRefresh:
        word(platform, offset) = v;
        return;
    default:
        break;
    }
    throw std::runtime_error(at(kRefused, address));
}

} // namespace velmora

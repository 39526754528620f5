/*
 * Answers register accesses of the two video chips from stored bytes and live session state. VDP1
 * status reads return what the command list and frame boundary last left, without polling; VDP2
 * word reads poll the raster first, which can itself raise interrupts and cross a frame boundary.
 * Writes to FBCR request a change that the next boundary consumes, while PTMR can start a list at
 * once and TVMD passes through the raster clock before it is stored.
 */
#include "aot/big_endian.hpp"
#include "session/native_session.hpp"
#include "session/vdp1_register_file.hpp"

#include <stdexcept>

// The VDP1 register file and the VDP2 registers behind the memory map's register windows.
namespace velmora {
namespace {

using namespace vdp1_registers;

constexpr std::uint32_t kVdp1Window = 0x05D00000;
constexpr std::uint32_t kVdp2Window = 0x05F80000;

// VDP1 status registers, read only.
constexpr std::uint32_t kEdsr = 0x10;
constexpr std::uint32_t kLopr = 0x12;
constexpr std::uint32_t kCopr = 0x14;
constexpr std::uint32_t kModr = 0x16;
constexpr std::uint16_t kModrVersion = 0x1000;

// VDP2 registers the session answers itself.
constexpr std::uint32_t kTvmd = 0x00;
constexpr std::uint32_t kExten = 0x02;
constexpr std::uint32_t kTvstat = 0x04;
constexpr std::uint32_t kHcnt = 0x08;
constexpr std::uint32_t kVcnt = 0x0A;
constexpr std::uint16_t kExternalLatchEnable = 0x0200; // EXTEN bit 9 set: reads latch nothing
constexpr std::uint16_t kExternalLatchFlag = 0x0200;   // TVSTAT bit 9

// Byte reads of EXTEN, TVSTAT, HCNT and VCNT.
bool isCounterByte(std::uint32_t offset) {
    // EXTEN and TVSTAT are adjacent, so offsets 2 to 5 form one range and 8 to 11 the other; 6 and
    // 7 between them read as stored bytes.
    return (offset >= kExten && offset <= kTvstat + 1) || (offset >= kHcnt && offset <= kVcnt + 1);
}

std::uint8_t byteOf(std::uint16_t word, std::uint32_t address) {
    return static_cast<std::uint8_t>((address & 1) != 0 ? word : word >> 8);
}

// MODR mirrors PTMR bit 1, FBCR bits 4-2 and bit 0 and TVMR bits 3-0 under its version field.
std::uint16_t modeStatus(std::uint16_t tvmr, std::uint16_t fbcr, std::uint16_t ptmr) {
    // With TVMR 9, FBCR 0x13 and PTMR 2 the fields are 0x100, 0x80, 0x10 and 9, giving 0x1199.
    return static_cast<std::uint16_t>(kModrVersion | (ptmr >> 1 & 1) << 8 | (fbcr >> 2 & 7) << 5 |
                                      (fbcr & 1) << 4 | (tvmr & 0xF));
}

} // namespace

std::uint16_t NativeSession::readVideoWord(std::uint32_t address) {
    const RasterSample sample = pollVideo();
    const std::uint32_t offset = address - kVdp2Window;
    switch (offset) {
    case kExten: {
        const std::uint16_t exten = loadBe16(&vdp2Registers[kExten]);
        if ((exten & kExternalLatchEnable) == 0) {
            // HCNT and VCNT keep this one sample until the next latching read, so the two values
            // belong to the same moment however late they are read.
            latchedHcnt = sample.hcnt;
            latchedVcnt = sample.vcnt;
            externalLatchFlag = true;
        }
        return exten;
    }
    case kTvstat: {
        const std::uint16_t status = static_cast<std::uint16_t>(
            (externalLatchFlag ? kExternalLatchFlag : 0) | sample.status);
        externalLatchFlag = false;
        return status;
    }
    case kHcnt:
        return latchedHcnt;
    case kVcnt:
        return latchedVcnt;
    default:
        return loadBe16(&vdp2Registers[offset]);
    }
}

std::uint8_t NativeSession::readVdp1Register(std::uint32_t address) {
    const std::uint32_t offset = address - kVdp1Window;
    switch (offset & ~1u) {
    case kFbcr:
        // FBCR reads as 0, yet its stored bytes still drive frameBoundary and the MODR value.
        return 0;
    case kEdsr:
        return byteOf(edsr, address);
    case kLopr:
        return byteOf(lopr, address);
    case kCopr:
        return byteOf(publishedCommandState.lastCommand, address);
    case kModr:
        return byteOf(modeStatus(word(vdp1Registers, kTvmr), word(vdp1Registers, kFbcr),
                                 word(vdp1Registers, kPtmr)),
                      address);
    default:
        return vdp1Registers[offset];
    }
}

void NativeSession::writeVdp1Register(std::uint32_t address, std::uint8_t value) {
    const std::uint32_t offset = address - kVdp1Window;
    switch (offset) {
    case kFbcr:
    case kFbcr + 1:
        vdp1Registers[offset] = value;
        // Writing either byte counts as a request, even with an unchanged value; the next
        // frameBoundary clears it whatever the mode.
        framebufferChangeRequested = true;
        return;
    case kPtmr:
        return; // the high byte always reads 0
    case kPtmr + 1: {
        const std::uint8_t mode = value & 3;
        if (mode == 3) {
            throw std::runtime_error("Reserved VDP1 plot-trigger mode");
        }
        // Stored only after the reserved value is rejected, and reduced to two bits, because
        // frameBoundary compares the whole byte with kPlotAtFrameChange.
        vdp1Registers[offset] = mode;
        if (mode == kPlotAtWrite) {
            submitControlDraw();
        }
        return;
    }
    default:
        vdp1Registers[offset] = value;
        return;
    }
}

std::uint8_t NativeSession::readVdp2Register(std::uint32_t address) {
    const std::uint32_t offset = address - kVdp2Window;
    // Every byte of a counter register is a full register read, with its side effects.
    if (isCounterByte(offset)) {
        return byteOf(readVideoWord(address & ~1u), address);
    }
    return vdp2Registers[offset];
}

void NativeSession::writeVdp2Register(std::uint32_t address, std::uint8_t value) {
    const std::uint32_t offset = address - kVdp2Window;
    switch (offset) {
    case kTvmd:
        // The raster clock takes the full word, so the new byte joins the stored other half: 0x80
        // over a stored low byte of 0x10 gives 0x8010.
        writeTvmd(static_cast<std::uint16_t>(value << 8 | vdp2Registers[kTvmd + 1]));
        return;
    case kTvmd + 1:
        writeTvmd(static_cast<std::uint16_t>(vdp2Registers[kTvmd] << 8 | value));
        return;
    case kTvstat:
    case kTvstat + 1:
    case kHcnt:
    case kHcnt + 1:
    case kVcnt:
    case kVcnt + 1:
        return;
    default:
        vdp2Registers[offset] = value;
        return;
    }
}

void NativeSession::writeTvmd(std::uint16_t value) {
    // A refused mode raises here and leaves the register as it was.
    rasterClock.configure(value, clock28(workRam->bytes), guestClock());
    // Later polls configure the clock from these bytes again, so they must hold the mode just
    // accepted, or the next poll would switch the timing back.
    vdp2Registers[kTvmd] = static_cast<std::uint8_t>(value >> 8);
    vdp2Registers[kTvmd + 1] = static_cast<std::uint8_t>(value);
}

} // namespace velmora

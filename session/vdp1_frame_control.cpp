#include "session/native_session.hpp"
#include "session/vdp1_register_file.hpp"

#include <algorithm>
#include <stdexcept>

// What the VDP1 does at a frame boundary: change or erase the framebuffers as FBCR asks, and
// start the next command list.
namespace velmora {
namespace {

using namespace vdp1_registers;

constexpr std::uint16_t kModeChangeEveryFrame = 0; // change and erase at every boundary
constexpr std::uint16_t kModeManualErase = 2;      // a change request becomes an erase request
constexpr std::uint16_t kModeManualChange = 3;     // a change request changes

constexpr std::uint32_t kRowBytes = 1024;
constexpr std::uint32_t kLastRow = 255;
constexpr std::uint32_t kEraseStepBytes = 16;
constexpr std::uint32_t kEraseRightUnbounded = 64; // an X3 this large erases to the row's end

} // namespace

void NativeSession::frameBoundary() {
    ++sourceVideoFrames;
    const std::uint16_t ended = edsr & kEdsrCurrentEnded;
    edsr = static_cast<std::uint16_t>(ended | ended >> 1);

    const std::uint16_t mode = word(vdp1Registers, kFbcr) & kFbcrModeMask;
    if (mode == kModeManualChange && eraseRequested && framebufferChangeRequested) {
        eraseFramebuffer(displayFramebuffer);
        eraseRequested = false;
    }
    bool changed = false;
    if (mode == kModeChangeEveryFrame ||
        (mode == kModeManualChange && framebufferChangeRequested)) {
        const std::span<std::uint8_t> draw = drawFramebuffer();
        std::swap_ranges(draw.begin(), draw.end(), displayFramebuffer.begin());
        edsr &= static_cast<std::uint16_t>(~kEdsrCurrentEnded);
        if (mode == kModeChangeEveryFrame || (word(vdp1Registers, kTvmr) & kTvmrVbe) != 0) {
            eraseFramebuffer(draw);
        }
        changed = true;
    } else if (mode == kModeManualErase && framebufferChangeRequested) {
        eraseRequested = true;
    }
    framebufferChangeRequested = false;

    if (changed && vdp1Registers[kPtmr + 1] == kPlotAtFrameChange) {
        submitControlDraw();
    }
}

void NativeSession::eraseFramebuffer(std::span<std::uint8_t> framebuffer) {
    if ((word(vdp1Registers, kTvmr) & kTvmrRotation) != 0) {
        throw std::runtime_error("VDP1 rotated erase geometry pending");
    }
    const std::uint16_t upperLeft = word(vdp1Registers, kEwlr);
    const std::uint16_t lowerRight = word(vdp1Registers, kEwrr);
    const std::uint32_t firstRow = upperLeft & 0x1FF;
    const std::uint32_t lastRow = std::min<std::uint32_t>(lowerRight & 0x1FF, kLastRow);
    const std::uint32_t startByte = (upperLeft >> 9 & 0x3F) * kEraseStepBytes;
    const std::uint32_t right = lowerRight >> 9 & 0x7F;
    const std::uint32_t endByte =
        right >= kEraseRightUnbounded ? kRowBytes : right * kEraseStepBytes;
    if (firstRow > lastRow || startByte >= endByte) {
        return;
    }
    // The same byte rectangle serves 8-bit and 16-bit framebuffers.
    const std::uint8_t high = vdp1Registers[kEwdr];
    const std::uint8_t low = vdp1Registers[kEwdr + 1];
    for (std::uint32_t row = firstRow; row <= lastRow; ++row) {
        std::uint8_t* bytes = framebuffer.data() + row * kRowBytes;
        for (std::uint32_t x = startByte; x < endByte; x += 2) {
            bytes[x] = high;
            bytes[x + 1] = low;
        }
    }
}

void NativeSession::submitControlDraw() {
    if ((word(vdp1Registers, kTvmr) & kTvmrRotation) != 0 ||
        (word(vdp1Registers, kFbcr) & kFbcrInterlaceMask) == kFbcrDilWithoutDie) {
        throw std::runtime_error("VDP1 rotated/reserved framebuffer mode pending");
    }
    edsr &= static_cast<std::uint16_t>(~kEdsrCurrentEnded);
    lopr = vdp1Job.state.lastCommand;
    // Coordinates, clipping and the last command carry over; an unfinished list is abandoned.
    vdp1Job.current = 0;
    vdp1Job.returnAddress = NativeVdp1Job::kNoReturnAddress;
    vdp1Job.state.commandsProcessed = 0;
    vdp1Job.running = true;
    drawStartNs = guestClock();
    drawUnitsConsumed = 0;
}

} // namespace velmora

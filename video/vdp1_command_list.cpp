/*
 * Walks a VDP1 command list in VRAM. The step method reads a table, applies clipping and local
 * coordinates to the job's state or hands the command to a callback, then follows the jump field.
 * Position, return address and state stay in the job, so a later step resumes where the last one
 * stopped.
 */
#include "video/vdp1_command_list.hpp"

#include "video/vdp1_command_table.hpp"

#include <stdexcept>
#include <string>

namespace velmora {

namespace {

// Ends a list whose jumps form a loop: after 16,384 tables without END the walk raises an error.
constexpr std::uint32_t kControlListLimit = 0x4000;

} // namespace

// A throw leaves `current` at the table that caused it, though that table may already be counted
// in the state.
void NativeVdp1Job::step(std::span<const std::uint8_t> vram, std::uint32_t limit,
                         const DrawCallback& draw) {
    if (vram.size() != vdp1::kVramBytes) {
        throw std::invalid_argument("VDP1 command VRAM size mismatch");
    }
    for (std::uint32_t executed = 0; running && executed < limit; ++executed) {
        const std::uint32_t pos = current;
        if (std::uint64_t{pos} + vdp1::kTableBytes > vram.size()) {
            throw std::out_of_range("VDP1 truncated command");
        }
        const vdp1::CommandTable table = vdp1::readCommandTable(vram, pos);
        // The check above keeps pos at or below 0x7FFE0, so the quotient is at most 0xFFFC and
        // fits 16 bits.
        state.lastCommand = static_cast<std::uint16_t>(pos / 8);
        ++state.commandsProcessed;
        if (table.ctrl & vdp1::kCtrlEnd) {
            running = false;
            return;
        }
        // A skipped table still has its jump followed below.
        if (!(table.ctrl & vdp1::kCtrlSkip)) {
            switch (table.code()) {
            case vdp1::kCodeLocalCoordinates:
                // The cast restores the sign of the 16-bit word: 0xFFF0 becomes -16.
                state.localX = static_cast<std::int16_t>(table.xa);
                state.localY = static_cast<std::int16_t>(table.ya);
                break;
            case vdp1::kCodeSystemClip:
                state.systemClipX = table.xc & 0x3FFu;
                state.systemClipY = table.yc & 0x1FFu;
                break;
            case vdp1::kCodeUserClip:
                state.userClipX1 = table.xa;
                state.userClipY1 = table.ya;
                state.userClipX2 = table.xc;
                state.userClipY2 = table.yc;
                break;
            default:
                draw(pos, state);
                break;
            }
        }
        switch (table.jumpMode()) {
        case vdp1::kJumpNext:
            // The table after the one at 0x7FFE0 is at address 0: 0x80000 masked is 0.
            current = (pos + vdp1::kTableBytes) & vdp1::kVramMask;
            break;
        case vdp1::kJumpAssign:
            current = table.linkAddress();
            break;
        case vdp1::kJumpCall:
            // There is room for a single return address, so a call made before the return is
            // refused.
            if (returnAddress != kNoReturnAddress) {
                throw std::runtime_error("Nested VDP1 call needs validation");
            }
            returnAddress = pos + vdp1::kTableBytes;
            current = table.linkAddress();
            break;
        case vdp1::kJumpReturn:
            if (returnAddress == kNoReturnAddress) {
                throw std::runtime_error("VDP1 return without call");
            }
            current = returnAddress & vdp1::kVramMask;
            returnAddress = kNoReturnAddress;
            break;
        }
    }
}

CommandListState execute_vdp1_control_list(std::span<const std::uint8_t> vram,
                                           const CommandListState& initial) {
    NativeVdp1Job job;
    job.running = true;
    job.state = initial;
    job.step(vram, kControlListLimit, [](std::uint32_t address, const CommandListState&) {
        throw std::runtime_error("VDP1 primitive backend pending at " + std::to_string(address));
    });
    if (job.running) {
        throw std::runtime_error("VDP1 command loop did not reach draw end");
    }
    return job.state;
}

} // namespace velmora

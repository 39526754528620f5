#include "tests/fuzz/harness.hpp"
#include "video/vdp1_command_list.hpp"
#include "video/vdp1_primitive.hpp"

#include <algorithm>
#include <vector>

// One frame of VDP1 drawing: TVMR and FBCR from the input, the rest of it at the start of VRAM
// (command tables, and whatever characters, look-up and Gouraud tables they point into), the
// list walked from address 0 for the command tables a frame of guest time grants. Only the
// first drawing commands draw: one table can plot a few million points, and the session's
// pacing counts tables, not points, so a frame of the heaviest tables takes minutes (a known
// limit of the pacing, not of the drawing; the harness stays within its second).
namespace {

constexpr velmora::fuzz::Messages kRefusals = {
    "VDP1 truncated command",
    "VDP1 command outside VRAM",
    "Nested VDP1 call needs validation",
    "VDP1 return without call",
    "VDP1 primitive type pending: ",
    "VDP1 sprite color calculation pending: PMOD=",
    "VDP1 primitive pending: type=",
    "Prohibited VDP1 color calculation mode",
    "Reserved VDP1 texture format",
};

constexpr std::size_t kVramBytes = 0x80000;
constexpr std::size_t kFramebufferBytes = 0x40000;
constexpr std::uint32_t kTablesPerFrame = 1'789'772 / 60;
constexpr std::uint32_t kDrawnTables = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzz::exercise(data, size, kRefusals, [](velmora::fuzz::Input& input) {
        const bool eightBit = (input.take<std::uint8_t>() & 1) != 0;
        const std::uint8_t fbcr = input.take<std::uint8_t>();
        std::vector<std::uint8_t> vram(kVramBytes);
        const std::span<const std::uint8_t> list = input.bytes(kVramBytes);
        std::copy(list.begin(), list.end(), vram.begin());
        std::vector<std::uint8_t> framebuffer(kFramebufferBytes);
        velmora::NativeVdp1Job job;
        job.running = true;
        std::uint32_t drawn = 0;
        job.step(vram, kTablesPerFrame,
                 [&](std::uint32_t address, const velmora::CommandListState& state) {
                     if (drawn++ < kDrawnTables) {
                         velmora::draw_vdp1_primitive(vram, address, state, framebuffer, eightBit,
                                                      fbcr);
                     }
                 });
    });
}

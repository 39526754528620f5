#include "tests/fuzz/harness.hpp"
#include "video/vdp1_command_list.hpp"
#include "video/vdp1_list_run.hpp"

#include <algorithm>
#include <vector>

// One poll's VDP1 drawing: TVMR and FBCR from the input, the rest of it at the start of VRAM
// (command tables, and whatever characters, look-up and Gouraud tables they point into), the
// list run from address 0 for the command tables a frame of guest time grants, as far as one
// poll's point budget lets it (the session's pacing).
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
        velmora::run_vdp1_list(job, vram, framebuffer, eightBit, fbcr, kTablesPerFrame);
    });
}

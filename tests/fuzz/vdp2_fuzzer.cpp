/*
 * Composes one frame in each harness run. The order in which the input is consumed fixes its
 * meaning: VDP2 registers, then VDP1 registers, then the shared pattern. Changing that order makes
 * a saved input describe a different frame.
 */
#include "tests/fuzz/compositor_refusals.hpp"
#include "tests/fuzz/harness.hpp"
#include "video/compose_frame.hpp"

#include <vector>

// One VDP2 frame from arbitrary registers, colour RAM, VRAM and sprite framebuffer: the
// registers come first, the rest of the input is repeated over the memories.
namespace {

constexpr const auto& kRefusals = velmora::fuzz::kCompositorRefusals;

// With a 3-byte pattern, memory[4] gets pattern[1]. An empty pattern leaves the memory as it was,
// here zeros from the vector's construction, and testing for it keeps the modulo from dividing by
// zero.
void fill(std::vector<std::uint8_t>& memory, std::span<const std::uint8_t> pattern) {
    for (std::size_t i = 0; i < memory.size() && !pattern.empty(); ++i) {
        memory[i] = pattern[i % pattern.size()];
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzz::exercise(data, size, kRefusals, [](velmora::fuzz::Input& input) {
        using View = velmora::NativeVideoView;
        std::vector<std::uint8_t> vdp2Registers(View::kVdp2RegisterBytes);
        std::vector<std::uint8_t> vdp1Registers(View::kVdp1RegisterBytes);
        fill(vdp2Registers, input.bytes(View::kVdp2RegisterBytes));
        fill(vdp1Registers, input.bytes(View::kVdp1RegisterBytes));
        const std::span<const std::uint8_t> pattern = input.rest();
        std::vector<std::uint8_t> colorRam(View::kColorRamBytes);
        std::vector<std::uint8_t> vram(View::kVdp2VramBytes);
        std::vector<std::uint8_t> framebuffer(View::kFramebufferBytes);
        fill(colorRam, pattern);
        fill(vram, pattern);
        fill(framebuffer, pattern);
        velmora::NativeFrame frame;
        // One framebuffer serves as both of the first two members.
        velmora::compose_native_frame_into(
            {framebuffer, framebuffer, vram, colorRam, vdp1Registers, vdp2Registers}, frame);
    });
}

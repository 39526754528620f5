/*
 * Advances a command list until it ends, its table grant is used up or its drawing has walked
 * enough points.
 */
#include "video/vdp1_list_run.hpp"

#include "video/vdp1_primitive.hpp"

namespace velmora {

std::uint32_t run_vdp1_list(NativeVdp1Job& job, std::span<const std::uint8_t> vram,
                            std::span<std::uint8_t> framebuffer, bool eightBit, std::uint8_t fbcr,
                            std::uint32_t tables, std::uint64_t pointBudget) {
    std::uint64_t points = 0;
    const NativeVdp1Job::DrawCallback draw = [&](std::uint32_t address,
                                                 const CommandListState& state) {
        points += draw_vdp1_primitive(vram, address, state, framebuffer, eightBit, fbcr);
    };
    std::uint32_t executed = 0;
    // One table at a time, so that the budget is looked at between tables.
    while (job.running && executed < tables && points < pointBudget) {
        // The table that crosses the budget is drawn whole, and the job then stands at its
        // successor. The END table counts as executed too.
        job.step(vram, 1, draw);
        ++executed;
    }
    return executed;
}

} // namespace velmora

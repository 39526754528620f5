#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace velmora {

// The drawing state that the command list hands to every drawing command. The defaults are the
// state of a freshly built session.
struct CommandListState {
    std::int32_t localX = 0;
    std::int32_t localY = 0;
    std::uint32_t systemClipX = 0x1FF;
    std::uint32_t systemClipY = 0xFF;
    std::uint32_t userClipX1 = 0;
    std::uint32_t userClipY1 = 0;
    std::uint32_t userClipX2 = 0x1FF;
    std::uint32_t userClipY2 = 0xFF;
    std::uint16_t lastCommand = 0; // address / 8 of the last table read (COPR)
    std::uint32_t commandsProcessed = 0;

    bool operator==(const CommandListState&) const = default;
};

// One VDP1 command list in progress; it can be advanced a limited number of tables at a time.
struct NativeVdp1Job {
    static constexpr std::uint32_t kNoReturnAddress = 0xFFFFFFFF;

    using DrawCallback = std::function<void(std::uint32_t address, const CommandListState&)>;

    std::uint32_t current = 0;
    std::uint32_t returnAddress = kNoReturnAddress;
    bool running = false;
    CommandListState state;

    // Executes at most `limit` tables (the END table needs no budget of its own). Clipping and
    // local-coordinate commands are executed here; every other command goes to `draw`.
    void step(std::span<const std::uint8_t> vram, std::uint32_t limit, const DrawCallback& draw);
};

// Walks a whole list from address 0 without drawing; any drawing command is refused.
CommandListState execute_vdp1_control_list(std::span<const std::uint8_t> vram,
                                           const CommandListState& initial);

} // namespace velmora

#pragma once

#include "video/vdp1_command_list.hpp"

#include <cstdint>

// The drawing-mode word CMDPMOD and the per-pixel tests it switches on.
namespace velmora::vdp1 {

inline constexpr unsigned kCalcReplace = 0;
inline constexpr unsigned kCalcShadow = 1;
inline constexpr unsigned kCalcHalfLuminance = 2;
inline constexpr unsigned kCalcHalfTransparency = 3;

struct DrawMode {
    bool msbOn;                 // bit 15 MON
    bool userClip;              // bit 10
    bool clipOutside;           // bit 9: draw outside the user clip rectangle
    bool mesh;                  // bit 8
    bool endCodesDisabled;      // bit 7 ECD
    bool transparentDrawn;      // bit 6 SPD
    unsigned colourMode;        // bits 5-3
    bool gouraud;               // bit 2
    unsigned colourCalculation; // bits 1-0

    static DrawMode decode(std::uint16_t pmod) {
        return DrawMode{(pmod & 0x8000) != 0, (pmod & 0x0400) != 0, (pmod & 0x0200) != 0,
                        (pmod & 0x0100) != 0, (pmod & 0x0080) != 0, (pmod & 0x0040) != 0,
                        (pmod >> 3) & 7u,     (pmod & 0x0004) != 0, pmod & 3u};
    }
};

inline bool userClipPasses(const DrawMode& mode, const CommandListState& state, std::int32_t x,
                           std::int32_t y) {
    if (!mode.userClip) {
        return true;
    }
    const std::int64_t px = x;
    const std::int64_t py = y;
    const bool inside = state.userClipX1 <= px && px <= state.userClipX2 &&
                        state.userClipY1 <= py && py <= state.userClipY2;
    return inside != mode.clipOutside;
}

inline bool meshPasses(const DrawMode& mode, std::int32_t x, std::int32_t y) {
    return !mode.mesh || ((x ^ y) & 1) != 0;
}

} // namespace velmora::vdp1

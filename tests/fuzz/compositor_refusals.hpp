#pragma once

#include <array>
#include <string_view>

// The frame compositor's own refusals: what a harness whose input reaches a composition accepts
// from it.
namespace velmora::fuzz {

inline constexpr std::array<std::string_view, 7> kCompositorRefusals = {
    "VDP2 RBG1 screen pending",           "VDP2 rotation parameter window selection pending",
    "VDP2 sprite-window masking pending", "Reserved VDP2 color RAM mode",
    "Reserved VDP2 plane size",           "VDP2 vertical cell scroll compositor pending",
    "Reserved VDP2 color depth",
};

} // namespace velmora::fuzz

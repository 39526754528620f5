/*
 * Makes one poll of the display-off wait; tvstat is only read here, so the caller has to refresh
 * it between polls.
 */
#include "boot/reset_routines.hpp"

namespace velmora {
namespace {

constexpr std::uint16_t kDisplayOn = 0x8000; // TVMD DISP
constexpr std::uint16_t kVblank = 0x0008;    // TVSTAT VBLANK

} // namespace

bool finish_display_000034ca(DisplayResetState& state) {
    if ((state.tvstat & kVblank) == 0) {
        return false;
    }
    state.tvmd = static_cast<std::uint16_t>(state.tvmd & ~kDisplayOn);
    return true;
}

} // namespace velmora

/*
 * Prints the desktop compositor's refresh rate as the fraction it reports, such as 60000/1001.
 */
#include "app/desktop_refresh_windows.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <dwmapi.h>

namespace velmora {

void printDesktopRefresh(std::ostream& out) {
    DWM_TIMING_INFO timing{};
    // The call checks this size, so it must be set beforehand.
    timing.cbSize = sizeof timing; // 292 bytes
    if (SUCCEEDED(DwmGetCompositionTimingInfo(nullptr, &timing))) {
        out << "Desktop refresh: " << timing.rateRefresh.uiNumerator << '/'
            << timing.rateRefresh.uiDenominator << " Hz" << std::endl;
    }
}

} // namespace velmora

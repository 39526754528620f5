#pragma once

#include "host/launch_settings.hpp"

#include <windows.h>

namespace velmora {

// Registers the window class "VelmoraNative" with the procedure and opens the visible game
// window: fullscreen on the nearest monitor, or with a client area of the settings' size. Its
// caption names the run: the game, a "--smoke-window" run, or in launcher mode the way back.
// Raises runtime errors "Native window creation failed" and "Cannot read fullscreen monitor".
HWND openPlayerWindow(const LaunchSettings& settings, bool smokeWindow, bool launcherMode,
                      WNDPROC windowProc);

} // namespace velmora

/*
 * Opens the player's window in steps: the class is registered with the caller's procedure, the
 * window is created, and only then does it get its final size, either a whole monitor or a client
 * area as large as the settings ask. Failing to create the window or read the monitor raises a
 * runtime_error.
 */
#include "app/player_window_windows.hpp"

#include <stdexcept>
#include <string>

namespace velmora {
namespace {

constexpr const wchar_t* kWindowClass = L"VelmoraNative";
constexpr const char* kGameCaption =
    "ORVANTE · Desarrollo nativo · 5 crédito / 1 inicio / flechas / Z X C";
constexpr const char* kSmokeCaption = "ORVANTE · Prueba automática de rendimiento y audio";
constexpr const char* kLauncherCaption = "ORVANTE · Esc para volver al launcher";

constexpr const char* kCreationFailed = "Native window creation failed";
constexpr const char* kMonitorUnreadable = "Cannot read fullscreen monitor";

std::wstring wide(const char* utf8) {
    // A length of -1 makes the count include the terminator: "abc" gives 4, and the text is cut
    // back to 3 below.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
    text.resize(static_cast<std::size_t>(length > 0 ? length - 1 : 0)); // without the terminator
    return text;
}

void registerWindowClass(HINSTANCE instance, WNDPROC windowProc) {
    WNDCLASSW windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass); // a failure shows as a window that cannot be created
}

void fillMonitor(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        throw std::runtime_error(kMonitorUnreadable);
    }
    // The whole monitor, taskbar included. Its left edge need not be 0: one from 1920 to 3840 is
    // 1920 wide.
    const RECT area = monitor.rcMonitor;
    SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    // SWP_FRAMECHANGED makes Windows apply the style just set; without it the old frame could
    // remain.
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

void sizeClientArea(HWND window, int width, int height) {
    RECT outer{0, 0, width, height};
    // Moves the edges outwards, so left and top can turn negative and the outer size has to be
    // taken as a difference.
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

} // namespace

HWND openPlayerWindow(const LaunchSettings& settings, bool smokeWindow, bool launcherMode,
                      WNDPROC windowProc) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    registerWindowClass(instance, windowProc);
    const std::wstring caption = wide(smokeWindow ? kSmokeCaption : kGameCaption);
    // Windows calls the window procedure during this call, before the handle is returned. The size
    // given here is the outer one.
    const HWND window = CreateWindowExW(
        0, kWindowClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
        CW_USEDEFAULT, settings.width, settings.height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        throw std::runtime_error(kCreationFailed);
    }
    if (settings.fullscreen == 1) {
        fillMonitor(window);
    } else {
        sizeClientArea(window, settings.width, settings.height);
    }
    if (launcherMode) {
        SetWindowTextW(window, wide(kLauncherCaption).c_str());
    }
    return window;
}

} // namespace velmora

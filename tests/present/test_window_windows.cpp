/*
 * Provides the real window that presenter tests draw into and a way to read its pixels back. The
 * constructor registers the window class on first use, creates the window and handles its waiting
 * messages; resizing and destruction handle messages too, so their effects are processed before
 * the caller goes on. Reading copies the window through GDI into a bitmap whose memory is then
 * moved into a NativeFrame.
 */
#include "tests/present/test_window_windows.hpp"

#include "present/native_gdi_presenter_windows.hpp"

#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace velmora::test {
namespace {

constexpr const wchar_t* kClassName = L"VelmoraPresenterTest";

// A class name can be registered once per process, so the attempt sits in a static initialiser.
// Its outcome is kept: after a failure each later call throws again without a new attempt.
void register_class() {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        // The default procedure draws no content, and the zeroed structure has no background
        // brush, so nothing erases what a presenter painted.
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        return RegisterClassW(&windowClass) != 0;
    }();
    if (!registered) {
        throw std::runtime_error("cannot register the test window class");
    }
}

} // namespace

void pump_messages() {
    MSG message;
    // PeekMessageW does not wait, so the loop ends as soon as the queue is empty.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The size given here holds for the first use; later users find the size the last one left and
// must resize.
TestWindow& shared_window() {
    static TestWindow window(640, 480);
    return window;
}

TestWindow::TestWindow(int clientWidth, int clientHeight) {
    register_class();
    // A popup has no frame, so its client area is the whole window.
    window_ =
        CreateWindowExW(0, kClassName, L"presenter test", WS_POPUP | WS_VISIBLE, 0, 0, clientWidth,
                        clientHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Throwing here skips the destructor, which is right because there is no window to destroy.
    if (window_ == nullptr) {
        throw std::runtime_error("cannot create the test window");
    }
    UpdateWindow(window_);
    pump_messages();
}

TestWindow::~TestWindow() {
    DestroyWindow(window_);
    pump_messages();
}

void TestWindow::resize(int clientWidth, int clientHeight) {
    // SWP_NOMOVE makes the two zeros for the position irrelevant.
    SetWindowPos(window_, nullptr, 0, 0, clientWidth, clientHeight, SWP_NOZORDER | SWP_NOMOVE);
    pump_messages();
}

NativeFrame TestWindow::pixels(int width, int height) const {
    const BITMAPINFO info = top_down_bitmap_info(width, height);
    const HDC windowDc = GetDC(window_);
    const HDC memoryDc = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    const bool copied = BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY) != 0;
    // GDI may queue drawing calls; the flush completes the copy before the bitmap memory is read
    // directly.
    GdiFlush();

    // If the copy fails this stays a 0 x 0 frame, which picture_difference reports as a wrong
    // size.
    NativeFrame frame;
    if (copied && bits != nullptr) {
        frame.width = static_cast<std::uint32_t>(width);
        frame.height = static_cast<std::uint32_t>(height);
        frame.pixels.resize(std::size_t{frame.width} * frame.height);
        std::memcpy(frame.pixels.data(), bits, 4 * frame.pixels.size());
        for (std::uint32_t& pixel : frame.pixels) {
            // GDI gives the fourth byte no defined value, so it is cleared before any comparison.
            pixel &= 0x00FFFFFF;
        }
    }
    // A bitmap cannot be deleted while selected, so the old object goes back into the DC first.
    SelectObject(memoryDc, previous);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window_, windowDc);
    return frame;
}

} // namespace velmora::test

#pragma once

#include "video/native_frame.hpp"

#include <windows.h>

namespace velmora::test {

// A visible borderless window whose client area is exactly the size asked for.
class TestWindow {
public:
    TestWindow(int clientWidth, int clientHeight);
    ~TestWindow();

    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return window_; }
    void resize(int clientWidth, int clientHeight);

    // What the window shows: width x height pixels from its top-left corner, as 0x00RRGGBB.
    NativeFrame pixels(int width, int height) const;

private:
    HWND window_ = nullptr;
};

// One window for a whole test program, made on first use. Wine takes about 2 s to take a window
// off the screen, so tests share this one rather than making their own.
TestWindow& shared_window();

// Handles every waiting message of this thread.
void pump_messages();

} // namespace velmora::test

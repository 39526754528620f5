#pragma once

#include "video/native_frame.hpp"

#include <cstdint>
#include <windows.h>

namespace velmora {

// A top-down 32-bit BI_RGB bitmap of this size, whose pixels are 0x00RRGGBB words as they are.
BITMAPINFO top_down_bitmap_info(LONG width, LONG height);

// Paints frames into a window with GDI through a client-sized 32-bit DIB in a memory device
// context, so the window only ever receives whole pictures. Never raises: every failure returns
// false. Main thread only.
class NativeGdiPresenter {
public:
    NativeGdiPresenter() = default;
    ~NativeGdiPresenter() { release(); }

    NativeGdiPresenter(const NativeGdiPresenter&) = delete;
    NativeGdiPresenter& operator=(const NativeGdiPresenter&) = delete;

    // Gives the back buffer and its memory DC back to GDI.
    void release();

    // Makes the back buffer width x height, compatible with `dc`; at the current size it does
    // nothing. On failure the old back buffer stays in place.
    bool resize(HDC dc, int width, int height);

    // Paints the frame into the client area of `hdc`, letterboxed to 4:3 unless `stretch`, with
    // HALFTONE stretching when `smooth`. A client area below 1 x 1 paints nothing and returns
    // true; a null DC, a malformed frame or a failed GDI call returns false.
    bool paint(HDC hdc, int clientWidth, int clientHeight, const NativeFrame& frame);

    HDC memoryDc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ previousObject = nullptr; // what the DIB replaced in the memory DC
    int dibWidth = 0;
    int dibHeight = 0;
    bool stretch = false;
    bool smooth = false;
    std::uint64_t paints = 0;
    std::uint64_t allocations = 0;
};

} // namespace velmora

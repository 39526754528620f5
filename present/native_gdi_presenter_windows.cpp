/*
 * Composes each picture off screen in a client-sized DIB, then copies it to the window in a single
 * BitBlt. paint calls resize on every frame; resize keeps the DIB and its memory DC while the
 * client size is unchanged, and otherwise completes a new pair before release gives up the old
 * one. One header builder describes both the back buffer and the incoming frame, so both store
 * their rows from the top down.
 */
#include "present/native_gdi_presenter_windows.hpp"

#include "present/frame_input.hpp"
#include "present/letterbox.hpp"

namespace velmora {

BITMAPINFO top_down_bitmap_info(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height tells GDI that row 0 is the top row; a positive one would show the picture
    // upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

void NativeGdiPresenter::release() {
    if (memoryDc != nullptr) {
        // GDI does not delete a bitmap that is still selected into a DC, so the earlier object
        // goes back in first, then the DIB goes, then the DC.
        SelectObject(memoryDc, previousObject);
    }
    if (dib != nullptr) {
        DeleteObject(dib);
    }
    if (memoryDc != nullptr) {
        DeleteDC(memoryDc);
    }
    // Cleared handles make a second call harmless, such as the destructor's after an explicit
    // release.
    memoryDc = nullptr;
    dib = nullptr;
    previousObject = nullptr;
    dibWidth = 0;
    dibHeight = 0;
}

bool NativeGdiPresenter::resize(HDC dc, int width, int height) {
    if (memoryDc != nullptr && width == dibWidth && height == dibHeight) {
        return true;
    }
    const HDC newDc = CreateCompatibleDC(dc);
    if (newDc == nullptr) {
        return false;
    }
    const BITMAPINFO info = top_down_bitmap_info(width, height);
    void* bits = nullptr;
    const HBITMAP newDib = CreateDIBSection(newDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (newDib == nullptr) {
        DeleteDC(newDc);
        return false;
    }
    const HGDIOBJ replaced = SelectObject(newDc, newDib);
    if (replaced == nullptr || replaced == HGDI_ERROR) {
        DeleteObject(newDib);
        DeleteDC(newDc);
        return false;
    }
    // The old pair goes only now that the new one is complete, so the failure returns above leave
    // the members untouched.
    release();
    memoryDc = newDc;
    dib = newDib;
    previousObject = replaced;
    dibWidth = width;
    dibHeight = height;
    ++allocations;
    return true;
}

bool NativeGdiPresenter::paint(HDC hdc, int clientWidth, int clientHeight,
                               const NativeFrame& frame) {
    if (clientWidth < 1 || clientHeight < 1) {
        return true;
    }
    if (hdc == nullptr || !gdi_frame_usable(frame) || !resize(hdc, clientWidth, clientHeight)) {
        return false;
    }
    const RECT whole{0, 0, clientWidth, clientHeight};
    if (!FillRect(memoryDc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)))) {
        return false;
    }
    const PresentRect destination = gdi_destination(clientWidth, clientHeight, stretch);
    // An empty frame or destination skips the stretch: the window turns black and the call still
    // counts as a paint.
    if (frame.width != 0 && frame.height != 0 && destination.width != 0) {
        SetStretchBltMode(memoryDc, smooth ? HALFTONE : COLORONCOLOR);
        if (smooth) {
            // HALFTONE needs the brush origin set again after choosing it.
            SetBrushOrgEx(memoryDc, 0, 0, nullptr);
        }
        const auto width = static_cast<int>(frame.width);
        const auto height = static_cast<int>(frame.height);
        const BITMAPINFO source = top_down_bitmap_info(width, height);
        const int copied = StretchDIBits(
            memoryDc, static_cast<int>(destination.x), static_cast<int>(destination.y),
            static_cast<int>(destination.width), static_cast<int>(destination.height), 0, 0, width,
            height, frame.pixels.data(), &source, DIB_RGB_COLORS, SRCCOPY);
        // The result is the number of scan lines copied; the frame's height is not zero here, so 0
        // means failure.
        if (copied == 0 || copied == static_cast<int>(GDI_ERROR)) {
            return false;
        }
    }
    if (!BitBlt(hdc, 0, 0, clientWidth, clientHeight, memoryDc, 0, 0, SRCCOPY)) {
        return false;
    }
    ++paints;
    return true;
}

} // namespace velmora

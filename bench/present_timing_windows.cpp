// Times the two presenters' per-frame work under the product's platform: one GDI paint of a
// 352 x 240 frame into a 1000 x 740 client, and one Direct3D draw of it into an offscreen target
// of that size, waited for until the GPU has finished. Prints the minimum and the median.
#include "bench/few_colour_frame.hpp"
#include "present/d3d_texture_windows.hpp"
#include "present/gpu_frame_painter_windows.hpp"
#include "present/native_gdi_presenter_windows.hpp"
#include "present/result_check.hpp"

// clang-format off
#include <windows.h>
#include <d3d11.h>
// clang-format on
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>
#include <wrl/client.h>

namespace {

using Microsoft::WRL::ComPtr;

constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 740;
constexpr int kRepetitions = 300;

// Milliseconds from the performance counter. The frequency does not change while the system runs,
// so it is asked for once, before the first counter read, and that query falls outside the
// samples. At 10,000,000 ticks per second, 25,000 ticks give 2.5 ms.
double now_ms() {
    static const double frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return static_cast<double>(value.QuadPart) * 1000.0 / frequency;
}

// Runs `work` once to warm up, then kRepetitions times, and prints the minimum and the median.
void report_timing(const char* what, const std::function<void()>& work) {
    work();
    std::vector<double> samples;
    for (int i = 0; i < kRepetitions; ++i) {
        const double start = now_ms();
        work();
        // The difference is taken before push_back runs, so growing the vector is not timed.
        samples.push_back(now_ms() - start);
    }
    std::sort(samples.begin(), samples.end());
    // With 300 sorted samples the median printed is index 150, the upper of the two middle values.
    std::printf("%-44s min %7.3f ms  median %7.3f ms  (%d runs)\n", what, samples.front(),
                samples[samples.size() / 2], kRepetitions);
}

// A borderless popup has no frame to subtract, so the size asked for is also the client size.
HWND open_window() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VelmoraPresentTiming";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"present timing",
                                        WS_POPUP | WS_VISIBLE, 0, 0, kClientWidth, kClientHeight,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        throw std::runtime_error("cannot create a window (no display?)");
    }
    MSG message;
    // Messages queued by creating and showing the window are handled here, before any timing
    // begins.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
    return window;
}

// Window, device context and presenter are shared by both passes and only the smooth flag changes,
// so the two printed rows can be compared directly.
void time_gdi(const velmora::NativeFrame& frame) {
    const HWND window = open_window();
    const HDC dc = GetDC(window);
    velmora::NativeGdiPresenter presenter;
    for (const bool smooth : {false, true}) {
        presenter.smooth = smooth;
        report_timing(smooth ? "GDI paint 352x240 -> 1000x740, HALFTONE"
                             : "GDI paint 352x240 -> 1000x740, COLORONCOLOR",
                      [&] {
                          if (!presenter.paint(dc, kClientWidth, kClientHeight, frame)) {
                              throw std::runtime_error("GDI paint failed");
                          }
                          // GDI may batch calls; without the flush the timer could stop while the
                          // paint was still waiting in the batch.
                          GdiFlush();
                      });
    }
    ReleaseDC(window, dc);
}

// Draws into a texture, so no swap chain or wait for the display's refresh enters the times.
// Device, painter and target are made once and serve all three filters.
void time_direct3d(const velmora::NativeFrame& frame) {
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    velmora::check(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr,
                                     D3D11_CREATE_DEVICE_BGRA_SUPPORT, &level, 1, D3D11_SDK_VERSION,
                                     device.GetAddressOf(), nullptr, context.GetAddressOf()),
                   "D3D11CreateDevice");
    velmora::GpuFramePainter painter(device.Get(), context.Get());

    const D3D11_TEXTURE2D_DESC description =
        velmora::bgra_texture(kClientWidth, kClientHeight, D3D11_BIND_RENDER_TARGET);
    ComPtr<ID3D11Texture2D> target;
    velmora::check(device->CreateTexture2D(&description, nullptr, target.GetAddressOf()), "Target");
    ComPtr<ID3D11RenderTargetView> view;
    velmora::check(device->CreateRenderTargetView(target.Get(), nullptr, view.GetAddressOf()),
                   "Target view");
    D3D11_QUERY_DESC queryDescription{};
    // An event query measures nothing itself; it signals once the GPU has finished the commands
    // issued before its End.
    queryDescription.Query = D3D11_QUERY_EVENT;
    ComPtr<ID3D11Query> finished;
    velmora::check(device->CreateQuery(&queryDescription, finished.GetAddressOf()), "Query");

    const char* names[] = {"Direct3D draw 352x240 -> 1000x740, nearest",
                           "Direct3D draw 352x240 -> 1000x740, bilinear",
                           "Direct3D draw 352x240 -> 1000x740, Scale2x"};
    // The filter number also indexes the labels, so their order has to follow the painter's
    // numbering.
    for (int filter = 0; filter <= 2; ++filter) {
        report_timing(names[filter], [&] {
            painter.draw(view.Get(), kClientWidth, kClientHeight, frame, false, filter);
            // End has to follow the draw, or the event could signal before the draw was finished.
            context->End(finished.Get());
            BOOL done = FALSE;
            // The draw call can return before the GPU has done the work, so this wait is what
            // brings the GPU's time into the sample. GetData gives S_FALSE while the event is
            // pending, and with flags 0 it may flush the queued commands, so they do get sent.
            // Spinning avoids the coarse steps of a sleep.
            while (context->GetData(finished.Get(), &done, sizeof done, 0) != S_OK || !done) {
            }
        });
    }
}

} // namespace

int main() {
    try {
        const velmora::NativeFrame frame = velmora::bench::few_colour_frame();
        // GDI goes first, so its rows are already printed if the Direct3D part fails. Both get the
        // same frame.
        time_gdi(frame);
        time_direct3d(frame);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

#pragma once

#include "present/dxgi_present_state.hpp"
#include "present/gpu_frame_painter_windows.hpp"
#include "present/swap_chain_statistics.hpp"
#include "video/native_frame.hpp"

// clang-format off
#include <windows.h>
#include <d3d11.h>
#include <dxgi1_3.h>
// clang-format on
#include <cstdint>
#include <optional>
#include <string>
#include <wrl/client.h>

namespace velmora {

// Puts frames on a window through Direct3D 11 and a flip-model swap chain with a frame-latency
// waitable object and a maximum frame latency of 1. Main thread only. Per frame: `ready`, then
// `draw`, then `present`. Failures raise runtime errors ("<operation> failed: 0x<hex>" for
// Direct3D and DXGI results); transient conditions return false.
class NativeDxgiPresenter {
public:
    // Creates the device (the WARP software driver instead of the hardware one when `useWarp`),
    // the swap chain for the window's client size, the shaders and the state objects. Any failure
    // raises and releases what was created.
    NativeDxgiPresenter(HWND window, bool useWarp);
    ~NativeDxgiPresenter();

    NativeDxgiPresenter(const NativeDxgiPresenter&) = delete;
    NativeDxgiPresenter& operator=(const NativeDxgiPresenter&) = delete;

    // Makes the swap-chain buffers this size; nothing happens when they already are.
    void resize(unsigned width, unsigned height);

    // True when a frame may be drawn and presented now; never blocks.
    bool ready();

    // Renders the frame into the back buffer, letterboxed to 4:3 or stretched, with filter 0
    // (nearest), 1 (bilinear) or 2 (Scale2x). False when the window is minimised or has no client
    // area. A bad frame or filter raises "Invalid GPU presentation input".
    bool draw(const NativeFrame& frame, bool stretch, int filter);

    // Shows the back buffer at the next vertical blank without waiting; false when the window is
    // occluded or the GPU is still drawing (then the same picture may be presented again).
    bool present();

    // The back buffer as a frame.
    NativeFrame readback();

    // The adapter's description in UTF-8, at most 511 bytes.
    const std::string& adapterName() const { return adapterName_; }
    std::uint64_t presents() const { return state_.presents; }
    std::uint64_t busyPresents() const { return state_.busyPresents; }

    // The swap chain's last present count and frame statistics, each 0 when its query fails.
    SwapChainStatistics swapChainStatistics() const;

private:
    HWND window_;
    Microsoft::WRL::ComPtr<ID3D11Device> device_;
    Microsoft::WRL::ComPtr<ID3D11DeviceContext> context_;
    Microsoft::WRL::ComPtr<IDXGISwapChain2> swapChain_;
    Microsoft::WRL::ComPtr<ID3D11RenderTargetView> backBufferView_;
    std::optional<GpuFramePainter> painter_;
    HANDLE latencyWaitable_ = nullptr;
    DxgiPresentState state_;
    std::uint32_t backBufferWidth_ = 0;
    std::uint32_t backBufferHeight_ = 0;
    std::string adapterName_;
    UINT swapChainFlags_ = DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT;
};

} // namespace velmora

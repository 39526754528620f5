/*
 * Owns the Direct3D device and swap chain of one window and shows frames in step with the display.
 * A frame goes through ready(), draw() and present(): ready() and present() share the pacing
 * state, so the result of one present decides whether the next ready() needs a new slot. draw()
 * first fits the back buffers to the client area, then hands the drawing to the painter.
 */
#include "present/native_dxgi_presenter_windows.hpp"

#include "present/d3d_readback_windows.hpp"
#include "present/frame_input.hpp"
#include "present/result_check.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmora {
namespace {

using Microsoft::WRL::ComPtr;

constexpr const char* kNoClientBounds = "Cannot read client bounds";
constexpr const char* kNoLatencyHandle = "No DXGI latency handle";
// DXGI adapter descriptions hold 128 UTF-16 units of at most three UTF-8 bytes each, 384 in all,
// so the name fits.
constexpr int kAdapterNameBytes = 512;
// Flip-model swap chains need at least two buffers.
constexpr UINT kSwapChainBuffers = 2;

constexpr D3D_FEATURE_LEVEL kFeatureLevels[] = {
    D3D_FEATURE_LEVEL_11_0,
    D3D_FEATURE_LEVEL_10_1,
    D3D_FEATURE_LEVEL_10_0,
};

RECT client_rect(HWND window) {
    RECT client{};
    if (!GetClientRect(window, &client)) {
        throw std::runtime_error(kNoClientBounds);
    }
    return client;
}

std::string utf8_of(const wchar_t* text) {
    char buffer[kAdapterNameBytes] = {};
    // The length of -1 converts the terminator too, so the buffer ends in a zero. A failed
    // conversion gives an empty name and does not stop the start-up.
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, kAdapterNameBytes, nullptr, nullptr) ==
        0) {
        return {};
    }
    return buffer;
}

} // namespace

NativeDxgiPresenter::NativeDxgiPresenter(HWND window, bool useWarp) : window_(window) {
    check(D3D11CreateDevice(nullptr, useWarp ? D3D_DRIVER_TYPE_WARP : D3D_DRIVER_TYPE_HARDWARE,
                            nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, kFeatureLevels,
                            std::size(kFeatureLevels), D3D11_SDK_VERSION, device_.GetAddressOf(),
                            nullptr, context_.GetAddressOf()),
          "D3D11CreateDevice");

    // The factory is reached through the device's own adapter, because the swap chain has to come
    // from the factory family the device belongs to.
    ComPtr<IDXGIDevice> dxgiDevice;
    check(device_.As(&dxgiDevice), "DXGI device");
    ComPtr<IDXGIAdapter> adapter;
    check(dxgiDevice->GetAdapter(adapter.GetAddressOf()), "DXGI adapter");
    DXGI_ADAPTER_DESC adapterDescription{};
    check(adapter->GetDesc(&adapterDescription), "Adapter description");
    adapterName_ = utf8_of(adapterDescription.Description);
    ComPtr<IDXGIFactory2> factory;
    check(adapter->GetParent(IID_PPV_ARGS(factory.GetAddressOf())), "DXGI factory");

    const RECT client = client_rect(window_);
    // An empty client area, as in a minimised window, still gets a 1 x 1 buffer; DXGI would read 0
    // as a request to take the size from the window.
    const auto width = static_cast<UINT>(std::max<LONG>(client.right - client.left, 1));
    const auto height = static_cast<UINT>(std::max<LONG>(client.bottom - client.top, 1));
    DXGI_SWAP_CHAIN_DESC1 description{};
    description.Width = width;
    description.Height = height;
    description.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    description.Stereo = FALSE;
    description.SampleDesc = {1, 0};
    description.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    description.BufferCount = kSwapChainBuffers;
    description.Scaling = DXGI_SCALING_STRETCH;
    description.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    description.AlphaMode = DXGI_ALPHA_MODE_IGNORE;
    // resize() passes the same flags again, as ResizeBuffers may not add or remove the
    // frame-latency waitable flag.
    description.Flags = swapChainFlags_;
    ComPtr<IDXGISwapChain1> swapChain;
    check(factory->CreateSwapChainForHwnd(device_.Get(), window_, &description, nullptr, nullptr,
                                          swapChain.GetAddressOf()),
          "Create flip swap chain");
    check(swapChain.As(&swapChain_), "Swap chain latency interface");

    // Keeps DXGI from switching to full screen by itself on Alt+Enter.
    check(factory->MakeWindowAssociation(window_, DXGI_MWA_NO_ALT_ENTER), "Window association");
    // At most one frame may be queued, which keeps the delay between drawing and display short.
    check(swapChain_->SetMaximumFrameLatency(1), "Maximum frame latency");

    painter_.emplace(device_.Get(), context_.Get());
    // The size already matches the swap chain, but this call is what creates the first back buffer
    // view.
    resize(width, height);

    latencyWaitable_ = swapChain_->GetFrameLatencyWaitableObject();
    // Throwing here skips the destructor, since the object is not complete, so CloseHandle there
    // is not reached with a null handle.
    if (latencyWaitable_ == nullptr) {
        throw std::runtime_error(kNoLatencyHandle);
    }
}

NativeDxgiPresenter::~NativeDxgiPresenter() {
    // ClearState drops the context's references to the back buffer view, and Flush carries out
    // destruction that Direct3D defers. Without them the old flip chain could still hold the
    // window when another is created for it.
    context_->ClearState();
    context_->Flush();
    CloseHandle(latencyWaitable_);
}

void NativeDxgiPresenter::resize(unsigned width, unsigned height) {
    // The view is tested as well as the size: a resize that throws leaves it null with the old
    // size stored, and the next call must then go through even for that size.
    if (width == backBufferWidth_ && height == backBufferHeight_ && backBufferView_ != nullptr) {
        return;
    }
    // ResizeBuffers fails while a reference to a back buffer remains, so both the context's
    // binding and the view go first.
    context_->OMSetRenderTargets(0, nullptr, nullptr);
    backBufferView_.Reset();
    check(swapChain_->ResizeBuffers(0, width, height, DXGI_FORMAT_UNKNOWN, swapChainFlags_),
          "Resize swap chain");
    ComPtr<ID3D11Texture2D> backBuffer;
    check(swapChain_->GetBuffer(0, IID_PPV_ARGS(backBuffer.GetAddressOf())), "Back buffer");
    check(
        device_->CreateRenderTargetView(backBuffer.Get(), nullptr, backBufferView_.GetAddressOf()),
        "Backbuffer view");
    backBufferWidth_ = width;
    backBufferHeight_ = height;
}

bool NativeDxgiPresenter::ready() {
    // The test flag shows nothing and only reports the window's status, so it costs no frame.
    return state_.ready(
        GetTickCount64(), [this] { return swapChain_->Present(0, DXGI_PRESENT_TEST); },
        [this] {
            // The zero timeout keeps the calling thread from blocking. A successful wait uses up
            // the signal, so the pacing state must remember the granted slot until it is spent.
            switch (WaitForSingleObject(latencyWaitable_, 0)) {
            case WAIT_OBJECT_0:
                return LatencyWait::signalled;
            case WAIT_FAILED:
                return LatencyWait::failed;
            default:
                return LatencyWait::notSignalled;
            }
        });
}

bool NativeDxgiPresenter::draw(const NativeFrame& frame, bool stretch, int filter) {
    // Comes before the window checks, so an invalid frame throws even while the window is
    // minimised.
    check_gpu_presentation_input(frame, filter);
    const RECT client = client_rect(window_);
    const LONG width = client.right - client.left;
    const LONG height = client.bottom - client.top;
    // Nothing is drawn and the pacing state is untouched, so a slot already granted remains
    // available for a later frame.
    if (width <= 0 || height <= 0 || IsIconic(window_)) {
        return false;
    }
    resize(static_cast<unsigned>(width), static_cast<unsigned>(height));
    painter_->draw(backBufferView_.Get(), backBufferWidth_, backBufferHeight_, frame, stretch,
                   filter);
    return true;
}

bool NativeDxgiPresenter::present() {
    const DXGI_PRESENT_PARAMETERS everything{};
    // Interval 1 waits for the vertical blank, while the do-not-wait flag returns a busy result
    // instead of blocking. The zeroed parameters mark the whole frame as changed.
    const HRESULT result = swapChain_->Present1(1, DXGI_PRESENT_DO_NOT_WAIT, &everything);
    return state_.presented(result, GetTickCount64());
}

NativeFrame NativeDxgiPresenter::readback() {
    // The flip-discard effect leaves buffer contents undefined after a present, so the picture can
    // be relied on only between draw() and present().
    ComPtr<ID3D11Texture2D> backBuffer;
    check(swapChain_->GetBuffer(0, IID_PPV_ARGS(backBuffer.GetAddressOf())), "Readback buffer");
    return read_texture(device_.Get(), context_.Get(), backBuffer.Get());
}

SwapChainStatistics NativeDxgiPresenter::swapChainStatistics() const {
    SwapChainStatistics statistics;
    UINT lastPresent = 0;
    // The two queries are independent and a failure raises nothing: the present count may be
    // filled in while statsValid keeps its default.
    if (SUCCEEDED(swapChain_->GetLastPresentCount(&lastPresent))) {
        statistics.lastPresent = lastPresent;
    }
    DXGI_FRAME_STATISTICS frame{};
    if (SUCCEEDED(swapChain_->GetFrameStatistics(&frame))) {
        statistics.statsValid = true;
        statistics.presentCount = frame.PresentCount;
        statistics.presentRefreshCount = frame.PresentRefreshCount;
        statistics.syncRefreshCount = frame.SyncRefreshCount;
        statistics.syncQpcTime = frame.SyncQPCTime.QuadPart;
    }
    return statistics;
}

} // namespace velmora

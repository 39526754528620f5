#pragma once

#include "video/native_frame.hpp"

#include <cstdint>
#include <d3d11.h>
#include <wrl/client.h>

namespace velmora {

// The drawing core of the Direct3D presenter: the compiled shader, its state objects and the
// image texture, drawing a frame into any render target. The presenter points it at its back
// buffer; tests point it at an offscreen target.
class GpuFramePainter {
public:
    // Compiles the built-in shader with the system compiler (released again before returning),
    // creates the shaders, the constant buffer, the sampler and the rasterizer state.
    GpuFramePainter(ID3D11Device* device, ID3D11DeviceContext* context);

    // Draws a frame that passed check_gpu_presentation_input into `target`, a render target of
    // targetWidth x targetHeight: the image texture is recreated only when the frame size
    // changed, the target is cleared to opaque black and the picture drawn letterboxed to 4:3 or
    // stretched; an empty viewport leaves the target black.
    void draw(ID3D11RenderTargetView* target, std::uint32_t targetWidth, std::uint32_t targetHeight,
              const NativeFrame& frame, bool stretch, int filter);

private:
    void recreateTexture(std::uint32_t width, std::uint32_t height);

    Microsoft::WRL::ComPtr<ID3D11Device> device_;
    Microsoft::WRL::ComPtr<ID3D11DeviceContext> context_;
    Microsoft::WRL::ComPtr<ID3D11VertexShader> vertexShader_;
    Microsoft::WRL::ComPtr<ID3D11PixelShader> pixelShader_;
    Microsoft::WRL::ComPtr<ID3D11Buffer> constants_;
    Microsoft::WRL::ComPtr<ID3D11SamplerState> linearSampler_;
    Microsoft::WRL::ComPtr<ID3D11RasterizerState> rasterizer_;
    Microsoft::WRL::ComPtr<ID3D11Texture2D> texture_;
    Microsoft::WRL::ComPtr<ID3D11ShaderResourceView> imageView_;
    std::uint32_t textureWidth_ = 0;
    std::uint32_t textureHeight_ = 0;
};

} // namespace velmora

/*
 * Draws a frame as one triangle through a vertex and a pixel shader. The constructor builds what
 * does not depend on the frame size; draw() then uploads the pixels, clears the target, fills the
 * constants, binds the pipeline and draws. It binds the state it needs on every call, so nothing
 * has to stay bound between frames.
 */
#include "present/gpu_frame_painter_windows.hpp"

#include "present/d3d_texture_windows.hpp"
#include "present/letterbox.hpp"
#include "present/presentation_shader.hpp"
#include "present/result_check.hpp"
#include "present/shader_compiler_windows.hpp"

namespace velmora {
namespace {

constexpr FLOAT kOpaqueBlack[4] = {0, 0, 0, 1};

} // namespace

GpuFramePainter::GpuFramePainter(ID3D11Device* device, ID3D11DeviceContext* context)
    : device_(device), context_(context) {
    // The compiled code lives in the compiler library's memory, so the library goes last.
    const ShaderCompiler compiler;
    // The 4_0 profiles run on feature level 10_0 and above; a higher profile would shut out
    // devices of that level.
    const Microsoft::WRL::ComPtr<ID3DBlob> vertexCode = compiler.compile(shader, "vs", "vs_4_0");
    const Microsoft::WRL::ComPtr<ID3DBlob> pixelCode = compiler.compile(shader, "ps", "ps_4_0");
    check(device_->CreateVertexShader(vertexCode->GetBufferPointer(), vertexCode->GetBufferSize(),
                                      nullptr, vertexShader_.GetAddressOf()),
          "Vertex shader");
    check(device_->CreatePixelShader(pixelCode->GetBufferPointer(), pixelCode->GetBufferSize(),
                                     nullptr, pixelShader_.GetAddressOf()),
          "Pixel shader");

    D3D11_BUFFER_DESC constants{};
    // Direct3D 11 wants a constant buffer size that is a multiple of 16 bytes, so a field added to
    // ShaderSettings must keep to that and match the layout the shader declares.
    constants.ByteWidth = sizeof(ShaderSettings);
    constants.Usage = D3D11_USAGE_DEFAULT;
    constants.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    check(device_->CreateBuffer(&constants, nullptr, constants_.GetAddressOf()),
          "Shader constants");

    D3D11_SAMPLER_DESC sampler{};
    sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    // Clamping repeats the border texels, so filtering at an edge does not blend in the opposite
    // side of the picture.
    sampler.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
    sampler.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
    sampler.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    // Not used by a linear filter, but the runtime checks them.
    sampler.MaxAnisotropy = 1;
    sampler.ComparisonFunc = D3D11_COMPARISON_NEVER;
    sampler.MaxLOD = D3D11_FLOAT32_MAX;
    check(device_->CreateSamplerState(&sampler, linearSampler_.GetAddressOf()), "Sampler");

    D3D11_RASTERIZER_DESC rasterizer{};
    rasterizer.FillMode = D3D11_FILL_SOLID;
    // Without culling, the triangle is drawn whichever way its vertices wind.
    rasterizer.CullMode = D3D11_CULL_NONE;
    rasterizer.DepthClipEnable = TRUE;
    check(device_->CreateRasterizerState(&rasterizer, rasterizer_.GetAddressOf()), "Rasterizer");
}

void GpuFramePainter::recreateTexture(std::uint32_t width, std::uint32_t height) {
    // The context holds its own reference to a bound view, so the old texture is freed only after
    // it is unbound here as well as released below.
    ID3D11ShaderResourceView* const unbound = nullptr;
    context_->PSSetShaderResources(0, 1, &unbound);
    imageView_.Reset();
    texture_.Reset();
    // The size stays 0 until both creations succeed. If one throws, the next valid frame differs
    // from 0 x 0 and builds the texture again instead of drawing with a null one.
    textureWidth_ = 0;
    textureHeight_ = 0;

    const D3D11_TEXTURE2D_DESC texture = bgra_texture(width, height, D3D11_BIND_SHADER_RESOURCE);
    check(device_->CreateTexture2D(&texture, nullptr, texture_.GetAddressOf()), "Image texture");
    check(device_->CreateShaderResourceView(texture_.Get(), nullptr, imageView_.GetAddressOf()),
          "Image view");
    textureWidth_ = width;
    textureHeight_ = height;
}

void GpuFramePainter::draw(ID3D11RenderTargetView* target, std::uint32_t targetWidth,
                           std::uint32_t targetHeight, const NativeFrame& frame, bool stretch,
                           int filter) {
    // The stored size starts at 0 x 0 and a checked frame has at least one pixel each way, so the
    // first draw creates the texture.
    if (frame.width != textureWidth_ || frame.height != textureHeight_) {
        recreateTexture(frame.width, frame.height);
    }
    // 0x00RRGGBB words are the bytes blue, green, red, 0: the texture's own layout.
    context_->UpdateSubresource(texture_.Get(), 0, nullptr, frame.pixels.data(), 4 * frame.width,
                                0);
    // The clear ignores the viewport and covers the whole target, which makes the black bars. It
    // must come before the return for an empty viewport.
    context_->ClearRenderTargetView(target, kOpaqueBlack);

    const PresentRect viewport = gpu_viewport(targetWidth, targetHeight, stretch);
    const ShaderSettings settings{
        .imageWidth = frame.width,
        .imageHeight = frame.height,
        .filter = static_cast<std::uint32_t>(filter),
        .pad = 0,
        .viewportX = viewport.x,
        .viewportY = viewport.y,
        .viewportWidth = viewport.width,
        .viewportHeight = viewport.height,
    };
    // A null box replaces the whole constant buffer; the pitches have no meaning for a buffer.
    context_->UpdateSubresource(constants_.Get(), 0, nullptr, &settings, 0, 0);
    if (viewport.width == 0 || viewport.height == 0) {
        return;
    }

    const D3D11_VIEWPORT area{
        .TopLeftX = static_cast<FLOAT>(viewport.x),
        .TopLeftY = static_cast<FLOAT>(viewport.y),
        .Width = static_cast<FLOAT>(viewport.width),
        .Height = static_cast<FLOAT>(viewport.height),
        .MinDepth = 0,
        .MaxDepth = 1,
    };
    context_->RSSetViewports(1, &area);
    context_->RSSetState(rasterizer_.Get());
    // Needed on each draw, since presenting a flip-model swap chain unbinds its back buffer from
    // the context.
    context_->OMSetRenderTargets(1, &target, nullptr);
    // There is no vertex buffer or input layout, so the vertex shader has to derive the three
    // positions from the vertex index alone.
    context_->IASetInputLayout(nullptr);
    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context_->VSSetShader(vertexShader_.Get(), nullptr, 0);
    context_->PSSetShader(pixelShader_.Get(), nullptr, 0);
    context_->PSSetShaderResources(0, 1, imageView_.GetAddressOf());
    context_->PSSetConstantBuffers(0, 1, constants_.GetAddressOf());
    context_->PSSetSamplers(0, 1, linearSampler_.GetAddressOf());
    context_->Draw(3, 0);
}

} // namespace velmora

/*
 * Copies a GPU texture into system memory as a frame of 32-bit words. The source goes to a staging
 * texture, which is mapped, read row by row and unmapped on leaving. Mapping waits for the GPU to
 * finish the copy, so a call stalls its thread.
 */
#include "present/d3d_readback_windows.hpp"

#include "present/result_check.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <wrl/client.h>

namespace velmora {
namespace {

constexpr std::uint32_t kColourBits = 0x00FFFFFF;

// Unmaps on every path, failures while copying included.
struct Unmap {
    ID3D11DeviceContext* context;
    ID3D11Resource* resource;
    ~Unmap() { context->Unmap(resource, 0); }
};

} // namespace

NativeFrame read_texture(ID3D11Device* device, ID3D11DeviceContext* context,
                         ID3D11Texture2D* source) {
    D3D11_TEXTURE2D_DESC description{};
    source->GetDesc(&description);
    // Size and format stay those of the source, because CopyResource needs matching textures. The
    // source must therefore have one level, one slice and one sample itself.
    description.MipLevels = 1;
    description.ArraySize = 1;
    description.SampleDesc = {1, 0};
    description.Usage = D3D11_USAGE_STAGING;
    description.BindFlags = 0;
    description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    description.MiscFlags = 0;
    Microsoft::WRL::ComPtr<ID3D11Texture2D> staging;
    check(device->CreateTexture2D(&description, nullptr, staging.GetAddressOf()),
          "Readback staging");
    context->CopyResource(staging.Get(), source);

    D3D11_MAPPED_SUBRESOURCE mapped{};
    check(context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), "Readback mapping");
    // Made only once Map has succeeded, and declared after the staging pointer, so it is destroyed
    // first and unmaps while the texture is still held.
    const Unmap unmap{context, staging.Get()};

    NativeFrame frame;
    frame.width = description.Width;
    frame.height = description.Height;
    frame.pixels.resize(std::size_t{frame.width} * frame.height);
    const auto* bytes = static_cast<const std::uint8_t*>(mapped.pData);
    for (std::uint32_t y = 0; y < frame.height; ++y) {
        std::uint32_t* row = frame.pixels.data() + std::size_t{y} * frame.width;
        std::memcpy(row, bytes + std::size_t{y} * mapped.RowPitch, 4 * std::size_t{frame.width});
        for (std::uint32_t x = 0; x < frame.width; ++x) {
            row[x] &= kColourBits;
        }
    }
    return frame;
}

} // namespace velmora

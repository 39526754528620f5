#pragma once

#include <cstdint>
#include <d3d11.h>

namespace velmora {

// A one-level B8G8R8A8_UNORM texture of default usage with the given bindings: the presenter's
// image texture (shader resource) and offscreen render targets.
inline D3D11_TEXTURE2D_DESC bgra_texture(std::uint32_t width, std::uint32_t height,
                                         UINT bindFlags) {
    D3D11_TEXTURE2D_DESC description{};
    description.Width = width;
    description.Height = height;
    description.MipLevels = 1;
    description.ArraySize = 1;
    description.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    description.SampleDesc.Count = 1;
    description.Usage = D3D11_USAGE_DEFAULT;
    description.BindFlags = bindFlags;
    return description;
}

} // namespace velmora

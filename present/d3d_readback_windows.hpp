#pragma once

#include "video/native_frame.hpp"

#include <d3d11.h>

namespace velmora {

// Copies a B8G8R8A8 texture into a new frame of 0x00RRGGBB pixels through a staging texture
// mapped for reading ("Readback staging", "Readback mapping"); the row pitch of the mapping is
// honoured and the alpha byte dropped.
NativeFrame read_texture(ID3D11Device* device, ID3D11DeviceContext* context,
                         ID3D11Texture2D* source);

} // namespace velmora

#pragma once

#include <cstdint>
#include <vector>

// The little-endian fields of the BMP and WAV headers.
namespace velmora {

// Appends the low `width` bytes of value, least significant first.
void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, unsigned width);

} // namespace velmora

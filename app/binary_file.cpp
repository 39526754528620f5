/*
 * Splits integers into bytes by shifting, independent of host byte order; width must not exceed 4.
 */
#include "app/binary_file.hpp"

namespace velmora {

void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace velmora

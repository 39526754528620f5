#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velmora {

// SHA-1 of the bytes as 40 lower-case hexadecimal characters. The Windows build asks the
// platform's CNG provider, the native build OpenSSL's libcrypto.
std::string sha1(std::span<const std::uint8_t> bytes);

} // namespace velmora

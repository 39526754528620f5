#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace velmora {

// A message naming a guest address: "<message> at 0x<lower-case hex>".
inline std::string at(std::string_view message, std::uint32_t address) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(address));
    return std::string(message) + " at 0x" + hex;
}

} // namespace velmora

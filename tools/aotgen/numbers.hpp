#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Numbers of the command line and the page plan, read strictly: digits only (hexadecimal ones
// with an optional "0x"), no sign, no blanks, nothing that does not fit in 64 bits.
namespace velmora::aotgen {

std::optional<std::uint64_t> parseHexNumber(std::string_view text);
std::optional<std::uint64_t> parseDecimalNumber(std::string_view text);

} // namespace velmora::aotgen

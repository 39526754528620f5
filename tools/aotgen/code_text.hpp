#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// Small helpers for writing C++ text.
namespace velmora::aotgen {

// "0x1f" style; `u` suffix so that every constant is unsigned.
std::string hex(std::uint32_t value);
std::string dec(std::uint32_t value);

// "name(a, b, c);" or, with statement false, the bare call expression.
std::string call(const std::string& name, std::initializer_list<std::string> arguments,
                 bool statement = true);

} // namespace velmora::aotgen

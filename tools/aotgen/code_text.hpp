#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Small helpers for writing C++ text.
namespace velmora::aotgen {

// "0x1f" style; `u` suffix so that every constant is unsigned.
std::string hex(std::uint32_t value);
std::string dec(std::uint32_t value);

// Outside text (a path) made safe to stand inside a line comment: control characters, the
// backslash (which before a line end would carry the comment onto the next line) and the '/'
// of "*/" are written as \xHH, so the text can neither end the comment nor the line.
std::string commentText(std::string_view text);

// "name(a, b, c);" or, with statement false, the bare call expression.
std::string call(const std::string& name, std::initializer_list<std::string> arguments,
                 bool statement = true);

} // namespace velmora::aotgen

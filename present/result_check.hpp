#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// "<label> failed: 0x" and the result as a 32-bit value in lower-case hexadecimal without leading
// zeros, so a failure always prints eight digits beginning with 8 to f.
std::string failure_message(std::string_view label, std::int32_t result);

// Raises a runtime error with failure_message when the result is negative (a failed HRESULT).
void check(std::int32_t result, std::string_view label);

} // namespace velmora

/*
 * Turns failed result codes into exceptions that name the operation.
 */
#include "present/result_check.hpp"

#include <cstdio>
#include <stdexcept>

namespace velmora {

std::string failure_message(std::string_view label, std::int32_t result) {
    // Room for eight digits and the terminating null.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%x",
                  static_cast<unsigned>(static_cast<std::uint32_t>(result)));
    std::string message(label);
    message += " failed: 0x";
    message += digits;
    return message;
}

void check(std::int32_t result, std::string_view label) {
    // Positive success codes such as S_FALSE pass as well as 0.
    if (result < 0) {
        throw std::runtime_error(failure_message(label, result));
    }
}

} // namespace velmora

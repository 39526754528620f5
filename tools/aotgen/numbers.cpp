#include "tools/aotgen/numbers.hpp"

#include <limits>

namespace velmora::aotgen {
namespace {

std::optional<unsigned> digitValue(char c, unsigned base) {
    unsigned value = base;
    if (c >= '0' && c <= '9') {
        value = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
        value = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
        value = static_cast<unsigned>(c - 'A' + 10);
    }
    if (value >= base) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> parseNumber(std::string_view text, unsigned base) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const std::optional<unsigned> digit = digitValue(c, base);
        if (!digit || value > (std::numeric_limits<std::uint64_t>::max() - *digit) / base) {
            return std::nullopt;
        }
        value = value * base + *digit;
    }
    return value;
}

} // namespace

std::optional<std::uint64_t> parseHexNumber(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    return parseNumber(text, 16);
}

std::optional<std::uint64_t> parseDecimalNumber(std::string_view text) {
    return parseNumber(text, 10);
}

} // namespace velmora::aotgen

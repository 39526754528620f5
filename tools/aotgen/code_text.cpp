/*
 * Builds the small pieces of C++ source text that the generator's other code joins together:
 * constants, comment text and calls.
 */
#include "tools/aotgen/code_text.hpp"

#include <cstdio>

namespace velmora::aotgen {

std::string hex(std::uint32_t value) {
    // The longest result, "0xffffffffu", takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%xu", value);
    return text;
}

std::string dec(std::uint32_t value) {
    return std::to_string(value);
}

std::string commentText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so bytes from 0x80 up are not taken for control characters and pass through
        // unchanged.
        const auto c = static_cast<unsigned char>(text[i]);
        const bool endsBlock = c == '/' && i > 0 && text[i - 1] == '*';
        if (c < 0x20 || c == 0x7F || c == '\\' || endsBlock) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            safe += escaped;
        } else {
            safe += static_cast<char>(c);
        }
    }
    return safe;
}

std::string call(const std::string& name, std::initializer_list<std::string> arguments,
                 bool statement) {
    std::string text = name + "(";
    bool first = true;
    for (const std::string& argument : arguments) {
        if (!first) {
            text += ", ";
        }
        text += argument;
        first = false;
    }
    text += ")";
    if (statement) {
        text += ";";
    }
    return text;
}

} // namespace velmora::aotgen

#include "tools/aotgen/code_text.hpp"

#include <cstdio>

namespace velmora::aotgen {

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%xu", value);
    return text;
}

std::string dec(std::uint32_t value) {
    return std::to_string(value);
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

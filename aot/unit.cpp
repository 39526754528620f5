/*
 * Turns an entry address or a page's message into a runtime error; the address prints in decimal.
 */
#include "aot/unit.hpp"

#include <stdexcept>
#include <string>

namespace velmora::aot {

void raiseUntranslatedEntry(std::uint32_t pc) {
    throw std::runtime_error("Untranslated native entry: " + std::to_string(pc));
}

void raiseUntranslatedSite(const char* message) {
    throw std::runtime_error(message);
}

} // namespace velmora::aot

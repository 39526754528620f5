#pragma once

#include <cstdint>

// What every generated page needs besides the templates: the failures of its entry switch and
// of its untranslated sites. Cold paths, kept out of line.
namespace velmora::aot {

[[noreturn]] void raiseUntranslatedEntry(std::uint32_t pc);

// message is the page's constant "Untranslated source operation at 0x...: KIND".
[[noreturn]] void raiseUntranslatedSite(const char* message);

} // namespace velmora::aot

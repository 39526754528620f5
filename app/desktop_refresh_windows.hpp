#pragma once

#include <ostream>

namespace velmora {

// Writes "Desktop refresh: <numerator>/<denominator> Hz" (flushed) when the desktop window
// manager reports its composition timing; nothing otherwise.
void printDesktopRefresh(std::ostream& out);

} // namespace velmora

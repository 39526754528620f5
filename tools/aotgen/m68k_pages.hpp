#pragma once

#include "tools/aotgen/guest_image.hpp"
#include "tools/aotgen/page_code.hpp"

#include <cstdint>

namespace velmora::aotgen {

// Linear sweep of one 68000 page: every even address whose instruction words lie in the image
// starts a unit, decodes that overlap included.
PageCode buildM68kPage(const GuestMemory& memory, std::uint32_t pageNumber);

} // namespace velmora::aotgen

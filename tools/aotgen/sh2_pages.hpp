#pragma once

#include "tools/aotgen/guest_image.hpp"
#include "tools/aotgen/page_code.hpp"

#include <cstdint>

namespace velmora::aotgen {

inline constexpr std::uint32_t kPageBytes = 256;

// Linear sweep of one SH-2 page: every even address whose word decodes is a unit; a delayed
// branch and its slot form one unit (guard width 4), and the slot address is a unit of its own.
PageCode buildSh2Page(const GuestMemory& memory, std::uint32_t pageNumber);

} // namespace velmora::aotgen

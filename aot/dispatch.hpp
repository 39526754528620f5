#pragma once

#include "aot/context.hpp"
#include "aot/data_bus.hpp"

#include <cstdint>

namespace velmora::aot {

// Runs the SH-2 until the budget is spent, pc reaches stopPc or stopFlag is set.
void run(Context& context, DataBus& bus, std::uint64_t budget);

} // namespace velmora::aot

namespace velmora::aot_sound {

// The same for the 68000, which has no native routines.
void run(Context& context, aot::DataBus& bus, std::uint64_t budget);

} // namespace velmora::aot_sound

#pragma once

#include "aot/context.hpp"
#include "aot/data_bus.hpp"

#include <cstddef>

// Every code form of the 68000 decoder, compiled (m68k_forms_source writes them).
namespace velmora::aot_sound {

using M68kForm = void (*)(Context&, aot::DataBus&);
extern const M68kForm kM68kForms[];
extern const std::size_t kM68kFormCount;

} // namespace velmora::aot_sound

#pragma once

#include "aot/context.hpp"
#include "aot/data_bus.hpp"

#include <cstddef>
#include <cstdint>

// Every code form of the 68000 decoder, compiled (m68k_forms_source writes them).
namespace velmora::aot_sound {

using M68kForm = void (*)(Context&, aot::DataBus&);
extern const M68kForm kM68kForms[];
extern const std::size_t kM68kFormCount;

// The translation of each of test::kM68kFormCases, in its order, with the instruction's length:
// its code after the charge, every transfer setting pc and returning.
struct M68kCaseForm {
    M68kForm run;
    std::uint32_t length;
};
extern const M68kCaseForm kM68kCaseForms[];

} // namespace velmora::aot_sound

/*
 * Gives host-order access to the SH-2 registers kept big-endian in the register area. Each
 * accessor turns its index or offset into a checked byte offset first, so a bad one throws
 * std::out_of_range before the area is touched.
 */
#include "aot/context.hpp"

#include "aot/big_endian.hpp"

#include <stdexcept>

namespace velmora::aot {
namespace {

constexpr unsigned kGeneralRegisters = 16;
constexpr const char* kInvalidRegister = "Invalid compatibility argument register";
constexpr const char* kInvalidField = "Invalid compatibility ABI field";

std::uint32_t checkedSpecial(std::uint32_t offset) {
    // Alignment counts as well as range: 258 lies between SR and PC but would straddle SR and GBR.
    if (offset < kOffsetSr || offset > kOffsetPc || offset % 4 != 0) {
        throw std::out_of_range(kInvalidField);
    }
    return offset;
}

std::uint32_t checkedRegister(unsigned index) {
    if (index >= kGeneralRegisters) {
        throw std::out_of_range(kInvalidRegister);
    }
    // R15 lands at byte 60, the last word this check lets through.
    return kOffsetR0 + 4 * index;
}

} // namespace

std::uint32_t Context::reg(unsigned index) const {
    return loadBe32(registers + checkedRegister(index));
}

void Context::reg(unsigned index, std::uint32_t value) {
    storeBe32(registers + checkedRegister(index), value);
}

std::uint32_t Context::special(std::uint32_t offset) const {
    return loadBe32(registers + checkedSpecial(offset));
}

void Context::special(std::uint32_t offset, std::uint32_t value) {
    storeBe32(registers + checkedSpecial(offset), value);
}

} // namespace velmora::aot

#pragma once

#include <cstdint>

namespace velmora::aot {

struct Context;

// The only way translated code reaches memory, devices and the source guard. Slot order after
// the destructor is fixed: runNativeFunction, read, write, verifySource.
class DataBus {
public:
    virtual ~DataBus() = default;

    // Asked before every SH-2 page dispatch; true means the routine at context.pc already ran
    // natively (pc moved, units charged).
    virtual bool runNativeFunction(Context& context);

    // width bytes at the guest address, most significant first, right-aligned.
    virtual std::uint64_t read(std::uint32_t address, std::uint32_t width) = 0;
    virtual void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) = 0;

    // Raises unless the loaded code at the address holds the opcode's width bytes.
    virtual void verifySource(std::uint32_t address, std::uint32_t opcode, std::uint32_t width) = 0;
};

inline bool DataBus::runNativeFunction(Context&) {
    return false;
}

} // namespace velmora::aot

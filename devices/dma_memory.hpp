#pragma once

#include <cstdint>

namespace velmora {

// The memory both DMA engines move data through. The session answers it with its memory map;
// slot order after the destructor is fixed: read, write, validateRange.
class NativeDmaMemory {
public:
    virtual ~NativeDmaMemory() = default;

    // width bytes at the guest address, most significant first, right-aligned.
    virtual std::uint64_t read(std::uint32_t address, std::uint32_t width) = 0;
    virtual void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) = 0;

    // Raises unless the whole range may take part in a transfer in that direction; returns the
    // folded address.
    virtual std::uint32_t validateRange(std::uint32_t address, std::uint64_t length,
                                        bool destination) = 0;
};

} // namespace velmora

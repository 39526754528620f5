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

// Guest ranges that a DMA engine may copy as one block: the host bytes of a range when the whole
// range lies in one plain memory that a unit-by-unit transfer would read or write with no other
// effect, with every unit passing the range check; null otherwise (the engine then moves it unit
// by unit through NativeDmaMemory, with that path's checks and messages).
class NativeDmaBlocks {
public:
    virtual const std::uint8_t* plainSource(std::uint32_t address, std::uint32_t length) = 0;
    virtual std::uint8_t* plainDestination(std::uint32_t address, std::uint32_t length) = 0;

protected:
    ~NativeDmaBlocks() = default;
};

} // namespace velmora

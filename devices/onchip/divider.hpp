#pragma once

#include <cstdint>

namespace velmora {

// The SH-2 division unit (DIVU) of one CPU. Registers by offset from 0xFFFFFF00; a division
// runs at once, inside the write that starts it.
struct NativeDivider {
    std::int32_t dvsr = 0;      // divisor
    std::uint32_t dvdnth = 0;   // dividend high word before, remainder after a division
    std::uint32_t dvdntl = 0;   // quotient
    std::uint32_t dvcr = 0;     // bit 0 OVF, bit 1 OVFIE
    std::uint32_t vcrdiv = 0;   // vector number, 7 bits
    bool remainderValid = true; // dvdnth holds a defined value

    std::uint32_t read(std::uint32_t offset) const;
    void write(std::uint32_t offset, std::uint32_t value);
    void divide(std::int64_t dividend);
};

} // namespace velmora

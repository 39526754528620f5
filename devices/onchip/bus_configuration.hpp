#pragma once

#include <cstdint>

namespace velmora {

// The SH-2 bus-state controller of one CPU: BCR1, BCR2, WCR, MCR (index 0-3).
struct NativeBusConfiguration {
    std::uint32_t bcr1 = 0;
    std::uint32_t bcr2 = 0;
    std::uint32_t wcr = 0;
    std::uint32_t mcr = 0;

    std::uint32_t read(std::uint32_t index) const;
    void write(std::uint32_t index, std::uint32_t value);
};

} // namespace velmora

/*
 * Maps each interrupt source to its level and records a posted source as one bit, in IST or the
 * posted set. Sources of 14 or more throw before anything is indexed or shifted.
 */
#include "devices/scu/scu_interrupts.hpp"

#include <array>
#include <stdexcept>

namespace velmora {

namespace {

constexpr std::size_t kIstIndex = 0xA4 / 4;
// Indexed by source number: 7 and 8 share level 8, and 13 gets level 2.
constexpr std::array<std::uint32_t, kScuSourceCount> kLevels{15, 14, 13, 12, 11, 10, 9,
                                                             8,  8,  6,  6,  5,  3,  2};

void checkSource(std::uint32_t source) {
    if (source >= kScuSourceCount) {
        throw std::out_of_range("Unknown SCU interrupt source");
    }
}

} // namespace

std::uint32_t scuInterruptLevel(std::uint32_t source) {
    checkSource(source);
    return kLevels[source];
}

void postScu(NativePlatform& platform, std::uint32_t& postedInterrupts, std::uint32_t source) {
    checkSource(source);
    const std::uint32_t bit = 1u << source;
    if (platform.interruptMask & bit) {
        platform.scuRegisters[kIstIndex] |= bit;
    } else {
        postedInterrupts |= bit;
    }
}

} // namespace velmora

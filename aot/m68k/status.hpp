#pragma once

#include "aot/m68k/registers.hpp"
#include "aot/m68k/routines.hpp"

#include <cstdint>

// The 68000 status register. The flag bytes are authoritative; instructions that write or read
// the status register or its condition-code byte as a whole also rewrite the packed copy.
namespace velmora::aot_sound::m68k {

inline void storePackedStatus(Context& c, std::uint32_t sr) {
    storeBe16(c.registers + kOffsetSr, static_cast<std::uint16_t>(sr));
}

// MOVE to SR (and the result of ANDI/EORI/ORI to SR): the word is the packed register.
inline void moveToSr(Context& c, std::uint32_t sr) {
    storePackedStatus(c, sr);
    setFlag(c, kOffsetT, (sr >> 15 & 1) != 0);
    setFlag(c, kOffsetS, (sr >> 13 & 1) != 0);
    c.registers[kOffsetI] = static_cast<std::uint8_t>(sr >> 8 & 7);
    setFlag(c, kOffsetX, (sr >> 4 & 1) != 0);
    setFlag(c, kOffsetN, (sr >> 3 & 1) != 0);
    setFlag(c, kOffsetZ, (sr >> 2 & 1) != 0);
    setFlag(c, kOffsetV, (sr >> 1 & 1) != 0);
    setFlag(c, kOffsetC, (sr & 1) != 0);
}

// MOVE from SR: the status word, also stored as the packed register.
inline std::uint32_t moveFromSr(Context& c) {
    const std::uint16_t sr = packStatus(c);
    storePackedStatus(c, sr);
    return sr;
}

// MOVE to CCR, ANDI/EORI to CCR: the low five bits become X N Z V C.
inline void moveToCcr(Context& c, std::uint32_t ccr) {
    setFlag(c, kOffsetX, (ccr >> 4 & 1) != 0);
    setFlag(c, kOffsetN, (ccr >> 3 & 1) != 0);
    setFlag(c, kOffsetZ, (ccr >> 2 & 1) != 0);
    setFlag(c, kOffsetV, (ccr >> 1 & 1) != 0);
    setFlag(c, kOffsetC, (ccr & 1) != 0);
    storePackedStatus(c, packStatus(c));
}
inline void andiCcr(Context& c, std::uint32_t mask) {
    moveToCcr(c, packStatus(c) & mask);
}
inline void eoriCcr(Context& c, std::uint32_t mask) {
    moveToCcr(c, packStatus(c) ^ mask);
}
inline void oriCcr(Context& c, std::uint32_t mask) {
    orCcr(c, static_cast<std::uint8_t>(mask));
}

inline void andiSr(Context& c, std::uint32_t mask) {
    moveToSr(c, packStatus(c) & mask);
}
inline void eoriSr(Context& c, std::uint32_t mask) {
    moveToSr(c, packStatus(c) ^ mask);
}
inline void oriSr(Context& c, std::uint32_t mask) {
    moveToSr(c, packStatus(c) | mask);
}

} // namespace velmora::aot_sound::m68k

/*
 * Keeps the 68000 status register in two forms in step: one byte per flag, and a packed big-endian
 * word built from those bytes.
 */
#include "aot/big_endian.hpp"
#include "aot/m68k/routines.hpp"

namespace velmora::aot_sound {
namespace {

// Status register bit positions.
constexpr unsigned kBitT = 15;
constexpr unsigned kBitS = 13;
constexpr unsigned kBitI = 8;
constexpr unsigned kBitX = 4;
constexpr unsigned kBitN = 3;
constexpr unsigned kBitZ = 2;
constexpr unsigned kBitV = 1;
constexpr unsigned kBitC = 0;

// Can set a flag but not clear one: mask 0x05 turns on Z and C and leaves X, N and V alone.
void orBit(Context& context, std::uint32_t offset, std::uint8_t mask, unsigned bit) {
    context.registers[offset] |= (mask >> bit) & 1;
}

} // namespace

// Nothing is masked here, so each flag byte must be 0 or 1; a 2 in C would show up as V.
std::uint16_t packStatus(const Context& context) {
    const std::uint8_t* r = context.registers;
    return static_cast<std::uint16_t>(
        r[kOffsetT] << kBitT | r[kOffsetS] << kBitS | r[kOffsetI] << kBitI | r[kOffsetX] << kBitX |
        r[kOffsetN] << kBitN | r[kOffsetZ] << kBitZ | r[kOffsetV] << kBitV | r[kOffsetC] << kBitC);
}

void orCcr(Context& context, std::uint8_t mask) {
    orBit(context, kOffsetX, mask, kBitX);
    orBit(context, kOffsetN, mask, kBitN);
    orBit(context, kOffsetZ, mask, kBitZ);
    orBit(context, kOffsetV, mask, kBitV);
    orBit(context, kOffsetC, mask, kBitC);
    // Packing comes last so that the stored word includes the bits just set.
    storeBe16(context.registers + kOffsetSr, packStatus(context));
}

} // namespace velmora::aot_sound

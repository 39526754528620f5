#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// 68000 effective-address fields: which modes an instruction allows, and one decoded operand as
// the C++ record the templates take (aot/m68k/operands.hpp).
namespace velmora::aotgen {

// The big-endian word at a guest address, if the image holds it.
using M68kWords = std::function<std::optional<std::uint16_t>(std::uint32_t)>;

// One bit per addressing mode.
namespace ea {
inline constexpr unsigned kDn = 1 << 0;
inline constexpr unsigned kAn = 1 << 1;
inline constexpr unsigned kInd = 1 << 2;
inline constexpr unsigned kPostInc = 1 << 3;
inline constexpr unsigned kPreDec = 1 << 4;
inline constexpr unsigned kDisp = 1 << 5;
inline constexpr unsigned kIndex = 1 << 6;
inline constexpr unsigned kAbsW = 1 << 7;
inline constexpr unsigned kAbsL = 1 << 8;
inline constexpr unsigned kPcDisp = 1 << 9;
inline constexpr unsigned kPcIndex = 1 << 10;
inline constexpr unsigned kImm = 1 << 11;

inline constexpr unsigned kAll = (1 << 12) - 1;
inline constexpr unsigned kData = kAll & ~kAn;
inline constexpr unsigned kMemory = kData & ~kDn;
inline constexpr unsigned kControl = kInd | kDisp | kIndex | kAbsW | kAbsL | kPcDisp | kPcIndex;
inline constexpr unsigned kAlterable =
    kDn | kAn | kInd | kPostInc | kPreDec | kDisp | kIndex | kAbsW | kAbsL;
inline constexpr unsigned kDataAlterable = kAlterable & ~kAn;
inline constexpr unsigned kMemoryAlterable = kDataAlterable & ~kDn;
inline constexpr unsigned kControlAlterable = kControl & kAlterable;
} // namespace ea

struct M68kOperand {
    unsigned mode = 0;                            // one of the ea:: bits
    unsigned reg = 0;                             // register field
    std::string text;                             // "m68k::Disp{1, 0xfffffffcu}"
    std::optional<std::uint32_t> constantAddress; // abs.W, abs.L, d16(PC)
    bool laterIndexFormat = false;                // index word with a scale or in the full format
};

// Reads the words of one instruction in order; `length` counts the bytes read so far.
class M68kWordStream {
public:
    M68kWordStream(const M68kWords& words, std::uint32_t address)
        : words_(words), address_(address) {}

    // Raised when a word lies outside the image.
    struct Missing {};

    std::uint16_t next();
    std::uint32_t address() const { return address_; }
    std::uint32_t length() const { return length_; }
    std::uint32_t nextAddress() const { return address_ + length_; }

private:
    const M68kWords& words_;
    std::uint32_t address_;
    std::uint32_t length_ = 0;
};

// Decodes mode and register fields for an operand of `bytes` (1, 2, 4) bytes, reading its
// extension words; none when the mode is not among `allowed` or is no 68000 mode.
std::optional<M68kOperand> decodeOperand(M68kWordStream& stream, unsigned mode, unsigned reg,
                                         unsigned bytes, unsigned allowed);

} // namespace velmora::aotgen

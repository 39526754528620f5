#pragma once

#include "aot/data_bus.hpp"
#include "aot/m68k/registers.hpp"

#include <cstdint>

// Effective addresses. The generator writes each operand as one of these small records with
// constant fields; the templates locate it (applying (An)+ and -(An) once), then load or store.
// Addresses are 32-bit with wrap-around and reach the bus unmasked.
namespace velmora::aot_sound::m68k {

struct Dn {
    unsigned n;
};
struct An {
    unsigned n;
};
struct Ind {
    unsigned n;
};
struct PostInc {
    unsigned n;
};
struct PreDec {
    unsigned n;
};
// d16(An); the displacement is already sign-extended.
struct Disp {
    unsigned n;
    std::uint32_t displacement;
};
// d8(An, Xn); x is 0-15 (D0-D7, A0-A7), wide picks all of Xn instead of its low word.
struct Index {
    unsigned n;
    std::uint32_t displacement;
    unsigned x;
    bool wide;
};
// abs.W, abs.L and d16(PC): a constant address.
struct Abs {
    std::uint32_t address;
};
// d8(PC, Xn): the extension word's address plus displacement is the constant base.
struct PcIndex {
    std::uint32_t base;
    unsigned x;
    bool wide;
};
struct Imm {
    std::uint32_t value;
};

// Where a located operand lives.
struct DataLocation {
    unsigned n;
};
struct AddressLocation {
    unsigned n;
};
struct MemoryLocation {
    std::uint32_t address;
};
struct ImmediateLocation {
    std::uint32_t value;
};

// (An)+ and -(An) step by the operand size; a byte access through A7 keeps the stack even.
template <unsigned B> inline constexpr std::uint32_t step(unsigned n) {
    return B == 1 && n == 7 ? 2 : B;
}

inline std::uint32_t indexValue(const Context& c, unsigned x, bool wide) {
    const std::uint32_t value = reg(c, x);
    return wide ? value : signExtend<2>(value);
}

// The address of a memory or control operand; (An)+ and -(An) update An.
template <unsigned B> inline std::uint32_t address(Context& c, Ind op) {
    return a(c, op.n);
}
template <unsigned B> inline std::uint32_t address(Context& c, PostInc op) {
    const std::uint32_t old = a(c, op.n);
    setA(c, op.n, old + step<B>(op.n));
    return old;
}
template <unsigned B> inline std::uint32_t address(Context& c, PreDec op) {
    const std::uint32_t next = a(c, op.n) - step<B>(op.n);
    setA(c, op.n, next);
    return next;
}
template <unsigned B> inline std::uint32_t address(Context& c, Disp op) {
    return a(c, op.n) + op.displacement;
}
template <unsigned B> inline std::uint32_t address(Context& c, Index op) {
    return a(c, op.n) + op.displacement + indexValue(c, op.x, op.wide);
}
template <unsigned B> inline std::uint32_t address(Context&, Abs op) {
    return op.address;
}
template <unsigned B> inline std::uint32_t address(Context& c, PcIndex op) {
    return op.base + indexValue(c, op.x, op.wide);
}

// LEA, PEA, JMP, JSR: the control address, no size.
template <class Op> inline std::uint32_t controlAddress(Context& c, Op op) {
    return address<4>(c, op);
}

template <unsigned B> inline DataLocation locate(Context&, Dn op) {
    return {op.n};
}
template <unsigned B> inline AddressLocation locate(Context&, An op) {
    return {op.n};
}
template <unsigned B> inline ImmediateLocation locate(Context&, Imm op) {
    return {op.value};
}
template <unsigned B, class Op> inline MemoryLocation locate(Context& c, Op op) {
    return {address<B>(c, op)};
}

template <unsigned B> inline std::uint32_t load(Context& c, aot::DataBus&, DataLocation l) {
    return d(c, l.n) & kMask<B>;
}
template <unsigned B> inline std::uint32_t load(Context& c, aot::DataBus&, AddressLocation l) {
    return a(c, l.n) & kMask<B>;
}
template <unsigned B> inline std::uint32_t load(Context&, aot::DataBus&, ImmediateLocation l) {
    return l.value & kMask<B>;
}
template <unsigned B> inline std::uint32_t load(Context&, aot::DataBus& bus, MemoryLocation l) {
    return static_cast<std::uint32_t>(bus.read(l.address, B));
}

template <unsigned B>
inline void store(Context& c, aot::DataBus&, DataLocation l, std::uint32_t value) {
    setDPart<B>(c, l.n, value);
}
template <unsigned B>
inline void store(Context&, aot::DataBus& bus, MemoryLocation l, std::uint32_t value) {
    bus.write(l.address, B, value & kMask<B>);
}

// Locate and load in one step: a source operand.
template <unsigned B, class Op> inline std::uint32_t read(Context& c, aot::DataBus& bus, Op op) {
    return load<B>(c, bus, locate<B>(c, op));
}

// Locate and store in one step: a destination written without being read.
template <unsigned B, class Op>
inline void write(Context& c, aot::DataBus& bus, Op op, std::uint32_t value) {
    store<B>(c, bus, locate<B>(c, op), value);
}

} // namespace velmora::aot_sound::m68k

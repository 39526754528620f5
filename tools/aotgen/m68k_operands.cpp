#include "tools/aotgen/m68k_operands.hpp"

#include "tools/aotgen/code_text.hpp"

namespace velmora::aotgen {
namespace {

// Brief index word: D/A 15, register 14-12, W/L 11, scale 10-9, full format 8, displacement 7-0.
constexpr unsigned kIndexLaterBits = 0x0700;

std::uint32_t signExtend16(std::uint16_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(v)));
}
std::uint32_t signExtend8(std::uint32_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(v)));
}

struct IndexWord {
    unsigned x;
    bool wide;
    std::uint32_t displacement;
    bool later;
};

IndexWord indexWord(std::uint16_t w) {
    return {static_cast<unsigned>(w >> 12), (w & 0x0800) != 0, signExtend8(w & 0xFF),
            (w & kIndexLaterBits) != 0};
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

} // namespace

std::uint16_t M68kWordStream::next() {
    const auto word = words_(address_ + length_);
    length_ += 2;
    if (!word) {
        throw Missing{};
    }
    return *word;
}

std::optional<M68kOperand> decodeOperand(M68kWordStream& stream, unsigned mode, unsigned reg,
                                         unsigned bytes, unsigned allowed) {
    static constexpr unsigned kSpecialModes[] = {ea::kAbsW, ea::kAbsL, ea::kPcDisp, ea::kPcIndex,
                                                 ea::kImm};
    M68kOperand op;
    op.reg = reg;
    if (mode < 7) {
        op.mode = 1u << mode;
    } else if (reg < 5) {
        op.mode = kSpecialModes[reg];
    } else {
        return std::nullopt;
    }
    if ((op.mode & allowed) == 0) {
        return std::nullopt;
    }
    const std::string r = dec(reg);
    switch (op.mode) {
    case ea::kDn:
        op.text = "m68k::Dn{" + r + "}";
        break;
    case ea::kAn:
        op.text = "m68k::An{" + r + "}";
        break;
    case ea::kInd:
        op.text = "m68k::Ind{" + r + "}";
        break;
    case ea::kPostInc:
        op.text = "m68k::PostInc{" + r + "}";
        break;
    case ea::kPreDec:
        op.text = "m68k::PreDec{" + r + "}";
        break;
    case ea::kDisp:
        op.text = "m68k::Disp{" + r + ", " + hex(signExtend16(stream.next())) + "}";
        break;
    case ea::kIndex: {
        const IndexWord w = indexWord(stream.next());
        op.laterIndexFormat = w.later;
        op.text = "m68k::Index{" + r + ", " + hex(w.displacement) + ", " + dec(w.x) + ", " +
                  flag(w.wide) + "}";
        break;
    }
    case ea::kAbsW:
        op.constantAddress = signExtend16(stream.next());
        break;
    case ea::kAbsL: {
        const std::uint32_t high = stream.next();
        op.constantAddress = high << 16 | stream.next();
        break;
    }
    case ea::kPcDisp: {
        const std::uint32_t base = stream.nextAddress();
        op.constantAddress = base + signExtend16(stream.next());
        break;
    }
    case ea::kPcIndex: {
        const std::uint32_t base = stream.nextAddress();
        const IndexWord w = indexWord(stream.next());
        op.laterIndexFormat = w.later;
        op.text = "m68k::PcIndex{" + hex(base + w.displacement) + ", " + dec(w.x) + ", " +
                  flag(w.wide) + "}";
        break;
    }
    default: { // immediate
        std::uint32_t value = stream.next();
        if (bytes == 4) {
            value = value << 16 | stream.next();
        } else if (bytes == 1) {
            value &= 0xFF;
        }
        op.text = "m68k::Imm{" + hex(value) + "}";
        break;
    }
    }
    if (op.constantAddress) {
        op.text = "m68k::Abs{" + hex(*op.constantAddress) + "}";
    }
    return op;
}

} // namespace velmora::aotgen

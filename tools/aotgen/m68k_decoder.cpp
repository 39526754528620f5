/*
 * Decodes one 68000 instruction into a mnemonic, a length and the C++ text that carries out its
 * effect through m68k:: helpers. decodeM68k builds a Decoder, whose run reads the operation word,
 * sorts it by its top four bits and lets the chosen method take extension words from the stream in
 * instruction order. Those methods finish through plain, site or returnFrom, or fill out_
 * themselves, and return false for a word that has no meaning here. An instruction marked with a
 * site leaves run without code, and a stream that runs out ends the decoding by exception.
 */
#include "tools/aotgen/m68k_decoder.hpp"

#include "tools/aotgen/code_text.hpp"

#include <cctype>

namespace velmora::aotgen {
namespace {

// Indexed by the four-bit condition field. Entries 0 and 1 serve only Scc and DBcc, since branch
// uses those two values for BRA and BSR.
constexpr const char* kConditions[16] = {"t",  "f",  "hi", "ls", "cc", "cs", "ne", "eq",
                                         "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};

// Bit-field words of later processors: line E, size field 3, bit 11 set.
constexpr std::uint16_t kBitFieldMask = 0xF8C0;
constexpr std::uint16_t kBitFieldMatch = 0xE8C0;
constexpr std::uint16_t kIllegal = 0x4AFC;

// Looks at the low 16 bits only. The result stays unsigned, so adding it wraps as a subtraction:
// 0xFFFE becomes 0xFFFFFFFE, which moves an address back by 2.
std::uint32_t signExtend16(std::uint32_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(v)));
}
std::uint32_t signExtend8(std::uint32_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(v)));
}

// The common size field (bits 7-6): bytes, or 0 for the field value 3.
unsigned sizeBytes(unsigned field) {
    return field == 3 ? 0 : 1u << field;
}

// Every width other than 1 and 2 reads as long, so callers must rule out the 0 that sizeBytes
// gives for field value 3 beforehand.
std::string suffix(unsigned bytes) {
    return bytes == 1 ? ".b" : bytes == 2 ? ".w" : ".l";
}

// sized("move", 2) gives "m68k::move<2>"; the operand width becomes a template argument of the
// generated call.
std::string sized(const std::string& name, unsigned bytes) {
    return "m68k::" + name + "<" + dec(bytes) + ">";
}

std::string lowerCase(std::string text) {
    for (char& ch : text) {
        // std::tolower is defined only for unsigned char values and EOF, hence the inner cast.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return text;
}

std::string dataRegister(unsigned n) {
    return "m68k::Dn{" + dec(n) + "}";
}
std::string immediate(std::uint32_t v) {
    return "m68k::Imm{" + hex(v) + "}";
}

// Holds the state of a single instruction. Nothing resets the members, so a Decoder serves for one
// call of run. The methods return true once out_ describes the instruction and false to have the
// word reported as undefined.
class Decoder {
public:
    Decoder(const M68kWords& words, std::uint32_t address) : stream_(words, address) {}

    M68kInstruction run() {
        op_ = stream_.next();
        mode_ = (op_ >> 3) & 7;
        reg_ = op_ & 7;
        // Must come before decode, where shift would take these words for memory shifts: 0xE9D0
        // would read as asl.w on (a0), because only two bits of its kind field are looked at
        // there.
        if ((op_ & kBitFieldMask) == kBitFieldMatch) {
            return undefined(M68kSite::BitField);
        }
        // A method may fail after it has read extension words. That does no harm, because the
        // result is then built anew and the stream's length is not used.
        if (!decode()) {
            return undefined(M68kSite::UndefinedWord);
        }
        out_.defined = true;
        out_.length = stream_.length();
        // A site set by the instruction itself takes precedence over the one for the index format.
        if (laterIndex_ && !out_.site) {
            out_.site = M68kSite::Index68020;
        }
        // Some methods write their code first and mark a site afterwards, such as the bit
        // operations with a large bit number. Clearing it here keeps the rule that a site carries
        // no code.
        if (out_.site) {
            out_.code.clear();
        }
        return out_;
    }

private:
    // Starts from a fresh M68kInstruction, so nothing from out_ gets through; defined and length
    // keep their default values.
    static M68kInstruction undefined(M68kSite site) {
        M68kInstruction insn;
        insn.mnemonic = "undefined word";
        insn.site = site;
        return insn;
    }

    // `allowed` is the set of addressing modes the instruction accepts, and an empty result makes
    // the callers return false. An index word in the later format is only noted, so decoding
    // continues and run decides at the end.
    std::optional<M68kOperand> operand(unsigned mode, unsigned reg, unsigned bytes,
                                       unsigned allowed) {
        auto op = decodeOperand(stream_, mode, reg, bytes, allowed);
        if (op && op->laterIndexFormat) {
            laterIndex_ = true;
        }
        return op;
    }
    // The operand named by the low six bits of the operation word, where most instructions keep
    // their only or their source operand.
    std::optional<M68kOperand> low(unsigned bytes, unsigned allowed) {
        return operand(mode_, reg_, bytes, allowed);
    }

    // The address behind the words read so far. It is the fall-through address only after the last
    // extension word has been taken, and the base of a branch only before the first.
    std::uint32_t next() const { return stream_.nextAddress(); }

    bool plain(std::string mnemonic, std::string effect) {
        out_.mnemonic = std::move(mnemonic);
        // next() is called here, after the caller's arguments were evaluated. That is why link can
        // take its displacement word inside the argument list and still get the right following
        // address. Each pair in code holds C++ text and the guest address to go on to, if there is
        // one.
        out_.code = {{std::move(effect), next()}};
        return true;
    }
    // Returns true because the instruction is recognised; the site takes the place of generated
    // code.
    bool site(std::string mnemonic, M68kSite site) {
        out_.mnemonic = std::move(mnemonic);
        out_.site = site;
        return true;
    }
    bool returnFrom(std::string mnemonic, const std::string& pop) {
        out_.mnemonic = std::move(mnemonic);
        // The return address is known only when the generated code runs, so neither pair names a
        // following address and the text stores the program counter and returns.
        out_.code = {{"c.pc = " + pop + ";", std::nullopt}, {"return;", std::nullopt}};
        return true;
    }

    bool decode() {
        switch (op_ >> 12) {
        case 0x0:
            return line0();
        case 0x1:
        case 0x2:
        case 0x3:
            return move();
        case 0x4:
            return line4();
        case 0x5:
            return line5();
        case 0x6:
            return branch();
        case 0x7:
            return moveq();
        case 0x8:
            return line8();
        case 0x9:
            return addOrSub(true);
        case 0xB:
            return lineB();
        case 0xC:
            return lineC();
        case 0xD:
            return addOrSub(false);
        case 0xE:
            return shift();
        default: // line A and line F
            return false;
        }
    }

    // Bit operations: type 0 BTST, 1 BCHG, 2 BCLR, 3 BSET; `bit` is the bit-number expression.
    bool bitOperation(unsigned type, const std::string& bit, unsigned testModes) {
        static constexpr const char* kKinds[] = {"Test", "Change", "Clear", "Set"};
        static constexpr const char* kNames[] = {"btst", "bchg", "bclr", "bset"};
        // BTST only reads, so it may accept more modes than the three kinds that write their
        // operand back.
        const auto op = low(1, type == 0 ? testModes : ea::kDataAlterable);
        if (!op) {
            return false;
        }
        return plain(kNames[type],
                     call(std::string("m68k::bitOperation<m68k::Bit::") + kKinds[type] + ">",
                          {"c", "bus", bit, op->text}));
    }

    bool line0() {
        const unsigned type = (op_ >> 6) & 3;
        // Bit 8 set means that the bit number comes from a data register, or MOVEP where the mode
        // field says address register.
        if ((op_ & 0x0100) != 0) {
            const unsigned dn = (op_ >> 9) & 7;
            if (mode_ == 1) {
                // The low bit of type picks the width and the high bit the direction: type 3 is a
                // long from register to memory.
                const unsigned bytes = (type & 1) != 0 ? 4 : 2;
                const std::uint32_t displacement = signExtend16(stream_.next());
                const bool toMemory = type >= 2;
                return plain("movep" + suffix(bytes),
                             call(sized(toMemory ? "movepToMemory" : "movepFromMemory", bytes),
                                  {"c", "bus", dec(dn), dec(reg_), hex(displacement)}));
            }
            return bitOperation(type, call("m68k::d", {"c", dec(dn)}, false), ea::kData);
        }
        const unsigned group = (op_ >> 9) & 7;
        if (group == 4) {
            // The bit number stands before the operand's own extension words, so it has to be read
            // first.
            const std::uint16_t number = stream_.next();
            if (!bitOperation(type, hex(number & 0xFF), ea::kData & ~ea::kImm)) {
                return false;
            }
            // Only the low byte went into the call above; the site makes run drop that call.
            if ((number & 0xFF00) != 0) {
                out_.site = M68kSite::BitNumber68020;
            }
            return true;
        }
        // Tested after group 4, because there type 3 is a valid BSET and not a missing size.
        if (group == 7 || type == 3) {
            return false;
        }
        static constexpr const char* kNames[] = {"ori", "andi", "subi", "addi", "", "eori", "cmpi"};
        // Mode 7, register 4 would be an immediate destination; ORI, ANDI and EORI use that
        // pattern for the status registers, with byte size for the condition codes and word size
        // for the whole register.
        const bool toStatus = mode_ == 7 && reg_ == 4;
        if (toStatus) {
            if ((group != 0 && group != 1 && group != 5) || type == 2) {
                return false;
            }
            const std::uint16_t value = stream_.next();
            const bool sr = type == 1;
            return plain(std::string(kNames[group]) + (sr ? " to sr" : " to ccr"),
                         call(std::string("m68k::") + kNames[group] + (sr ? "Sr" : "Ccr"),
                              {"c", hex(sr ? value : value & 0xFF)}));
        }
        const unsigned bytes = sizeBytes(type);
        // The immediate precedes the destination's extension words, so these two lines cannot
        // change places.
        const auto source = operand(7, 4, bytes, ea::kImm);
        const auto destination = low(bytes, ea::kDataAlterable);
        if (!destination) {
            return false;
        }
        // Indexed by group like kNames. The entries stop where the width belongs: group 0 with
        // words gives m68k::logic<m68k::Logic::Or, 2>. Group 4 was handled above, and its empty
        // entry only keeps the positions right.
        static constexpr const char* kTemplates[] = {"logic<m68k::Logic::Or, ",
                                                     "logic<m68k::Logic::And, ",
                                                     "sub<",
                                                     "add<",
                                                     "",
                                                     "logic<m68k::Logic::Eor, ",
                                                     "cmp<"};
        return plain(kNames[group] + suffix(bytes),
                     call(std::string("m68k::") + kTemplates[group] + dec(bytes) + ">",
                          {"c", "bus", source->text, destination->text}));
    }

    bool move() {
        const unsigned field = op_ >> 12;
        // MOVE has its own size code, in which 1 is byte, 3 is word and 2 is long, so sizeBytes
        // does not fit.
        const unsigned bytes = field == 1 ? 1 : field == 3 ? 2 : 4;
        const auto source = low(bytes, bytes == 1 ? ea::kAll & ~ea::kAn : ea::kAll);
        if (!source) {
            return false;
        }
        // The destination has its mode and register fields the other way round from the source. In
        // 0x2041 the source is d1, the destination mode is 1 and its register 0, which makes
        // movea.l d1,a0.
        const unsigned mode = (op_ >> 6) & 7;
        const unsigned reg = (op_ >> 9) & 7;
        if (mode == 1) {
            if (bytes == 1) {
                return false;
            }
            return plain("movea" + suffix(bytes),
                         call(sized("movea", bytes), {"c", "bus", source->text, dec(reg)}));
        }
        const auto destination = operand(mode, reg, bytes, ea::kDataAlterable);
        if (!destination) {
            return false;
        }
        return plain("move" + suffix(bytes),
                     call(sized("move", bytes), {"c", "bus", source->text, destination->text}));
    }

    // NEGX, CLR, NEG, NOT and their status-register neighbours (size field 3).
    bool unary(unsigned group, unsigned type) {
        static constexpr const char* kNames[] = {"negx", "clr", "neg", "not"};
        static constexpr const char* kTemplates[] = {"negx", "clr", "neg", "logicalNot"};
        if (type == 3) {
            if (group == 1) {
                return false; // MOVE from CCR: later processors
            }
            if (group == 0) {
                const auto op = low(2, ea::kDataAlterable);
                return op && plain("move from sr", call("m68k::write<2>", {"c", "bus", op->text,
                                                                           "m68k::moveFromSr(c)"}));
            }
            // Both moves read a word, also the one that goes to the condition codes.
            const auto op = low(2, ea::kData);
            const std::string target = group == 2 ? "m68k::moveToCcr" : "m68k::moveToSr";
            return op &&
                   plain(group == 2 ? "move to ccr" : "move to sr",
                         call(target, {"c", call("m68k::read<2>", {"c", "bus", op->text}, false)}));
        }
        const unsigned bytes = sizeBytes(type);
        const auto op = low(bytes, ea::kDataAlterable);
        if (!op) {
            return false;
        }
        // Byte size with a short absolute address is singled out; the word and long forms on the
        // same operand get ordinary code.
        if (group == 0 && bytes == 1 && op->mode == ea::kAbsW) {
            return site("negx.b abs.w", M68kSite::NegxByteAbsShort);
        }
        return plain(kNames[group] + suffix(bytes),
                     call(sized(kTemplates[group], bytes), {"c", "bus", op->text}));
    }

    bool movem(bool toMemory, unsigned bytes) {
        // The register list comes before the operand's extension words in the instruction.
        const std::uint16_t list = stream_.next();
        const unsigned allowed =
            toMemory ? ea::kControlAlterable | ea::kPreDec : ea::kControl | ea::kPostInc;
        const auto op = low(bytes, allowed);
        if (!op) {
            return false;
        }
        const std::string mnemonic = "movem" + suffix(bytes);
        if (op->mode == ea::kPreDec || op->mode == ea::kPostInc) {
            // The list runs backwards for predecrement, where bit 0 stands for a7 and bit 7 for
            // a0. For a3 the bit to test is therefore 4 with predecrement and 11 with
            // postincrement.
            const unsigned baseBit = op->mode == ea::kPreDec ? 7 - reg_ : 8 + reg_;
            if ((list >> baseBit & 1) != 0) {
                return site(mnemonic + " with its base register in the list",
                            M68kSite::BaseRegisterInList);
            }
            return plain(mnemonic,
                         call(sized(toMemory ? "movemToPreDec" : "movemFromPostInc", bytes),
                              {"c", "bus", hex(list), dec(reg_)}));
        }
        return plain(mnemonic, call(sized(toMemory ? "movemToMemory" : "movemFromMemory", bytes),
                                    {"c", "bus", hex(list), op->text}));
    }

    bool jump(bool subroutine) {
        const auto op = low(4, ea::kControl);
        if (!op) {
            return false;
        }
        out_.mnemonic = subroutine ? "jsr" : "jmp";
        // Taken after the operand has been read, so the pushed return address lies behind the
        // whole instruction.
        const std::string push = subroutine ? call("m68k::push32", {"c", "bus", hex(next())}) : "";
        // With a target known now, the pair names it as the following address and no run-time jump
        // is needed.
        if (op->constantAddress) {
            out_.code = {{push, *op->constantAddress}};
            return true;
        }
        // The target is computed before the push: the push moves a7, and an operand based on a7
        // has to see its old value.
        out_.code = {{"const std::uint32_t target = " +
                          call("m68k::controlAddress", {"c", op->text}, false) + ";",
                      std::nullopt}};
        if (subroutine) {
            out_.code.push_back({push, std::nullopt});
        }
        out_.code.push_back({"c.pc = target;", std::nullopt});
        out_.code.push_back({"return;", std::nullopt});
        return true;
    }

    // 0x4E40-0x4E7F: traps, LINK, UNLK, MOVE USP and the one-word controls.
    bool miscellaneous() {
        // Bits 5-3 choose among the forms with a register or vector field; the value 6 holds the
        // one-word controls, which the second switch tells apart by all six bits.
        const unsigned low6 = op_ & 0x3F;
        const std::string an = dec(reg_);
        switch (low6 >> 3) {
        case 0:
        case 1:
            return site("trap", M68kSite::Trap);
        case 2:
            return plain("link",
                         call("m68k::link", {"c", "bus", an, hex(signExtend16(stream_.next()))}));
        case 3:
            return plain("unlk", call("m68k::unlk", {"c", "bus", an}));
        case 4:
            return plain("move to usp", call("m68k::moveToUsp", {"c", an}));
        case 5:
            return plain("move from usp", call("m68k::moveFromUsp", {"c", an}));
        default:
            break;
        }
        switch (low6) {
        case 0x30:
            return site("reset", M68kSite::ProcessorState);
        case 0x31:
            return plain("nop", "");
        case 0x32:
            // The status word is not used, but it has to be read so that the length includes it.
            stream_.next();
            return site("stop", M68kSite::ProcessorState);
        case 0x33:
            return site("rte", M68kSite::ExceptionReturn);
        case 0x35:
            return returnFrom("rts", "m68k::rts(c, bus)");
        case 0x36:
            return site("trapv", M68kSite::Trap);
        case 0x37:
            return returnFrom("rtr", "m68k::rtr(c, bus)");
        default:
            return false;
        }
    }

    bool line4() {
        const unsigned type = (op_ >> 6) & 3;
        if ((op_ & 0x0100) != 0) {
            const unsigned an = (op_ >> 9) & 7;
            if (type == 3) {
                const auto op = low(4, ea::kControl);
                return op && plain("lea", call("m68k::lea", {"c", op->text, dec(an)}));
            }
            if (type == 2) {
                return low(2, ea::kData) && site("chk", M68kSite::Trap);
            }
            return false;
        }
        const unsigned group = (op_ >> 9) & 7;
        switch (group) {
        case 0:
        case 1:
        case 2:
        case 3:
            return unary(group, type);
        case 4:
            if (type == 0) {
                return low(1, ea::kDataAlterable) && site("nbcd", M68kSite::Decimal);
            }
            if (type == 1) {
                // SWAP occupies the data-register mode, which PEA cannot use; in the same way EXT
                // below takes the place of a MOVEM to a data register.
                if (mode_ == 0) {
                    return plain("swap", call("m68k::swap", {"c", dec(reg_)}));
                }
                const auto op = low(4, ea::kControl);
                return op && plain("pea", call("m68k::pea", {"c", "bus", op->text}));
            }
            if (mode_ == 0) {
                return plain(type == 2 ? "ext.w" : "ext.l",
                             call(type == 2 ? "m68k::extWord" : "m68k::extLong", {"c", dec(reg_)}));
            }
            return movem(true, type == 2 ? 2 : 4);
        case 5: {
            if (type != 3) {
                const unsigned bytes = sizeBytes(type);
                const auto op = low(bytes, ea::kDataAlterable);
                return op && plain("tst" + suffix(bytes),
                                   call(sized("tst", bytes), {"c", "bus", op->text}));
            }
            // 0x4AFC lies in the TAS range with the mode bits of an immediate, so it must be
            // caught before the operand is decoded.
            if (op_ == kIllegal) {
                return site("illegal", M68kSite::Trap);
            }
            const auto op = low(1, ea::kDataAlterable);
            return op && plain("tas", call("m68k::tas", {"c", "bus", op->text}));
        }
        case 6:
            return type >= 2 && movem(false, type == 2 ? 2 : 4);
        default: // 7
            if (type == 1) {
                return miscellaneous();
            }
            return type != 0 && jump(type == 2);
        }
    }

    bool line5() {
        const unsigned type = (op_ >> 6) & 3;
        if (type == 3) {
            const unsigned condition = (op_ >> 8) & 0xF;
            if (mode_ == 1) {
                // The displacement counts from the word behind the operation word, so base is
                // taken before that word is read. At 0x1000 with displacement 0xFFFC the target is
                // 0x0FFE, while the next() below gives 0x1004.
                const std::uint32_t base = next();
                const std::uint32_t target = base + signExtend16(stream_.next());
                out_.mnemonic = std::string("db") + kConditions[condition];
                out_.code = {
                    {"if (" + call("m68k::dbcc", {"c", dec(condition), dec(reg_)}, false) + ")",
                     target},
                    {"", next()}};
                return true;
            }
            const auto op = low(1, ea::kDataAlterable);
            return op &&
                   plain(std::string("s") + kConditions[condition],
                         call("m68k::scc",
                              {"c", "bus", call("m68k::condition", {"c", dec(condition)}, false),
                               op->text}));
        }
        const unsigned bytes = sizeBytes(type);
        const unsigned data = (op_ >> 9) & 7;
        // The three-bit field has no use for 0, which stands for 8.
        const std::string quick = immediate(data == 0 ? 8 : data);
        const bool subtract = (op_ & 0x0100) != 0;
        const auto op = low(bytes, bytes == 1 ? ea::kDataAlterable : ea::kAlterable);
        if (!op) {
            return false;
        }
        const std::string mnemonic = (subtract ? "subq" : "addq") + suffix(bytes);
        // An address register is changed in all 32 bits whatever the size field says, and without
        // touching the flags, so ADDA and SUBA do the work: 0x5088 adds 8 to a0 through
        // m68k::adda<4>.
        if (op->mode == ea::kAn) {
            return plain(mnemonic, call(subtract ? "m68k::suba<4>" : "m68k::adda<4>",
                                        {"c", "bus", quick, dec(reg_)}));
        }
        return plain(mnemonic,
                     call(sized(subtract ? "sub" : "add", bytes), {"c", "bus", quick, op->text}));
    }

    bool branch() {
        const unsigned condition = (op_ >> 8) & 0xF;
        const std::uint32_t base = next();
        const std::uint32_t d8 = op_ & 0xFF;
        // A zero low byte means that a 16-bit displacement follows. 0x60FE at 0x1000 has the base
        // 0x1002 and the displacement -2, so it branches to itself.
        const std::uint32_t target =
            base + (d8 == 0 ? signExtend16(stream_.next()) : signExtend8(d8));
        if (condition == 0) {
            out_.mnemonic = "bra";
            out_.code = {{"", target}};
        } else if (condition == 1) {
            out_.mnemonic = "bsr";
            // next() now lies behind a displacement word if there was one, which makes it the
            // return address.
            out_.code = {{call("m68k::push32", {"c", "bus", hex(next())}), target}};
        } else {
            out_.mnemonic = std::string("b") + kConditions[condition];
            // The taken path comes first, guarded by its condition, and the empty text with the
            // following address covers the other path.
            out_.code = {
                {"if (" + call("m68k::condition", {"c", dec(condition)}, false) + ")", target},
                {"", next()}};
        }
        return true;
    }

    bool moveq() {
        if ((op_ & 0x0100) != 0) {
            return false;
        }
        // The byte is handed over as it is, without sign extension: 0x70FF passes 0xffu for d0.
        return plain("moveq", call("m68k::moveq", {"c", dec((op_ >> 9) & 7), hex(op_ & 0xFF)}));
    }

    // AND and OR between Dn and an operand; opmode 0-2 into Dn, 4-6 into memory.
    bool logicWithRegister(const char* name, const char* logic, unsigned opmode) {
        // Callers have to deal with opmodes 3 and 7 first, since sizeBytes would give 0 for both.
        // The helper takes the source before the destination, so dn changes sides between the two
        // halves.
        const std::string dn = dataRegister((op_ >> 9) & 7);
        const std::string kind = std::string("m68k::logic<m68k::Logic::") + logic + ", ";
        if (opmode < 3) {
            const unsigned bytes = sizeBytes(opmode);
            const auto op = low(bytes, ea::kData);
            return op && plain(name + suffix(bytes),
                               call(kind + dec(bytes) + ">", {"c", "bus", op->text, dn}));
        }
        const unsigned bytes = sizeBytes(opmode - 4);
        const auto op = low(bytes, ea::kMemoryAlterable);
        return op && plain(name + suffix(bytes),
                           call(kind + dec(bytes) + ">", {"c", "bus", dn, op->text}));
    }

    // DIVU, DIVS, MULU, MULS: a word source and Dn.
    bool wordProduct(const char* name) {
        const auto op = low(2, ea::kData);
        return op && plain(name, call(std::string("m68k::") + name,
                                      {"c", "bus", op->text, dec((op_ >> 9) & 7)}));
    }

    bool line8() {
        const unsigned opmode = (op_ >> 6) & 7;
        if (opmode == 3 || opmode == 7) {
            return wordProduct(opmode == 3 ? "divu" : "divs");
        }
        // With opmode 4 to 6 the result goes to memory, so the two register modes are free for
        // other uses: SBCD at opmode 4, and nothing at 5 and 6.
        if (opmode > 3 && mode_ <= 1) {
            return opmode == 4 && site("sbcd", M68kSite::Decimal);
        }
        return logicWithRegister("or", "Or", opmode);
    }

    bool lineC() {
        const unsigned opmode = (op_ >> 6) & 7;
        const unsigned dn = (op_ >> 9) & 7;
        if (opmode == 3 || opmode == 7) {
            return wordProduct(opmode == 3 ? "mulu" : "muls");
        }
        if (opmode > 3 && mode_ <= 1) {
            if (opmode == 4) {
                return site("abcd", M68kSite::Decimal);
            }
            if (opmode == 5) {
                // EXG numbers its registers 0 to 15 with the address registers from 8: 0xC14F
                // swaps a0 and a7 as 8 and 15. The mixed form below puts only the second register
                // in the upper half.
                const unsigned bank = mode_ == 0 ? 0 : 8;
                return plain("exg", call("m68k::exg", {"c", dec(bank + dn), dec(bank + reg_)}));
            }
            return mode_ == 1 && plain("exg", call("m68k::exg", {"c", dec(dn), dec(8 + reg_)}));
        }
        return logicWithRegister("and", "And", opmode);
    }

    bool addOrSub(bool subtract) {
        const unsigned opmode = (op_ >> 6) & 7;
        const unsigned dn = (op_ >> 9) & 7;
        const std::string name = subtract ? "sub" : "add";
        if (opmode == 3 || opmode == 7) {
            const unsigned bytes = opmode == 3 ? 2 : 4;
            // Opmode 3 is the word form and 7 the long form; both accept every mode, address
            // registers included.
            const auto op = low(bytes, ea::kAll);
            return op && plain(name + "a" + suffix(bytes),
                               call(sized(name + "a", bytes), {"c", "bus", op->text, dec(dn)}));
        }
        if (opmode < 3) {
            const unsigned bytes = sizeBytes(opmode);
            const auto op = low(bytes, bytes == 1 ? ea::kAll & ~ea::kAn : ea::kAll);
            return op && plain(name + suffix(bytes),
                               call(sized(name, bytes), {"c", "bus", op->text, dataRegister(dn)}));
        }
        const unsigned bytes = sizeBytes(opmode - 4);
        // ADDX and SUBX use the register modes that a memory destination leaves free: mode 0 works
        // on two data registers, mode 1 on two predecremented addresses.
        if (mode_ <= 1) {
            const std::string bank = mode_ == 0 ? "m68k::Dn{" : "m68k::PreDec{";
            return plain(name + "x" + suffix(bytes),
                         call(sized(name + "x", bytes),
                              {"c", "bus", bank + dec(reg_) + "}", bank + dec(dn) + "}"}));
        }
        const auto op = low(bytes, ea::kMemoryAlterable);
        return op && plain(name + suffix(bytes),
                           call(sized(name, bytes), {"c", "bus", dataRegister(dn), op->text}));
    }

    bool lineB() {
        const unsigned opmode = (op_ >> 6) & 7;
        const unsigned dn = (op_ >> 9) & 7;
        if (opmode == 3 || opmode == 7) {
            const unsigned bytes = opmode == 3 ? 2 : 4;
            const auto op = low(bytes, ea::kAll);
            return op && plain("cmpa" + suffix(bytes),
                               call(sized("cmpa", bytes), {"c", "bus", op->text, dec(dn)}));
        }
        if (opmode < 3) {
            const unsigned bytes = sizeBytes(opmode);
            const auto op = low(bytes, bytes == 1 ? ea::kAll & ~ea::kAn : ea::kAll);
            return op && plain("cmp" + suffix(bytes),
                               call(sized("cmp", bytes), {"c", "bus", op->text, dataRegister(dn)}));
        }
        const unsigned bytes = sizeBytes(opmode - 4);
        // Opmodes 4 to 6 are EOR except in the address-register mode, which is CMPM. That one
        // reuses the cmp helper with two postincrement operands, source first.
        if (mode_ == 1) {
            return plain("cmpm" + suffix(bytes),
                         call(sized("cmp", bytes), {"c", "bus", "m68k::PostInc{" + dec(reg_) + "}",
                                                    "m68k::PostInc{" + dec(dn) + "}"}));
        }
        // Unlike OR and AND, EOR has its register-to-register form here, so data registers are
        // allowed as destination.
        const auto op = low(bytes, ea::kDataAlterable);
        return op && plain("eor" + suffix(bytes),
                           call("m68k::logic<m68k::Logic::Eor, " + dec(bytes) + ">",
                                {"c", "bus", dataRegister(dn), op->text}));
    }

    bool shift() {
        // By direction (bit 8), then type; indexing a ?: of two arrays is miscompiled by
        // GCC 12 under UBSan.
        static constexpr const char* kKinds[2][4] = {{"Asr", "Lsr", "Roxr", "Ror"},
                                                     {"Asl", "Lsl", "Roxl", "Rol"}};
        const unsigned left = (op_ >> 8) & 1;
        const unsigned size = (op_ >> 6) & 3;
        if (size == 3) {
            // The kind sits in bits 10-9 for memory shifts and in bits 4-3 for register shifts.
            // Bit 11 need not be checked, since run has already taken out the words that have it
            // set.
            const char* kind = kKinds[left][(op_ >> 9) & 3];
            const auto op = low(2, ea::kMemoryAlterable);
            return op && plain(lowerCase(kind) + ".w",
                               call(std::string("m68k::shiftMemory<m68k::Shift::") + kind + ">",
                                    {"c", "bus", op->text}));
        }
        const char* kind = kKinds[left][(op_ >> 3) & 3];
        const unsigned bytes = sizeBytes(size);
        const unsigned field = (op_ >> 9) & 7;
        // Bit 5 chooses between a count held in a data register and one in the field itself, where
        // 0 means 8: 0xE048 is lsr.w by 8 on d0.
        const std::string count = (op_ & 0x20) != 0
                                      ? call("m68k::shiftCount", {"c", dec(field)}, false)
                                      : dec(field == 0 ? 8 : field) + "u";
        return plain(
            lowerCase(kind) + suffix(bytes),
            call(std::string("m68k::shiftRegister<m68k::Shift::") + kind + ", " + dec(bytes) + ">",
                 {"c", dec(reg_), count}));
    }

    // Its position also supplies the length and the following address, so each extension word must
    // be taken exactly once, even when its value is not needed.
    M68kWordStream stream_;
    std::uint16_t op_ = 0;
    unsigned mode_ = 0;
    unsigned reg_ = 0;
    // Set by operand and looked at only at the end of run, when the method's own site is known.
    bool laterIndex_ = false;
    M68kInstruction out_;
};

} // namespace

std::optional<M68kInstruction> decodeM68k(const M68kWords& words, std::uint32_t address) {
    try {
        return Decoder(words, address).run();
    } catch (const M68kWordStream::Missing&) {
        return std::nullopt;
    }
}

} // namespace velmora::aotgen

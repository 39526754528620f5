#include "aot/big_endian.hpp"
#include "boot/profile_constants.hpp"
#include "session/memory_map.hpp"
#include "session/native_session.hpp"

#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using namespace guest_map;

constexpr std::uint32_t kCacheThroughBit = 0x20000000;

constexpr std::uint32_t kAngleRoutine = 0x060583E0;
constexpr std::uint32_t kAngleSignature = kAngleRoutine + 4;
constexpr std::uint32_t kAngleRoutineEnd = 0x06058494;

// Results of the angle routine for a zero vector.
constexpr std::uint32_t kZeroAngleR1 = 0xFFFFFFFE;
constexpr std::uint32_t kZeroAngleR3 = 0xFFFFFF00;
constexpr std::uint32_t kZeroAngleR4 = 0x4000;
constexpr std::uint32_t kZeroAngleR5 = 0x8000;
constexpr std::uint32_t kSrT = 1;

// The raisers always throw. They are not declared noreturn so that the guard reaches them with a
// plain jump and needs no stack frame of its own on the passing path.
[[gnu::cold, gnu::noipa]] void raiseWidth() {
    throw std::runtime_error("Invalid native source guard width");
}

[[gnu::cold, gnu::noipa]] void raiseOutside(std::uint32_t address) {
    throw std::runtime_error(at("Native source guard outside verified code storage", address));
}

[[gnu::cold, gnu::noipa]] void raiseChanged(std::uint32_t address, std::uint32_t opcode,
                                            std::uint32_t loaded) {
    throw std::runtime_error(at("Native block source changed; expected=" + std::to_string(opcode) +
                                    " actual=" + std::to_string(loaded) +
                                    "; retranslation required",
                                address));
}

// The loaded code for one guard width, most significant byte first.
template <std::uint32_t Width> std::uint32_t loadCode(const std::uint8_t* p) {
    if constexpr (Width == 1) {
        return p[0];
    } else if constexpr (Width == 2) {
        return loadBe16(p);
    } else if constexpr (Width == 3) {
        return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    } else {
        return loadBe32(p);
    }
}

// Only the high work RAM and the boot ROM hold verified code: where the Width bytes at the address
// lie in one of them, through any alias, or null. Clearing the cache-through bit is all of the fold
// that can still end inside the boot ROM; it leaves every address from 0x40000000 on, and a
// work-RAM alias running past the end of the RAM, far above the ROM.
template <std::uint32_t Width>
[[gnu::always_inline]] inline const std::uint8_t*
verifiedCode(const WorkRam& workRam, const FirmwareData& firmware, std::uint32_t address) {
    const std::uint32_t ramOffset = workRamOffset(address);
    if (ramOffset <= WorkRam::kSize - Width) [[likely]] {
        return workRam.bytes.data() + ramOffset;
    }
    const std::uint32_t romOffset = address & ~kCacheThroughBit;
    if (romOffset <= kBootRomEnd - Width) {
        return firmware.bytes().data() + romOffset;
    }
    return nullptr;
}

// The same two regions as verifiedCode and the comparison, without its null result: a work-RAM
// unit then costs one test of its range.
template <std::uint32_t Width>
[[gnu::always_inline]] inline bool matches(const WorkRam& workRam, const FirmwareData& firmware,
                                           std::uint32_t address, std::uint32_t opcode) {
    const std::uint32_t ramOffset = workRamOffset(address);
    if (ramOffset <= WorkRam::kSize - Width) [[likely]] {
        return loadCode<Width>(workRam.bytes.data() + ramOffset) == opcode;
    }
    const std::uint32_t romOffset = address & ~kCacheThroughBit;
    return romOffset <= kBootRomEnd - Width &&
           loadCode<Width>(firmware.bytes().data() + romOffset) == opcode;
}

template <std::uint32_t Width>
void checkCode(const WorkRam& workRam, const FirmwareData& firmware, std::uint32_t address,
               std::uint32_t opcode) {
    const std::uint8_t* code = verifiedCode<Width>(workRam, firmware, address);
    if (code == nullptr) {
        return raiseOutside(address);
    }
    const std::uint32_t loaded = loadCode<Width>(code);
    if (loaded != opcode) {
        return raiseChanged(address, opcode, loaded);
    }
}

// The passing units of the two widths that pages use, in a handful of instructions.
template <std::uint32_t Width>
[[gnu::always_inline]] inline bool quickMatch(const WorkRam& workRam, const FirmwareData& firmware,
                                              std::uint32_t address, std::uint32_t opcode,
                                              std::uint32_t width) {
    return width == Width && matches<Width>(workRam, firmware, address, opcode);
}

} // namespace

// The observer sees the unit before any check, so it sees it even when the check then fails;
// then every width is told apart and every failure explained.
void NativeSession::verifySourceFully(std::uint32_t address, std::uint32_t opcode,
                                      std::uint32_t width) {
    if (programCounterHook.wants(address)) {
        programCounterHook(currentIsSlave, address);
    }
    switch (width) {
    case 1:
        return checkCode<1>(*workRam, firmware, address, opcode);
    case 2:
        return checkCode<2>(*workRam, firmware, address, opcode);
    case 3:
        return checkCode<3>(*workRam, firmware, address, opcode);
    case 4:
        return checkCode<4>(*workRam, firmware, address, opcode);
    default:
        return raiseWidth();
    }
}

// Nearly every guard is a unit that still matches: one instruction word, or a delayed-branch
// pair. Those pass here in a handful of instructions and, when the observer wants the unit, end in
// a jump to it: the comparison only reads, so the observer still learns of the unit before it
// runs. Everything else, failures included, goes to the full check with the arguments untouched.
void NativeSession::verifySource(std::uint32_t address, std::uint32_t opcode, std::uint32_t width) {
    if (quickMatch<2>(*workRam, firmware, address, opcode, width) ||
        quickMatch<4>(*workRam, firmware, address, opcode, width)) [[likely]] {
        if (programCounterHook.wants(address)) {
            return programCounterHook(currentIsSlave, address);
        }
        return;
    }
    verifySourceFully(address, opcode, width);
}

bool NativeSession::runNativeFunction(aot::Context& context) {
    return fixZeroVectorAngle(context);
}

bool NativeSession::fixZeroVectorAngle(aot::Context& context) {
    if (canonicalAddress(context.pc) != kAngleRoutine || context.reg(4) != 0 ||
        context.reg(5) != 0) {
        return false;
    }
    verifySource(kAngleRoutine,
                 std::uint32_t{profile::kAngleRoutineHead[0]} << 16 | profile::kAngleRoutineHead[1],
                 4);
    const std::uint8_t* body = workRam->bytes.data() + (kAngleSignature - kWorkRamBase);
    for (std::uint32_t expected : profile::kAngleRoutineSignature) {
        if (loadBe32(body) != expected) {
            throw std::runtime_error("Zero-vector angle fix source signature differs");
        }
        body += 4;
    }
    context.reg(0, 0);
    context.reg(1, kZeroAngleR1);
    context.reg(2, kAngleRoutineEnd);
    context.reg(3, kZeroAngleR3);
    context.reg(4, kZeroAngleR4);
    context.reg(5, kZeroAngleR5);
    context.special(aot::kOffsetSr, context.special(aot::kOffsetSr) | kSrT);
    context.pc = context.special(aot::kOffsetPr);
    --context.budget;
    ++context.retired;
    ++zeroVectorAngleFixes;
    return true;
}

} // namespace velmora

#include "aot/big_endian.hpp"
#include "boot/profile_constants.hpp"
#include "session/memory_map.hpp"
#include "session/native_session.hpp"

#include <stdexcept>
#include <string>

namespace velmora {
namespace {

constexpr std::uint32_t kMaxGuardWidth = 4;

constexpr std::uint32_t kAngleRoutine = 0x060583E0;
constexpr std::uint32_t kAngleSignature = kAngleRoutine + 4;
constexpr std::uint32_t kAngleRoutineEnd = 0x06058494;

// Results of the angle routine for a zero vector.
constexpr std::uint32_t kZeroAngleR1 = 0xFFFFFFFE;
constexpr std::uint32_t kZeroAngleR3 = 0xFFFFFF00;
constexpr std::uint32_t kZeroAngleR4 = 0x4000;
constexpr std::uint32_t kZeroAngleR5 = 0x8000;
constexpr std::uint32_t kSrT = 1;

[[noreturn]] void raiseOutside(std::uint32_t address) {
    throw std::runtime_error(at("Native source guard outside verified code storage", address));
}

[[noreturn]] void raiseChanged(std::uint32_t address, std::uint32_t opcode, std::uint32_t loaded) {
    throw std::runtime_error(at("Native block source changed; expected=" + std::to_string(opcode) +
                                    " actual=" + std::to_string(loaded) +
                                    "; retranslation required",
                                address));
}

} // namespace

void NativeSession::verifySource(std::uint32_t address, std::uint32_t opcode, std::uint32_t width) {
    if (programCounterHook) {
        programCounterHook(currentIsSlave, address);
    }
    if (width - 1 >= kMaxGuardWidth) {
        throw std::runtime_error("Invalid native source guard width");
    }
    // Only the boot ROM and the high work RAM hold verified code; bounds in 64 bits.
    const std::uint32_t folded = canonicalAddress(address);
    const std::uint64_t end = std::uint64_t{folded} + width;
    const std::uint8_t* p;
    if (folded < kWorkRamBase) {
        if (end > kBootRomEnd) {
            raiseOutside(address);
        }
        p = firmware.bytes().data() + folded;
    } else {
        if (end > kWorkRamEnd) {
            raiseOutside(address);
        }
        p = workRam->bytes.data() + (folded - kWorkRamBase);
    }
    std::uint32_t loaded = 0;
    for (std::uint32_t i = 0; i < width; ++i) {
        loaded = loaded << 8 | p[i];
    }
    if (loaded != opcode) {
        raiseChanged(address, opcode, loaded);
    }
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

#include "aot/big_endian.hpp"
#include "boot/profile_constants.hpp"
#include "session/memory_map.hpp"
#include "session/native_session.hpp"

#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using namespace guest_map;

constexpr std::uint32_t kFoldLimit = 0x40000000;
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

// An address with the alias bits of work RAM cleared (cache-through, the 0x07000000 mirror and
// the 1 MiB mirrors): less kWorkRamBase it is the RAM offset when the address is a work-RAM alias,
// and at least 16 MiB (or wrapped) when it is not.
constexpr std::uint32_t kWorkRamAliasMask = 0xDE000000 | kWorkRamOffsetMask;

// Only the boot ROM and the high work RAM hold verified code. This is the fold followed by the
// two bounds, taken apart: every work-RAM alias folds into the RAM, and every other address below
// 0x40000000 with bit 29 cleared must end inside the boot ROM. Neither sum can wrap. Code inside
// work RAM, where translated code runs, is one subtraction and one comparison away.
template <std::uint32_t Width>
[[gnu::always_inline]] inline void checkCode(const WorkRam& workRam, const FirmwareData& firmware,
                                             std::uint32_t address, std::uint32_t opcode) {
    const std::uint8_t* p;
    const std::uint32_t ramOffset = (address & kWorkRamAliasMask) - kWorkRamBase;
    if (ramOffset <= WorkRam::kSize - Width) [[likely]] {
        p = workRam.bytes.data() + ramOffset;
    } else {
        // Bit 29 cleared is all of the fold that can still end inside the boot ROM; a work-RAM
        // alias that runs past the end of the RAM lands far above it and is refused here too.
        const std::uint32_t folded = address & ~kCacheThroughBit;
        if (address >= kFoldLimit || folded + Width > kBootRomEnd) {
            return raiseOutside(address);
        }
        p = firmware.bytes().data() + folded;
    }
    const std::uint32_t loaded = loadCode<Width>(p);
    if (loaded != opcode) {
        return raiseChanged(address, opcode, loaded);
    }
}

// The source check proper; inlined into both paths of verifySource.
[[gnu::always_inline]] inline void checkSource(const WorkRam& workRam, const FirmwareData& firmware,
                                               std::uint32_t address, std::uint32_t opcode,
                                               std::uint32_t width) {
    // Pages pass 2 (one instruction) or 4 (a delayed-branch pair); test those first, with the
    // single instruction on the straight path.
    if (width == 2) [[likely]] {
        checkCode<2>(workRam, firmware, address, opcode);
    } else if (width == 4) [[likely]] {
        checkCode<4>(workRam, firmware, address, opcode);
    } else if (width == 1) {
        checkCode<1>(workRam, firmware, address, opcode);
    } else if (width == 3) {
        checkCode<3>(workRam, firmware, address, opcode);
    } else {
        return raiseWidth();
    }
}

} // namespace

void NativeSession::observeAndCheckSource(std::uint32_t address, std::uint32_t opcode,
                                          std::uint32_t width) {
    programCounterHook(currentIsSlave, address);
    checkSource(*workRam, firmware, address, opcode, width);
}

// The observer sees the unit before any check; without one, no call is made at all.
void NativeSession::verifySource(std::uint32_t address, std::uint32_t opcode, std::uint32_t width) {
    if (programCounterHook) {
        observeAndCheckSource(address, opcode, width);
        return;
    }
    checkSource(*workRam, firmware, address, opcode, width);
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

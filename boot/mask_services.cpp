/*
 * Stores the interrupt mask in three places that must stay equal; the change service works out a
 * new mask and passes it to the set service instead of writing the copies itself.
 */
#include "boot/reset_bindings.hpp"
#include "boot/reset_routines.hpp"

namespace velmora {
namespace {

constexpr std::uint32_t kImsIndex = 0xA0 / 4; // the SCU's interrupt mask register

} // namespace

void resident_06000c00(WorkRam& workRam, NativePlatform& platform, std::uint32_t mask) {
    workRam.write32(reset::kInterruptMaskWord, mask);
    platform.interruptMask = mask;
    platform.scuRegisters[kImsIndex] = mask;
}

void resident_06000c0a(WorkRam& workRam, NativePlatform& platform, std::uint32_t first,
                       std::uint32_t second) {
    // With first 0xFFFFFFFE, second 0x7FFE and a stored mask of 1, the new mask is 0x7FFE.
    resident_06000c00(workRam, platform,
                      first & (second | workRam.read32(reset::kInterruptMaskWord)));
}

} // namespace velmora

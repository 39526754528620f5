/*
 * Writes five fixed words to work RAM, among them the two service words that
 * continue_reset_00003510 compares before it goes on.
 */
#include "boot/reset_bindings.hpp"
#include "boot/reset_routines.hpp"

namespace velmora {
namespace {

// The handler a real boot leaves for slot 64.
constexpr std::uint32_t kObservedHandler = 0x06000C34;

} // namespace

void install_observed_jp1_prefix(WorkRam& workRam) {
    workRam.write32(reset::kVectorServiceSlot, reset::kVectorService);
    workRam.write32(reset::kHandlerServiceSlot, reset::kHandlerService);
    workRam.write32(reset::kMaskSetSlot, reset::kMaskSet);
    workRam.write32(reset::kMaskServiceSlot, reset::kMaskService);
    // Nonzero, so the reset tail keeps it instead of its default handler.
    workRam.write32(reset::kHandlerWord, kObservedHandler);
}

} // namespace velmora

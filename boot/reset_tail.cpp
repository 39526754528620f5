/*
 * Carries out the last stretch of the boot reset on the objects its caller passes in, keeping no
 * state of its own. continue_reset_00003510 sets the order: it checks two service words in work
 * RAM, prepares the code policy and the on-chip register image, fills the vector and handler
 * tables, stores a start word and ends with two chained calls of bios_00000d10. The service slots
 * and the handler word must already be in work RAM, because this code only reads them.
 */
#include "aot/big_endian.hpp"
#include "boot/reset_bindings.hpp"
#include "boot/reset_routines.hpp"

#include <stdexcept>

namespace velmora {
namespace {

constexpr const char* kVectorServicesUnbound =
    "Unresolved BIOS vector-service binding in reset tail";

// On-chip register defaults of the master SH-2 besides ICR (all other bytes of the image stay 0).
struct OnChipDefault {
    std::uint32_t address;
    std::uint32_t value;
    std::uint32_t width;
};
constexpr OnChipDefault kOnChipDefaults[] = {
    {0xFFFFFE10, 0x81, 1},       // TIER
    {0xFFFFFE60, 0x0100, 2},     // IPRB
    {0xFFFFFE62, 0x6061, 2},     // VCRA
    {0xFFFFFE64, 0x6263, 2},     // VCRB
    {0xFFFFFE66, 0x6465, 2},     // VCRC
    {0xFFFFFE68, 0x6600, 2},     // VCRD
    {0xFFFFFEE2, 0x0000, 2},     // IPRA
    {0xFFFFFEE4, 0x6869, 2},     // VCRWDT
    {0xFFFFFF0C, 0x0000006E, 4}, // VCRDIV
    {0xFFFFFFA0, 0x0000006D, 4}, // VCRDMA0
    {0xFFFFFFA8, 0x0000006C, 4}, // VCRDMA1
};
// Not in the table because its value is an argument of bios_00003020.
constexpr std::uint32_t kIcr = 0xFFFFFEE0;
constexpr std::uint16_t kResetIcr = 0x0001;
constexpr std::uint8_t kOnChipConfigured = 1;

constexpr std::uint32_t kVectorSourceOffset = 0x370;
constexpr std::size_t kVectorSourceBytes = 128;
constexpr std::uint32_t kVectorTable = 0x06000A80;

constexpr std::uint32_t kHandlerTable = 0x06000900;
constexpr std::uint32_t kDefaultHandler = 0x06002052;
constexpr std::uint32_t kHandlerSlot = 64;

constexpr std::uint32_t kStartWordOffset = 0x700;
constexpr std::uint32_t kStartWord = 0x06000100;

constexpr std::uint32_t kFirstCopyDescriptor = 0x354C;

} // namespace

void bios_00003020(OnChipResetConfiguration& onChip, std::uint16_t icr) {
    for (const OnChipDefault& entry : kOnChipDefaults) {
        // The image is indexed by distance from kOnChipBase, so a new table entry must start and
        // end inside the image.
        std::uint8_t* p = onChip.image.data() + (entry.address - kOnChipBase);
        switch (entry.width) {
        case 1:
            *p = static_cast<std::uint8_t>(entry.value);
            break;
        case 2:
            // High byte first: VCRA 0x6061 leaves 0x60 at 0xFFFFFE62 and 0x61 at 0xFFFFFE63.
            storeBe16(p, static_cast<std::uint16_t>(entry.value));
            break;
        default:
            storeBe32(p, entry.value);
            break;
        }
    }
    storeBe16(onChip.image.data() + (kIcr - kOnChipBase), icr);
    onChip.base = kOnChipBase;
    onChip.flag = kOnChipConfigured;
}

void continue_reset_00003510(WorkRam& workRam, const FirmwareData& firmware,
                             NativeCodePolicy& codePolicy, OnChipResetConfiguration& onChip) {
    // Both slots are compared before anything is written, so a failed check leaves RAM, policy and
    // image as they were.
    if (workRam.read32(reset::kVectorServiceSlot) != reset::kVectorService ||
        workRam.read32(reset::kHandlerServiceSlot) != reset::kHandlerService) {
        throw std::runtime_error(kVectorServicesUnbound);
    }
    bios_000040ce(codePolicy);
    bios_00003020(onChip, kResetIcr);
    resident_060014c0(workRam, firmware.span(kVectorSourceOffset, kVectorSourceBytes));
    // Slot 64 is the word at 0x06000900 + 4 * 64 = 0x06000A00.
    resident_060014a8(workRam, kHandlerSlot, workRam.read32(reset::kHandlerWord));
    workRam.write32(kStartWord, firmware.read32(kStartWordOffset));
    // The inner call runs first, and its result is the descriptor argument of the outer one.
    bios_00000d10(workRam, firmware, bios_00000d10(workRam, firmware, kFirstCopyDescriptor));
}

void resident_060014c0(WorkRam& workRam, std::span<const std::uint8_t> vectors) {
    // The loop reads through a raw pointer, so the size has to be settled before it starts.
    if (vectors.size() != kVectorSourceBytes) {
        throw std::invalid_argument("Vector source must contain 32 words");
    }
    for (std::uint32_t i = 0; i < kVectorSourceBytes; i += 4) {
        workRam.write32(kVectorTable + i, loadBe32(vectors.data() + i));
    }
}

void resident_060014a8(WorkRam& workRam, std::uint32_t slot, std::uint32_t handler) {
    // 64-bit, so a huge slot cannot wrap back into RAM: in 32 bits slot 0x40000000 would land on
    // slot 0.
    const std::uint64_t address = kHandlerTable + 4 * std::uint64_t{slot};
    if (address + 4 > std::uint64_t{WorkRam::kBase} + WorkRam::kSize) {
        throw std::out_of_range("Unimplemented work RAM address");
    }
    workRam.write32(static_cast<std::uint32_t>(address), handler == 0 ? kDefaultHandler : handler);
}

} // namespace velmora

/*
 * Runs one copy descriptor whose target is work RAM; the descriptor itself and the source may each
 * lie in the boot ROM or in work RAM. Everything is checked before the first write, so a refused
 * descriptor leaves work RAM as it was. The returned address lets a caller walk consecutive
 * descriptors.
 */
#include "boot/reset_routines.hpp"

#include <stdexcept>

namespace velmora {
namespace {

constexpr std::uint32_t kDescriptorBytes = 12;
// 0x40000 words of 4 bytes are 1 MiB, the whole of work RAM.
constexpr std::uint32_t kMaxWords = 0x40000;

constexpr const char* kOutsideWorkRam = "Unimplemented work RAM address";

// Bounds in 64 bits: a 32-bit end would wrap and pass.
bool insideWorkRam(std::uint64_t address, std::uint64_t length) {
    return address >= WorkRam::kBase && address + length <= WorkRam::kBase + WorkRam::kSize;
}

bool inBootRom(std::uint32_t address) {
    return address < FirmwareData::kSize;
}

std::uint32_t wordAt(const WorkRam& workRam, const FirmwareData& firmware, std::uint32_t address) {
    return inBootRom(address) ? firmware.read32(address) : workRam.read32(address);
}

} // namespace

std::uint32_t bios_00000d10(WorkRam& workRam, const FirmwareData& firmware,
                            std::uint32_t descriptor) {
    if (descriptor % 4 != 0) {
        throw std::invalid_argument("Unaligned BIOS copy descriptor");
    }
    const bool inRom = inBootRom(descriptor);
    // All 12 bytes must fit: a ROM descriptor at 0x7FFF4 ends exactly at 0x80000 and passes, one
    // at 0x7FFF8 is refused.
    if (inRom ? std::uint64_t{descriptor} + kDescriptorBytes > FirmwareData::kSize
              : !insideWorkRam(descriptor, kDescriptorBytes)) {
        throw std::out_of_range(kOutsideWorkRam);
    }
    const std::uint32_t count = wordAt(workRam, firmware, descriptor);
    const std::uint32_t destination = wordAt(workRam, firmware, descriptor + 4);
    const std::uint32_t source = wordAt(workRam, firmware, descriptor + 8);
    if (count == 0 || count > kMaxWords) {
        throw std::out_of_range("Unsupported BIOS copy count");
    }
    if (destination % 4 != 0 || source % 4 != 0) {
        throw std::invalid_argument("Unaligned BIOS word copy");
    }
    const std::uint64_t length = 4 * std::uint64_t{count};
    if (!insideWorkRam(destination, length)) {
        throw std::out_of_range(kOutsideWorkRam);
    }
    if (inBootRom(source)) {
        // wordAt chooses ROM or RAM anew for each word, so a source that starts in ROM must also
        // end there.
        if (source + length > FirmwareData::kSize) {
            throw std::out_of_range("Unimplemented BIOS data address");
        }
    } else if (!insideWorkRam(source, length)) {
        throw std::out_of_range(kOutsideWorkRam);
    }
    // Word by word in ascending order: an overlapping forward copy repeats its first words.
    for (std::uint32_t i = 0; i < count; ++i) {
        // With destination = source + 4 and count 3, source words a b c arrive as a a a; a memmove
        // would give a b c instead.
        workRam.write32(destination + 4 * i, wordAt(workRam, firmware, source + 4 * i));
    }
    return descriptor + kDescriptorBytes;
}

} // namespace velmora

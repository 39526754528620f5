#pragma once

#include "boot/cartridge_image.hpp"
#include "boot/firmware_data.hpp"
#include "boot/work_ram.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Reading and verifying the four input images: each must have its exact size and the profile's
// SHA-1 digest. Every refusal is a runtime error with a fixed message. Paths are wide on Windows,
// so that images load from a folder of any name.
namespace velmora {

struct LoadedProgram {
    std::uint32_t base;
    std::uint32_t length;
    std::string digest;
};

// The boot ROM file stores every 16-bit word byte-swapped; the result is in guest order.
FirmwareData load_jp1_bios(const std::filesystem::path& path);
CartridgeImage load_cartridge(const std::filesystem::path& path);
// Copies the game program (file bytes 0x4000-0xFBFFF) to guest 0x06004000.
LoadedProgram load_program(WorkRam& workRam, const std::filesystem::path& path);
// The 16 KiB resident firmware or the 1 MiB legacy profile, as read.
std::vector<std::uint8_t> load_resident_profile(const std::filesystem::path& path);

} // namespace velmora

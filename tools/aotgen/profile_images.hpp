#pragma once

#include "tools/aotgen/guest_image.hpp"

#include <array>
#include <cstdint>
#include <string>

// A game profile's image set: the four files the player is run with. From them aotgen takes the
// SH-2 code as the session loads it and the constants the runtime checks the images against.
namespace velmora::aotgen {

struct ImageSet {
    std::string eprom;
    std::string bios;
    std::string cartridge;
    std::string resident;       // 16 KiB resident firmware or 1 MiB legacy profile
    std::string legacyResident; // optional: the other resident form
};

struct ProfileConstants {
    std::string biosDigest;
    std::string cartridgeDigest;
    std::string programDigest;
    std::string residentDigest;       // 16 KiB form, empty when not given
    std::string legacyResidentDigest; // 1 MiB form, empty when not given
    std::array<std::uint16_t, 2> angleRoutineHead{};
    std::array<std::uint32_t, 44> angleRoutineSignature{};
    std::uint32_t soundDriverTag = 0;
    std::string soundDriverLocation; // where the driver image was found, for the report
};

// Checks the sizes, digests the files as stored and places the code where the session puts it:
// the boot ROM (unswapped) at 0, the resident firmware at 0x06000000 and the game program at
// 0x06004000. Finds the sound driver by its 68000 reset vectors and tag and places it at sound
// RAM address 0, where the driver's copy runs.
ProfileConstants readImageSet(const ImageSet& images, GuestMemory& sh2Memory,
                              GuestMemory& m68kMemory);

// The profile_constants.cpp that defines boot/profile_constants.hpp.
std::string renderProfileConstants(const ProfileConstants& constants, const ImageSet& images);

} // namespace velmora::aotgen

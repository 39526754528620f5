#pragma once

#include <array>
#include <cstdint>

// What the build knows about the one accepted image set. Each game profile defines these in the
// profile_constants.cpp that aotgen writes from the profile's images; an executable links
// exactly one profile.
namespace velmora::profile {

// SHA-1 digests of the accepted files as stored on disk, 40 lower-case hexadecimal characters.
// A resident form the profile was not made with has an empty digest, which matches no file.
extern const char* const kBiosDigest;
extern const char* const kCartridgeDigest;
extern const char* const kProgramDigest;
extern const char* const kResidentDigest;       // the 16 KiB resident firmware
extern const char* const kLegacyResidentDigest; // the 1 MiB legacy profile

// The game's angle routine at guest 0x060583E0: its first two instruction words, and the 44
// big-endian words that follow them (0x060583E4-0x06058493).
inline constexpr std::size_t kAngleSignatureWords = 44;
extern const std::array<std::uint16_t, 2> kAngleRoutineHead;
extern const std::array<std::uint32_t, kAngleSignatureWords> kAngleRoutineSignature;

// Four ASCII letters that the sound driver holds at sound RAM offset 0x5D6C.
extern const std::uint32_t kSoundDriverTag;

} // namespace velmora::profile

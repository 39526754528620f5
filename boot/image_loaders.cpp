/*
 * Turns image files into checked data in memory. Each loader reads a file of an exact size,
 * compares its SHA-1 with the linked profile's digest, and only then swaps, copies or hands on the
 * bytes, so a refused program file changes nothing in work RAM. The resident loader accepts two
 * sizes, each with its own digest.
 */
#include "boot/image_loaders.hpp"

#include "boot/profile_constants.hpp"
#include "boot/sha1.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace velmora {
namespace {

constexpr std::size_t kDigestLength = 40;

constexpr std::size_t kProgramFileSize = 0x100000;
constexpr std::uint32_t kProgramFileOffset = 0x4000; // the first and last 16 KiB stay behind
constexpr std::uint32_t kProgramLength = 0xF8000;
constexpr std::uint32_t kProgramBase = WorkRam::kBase + kProgramFileOffset;

constexpr std::size_t kResidentSize = 0x4000;
constexpr std::size_t kLegacyResidentSize = 0x100000;

// Exactly `size` bytes, or the loader's size message: also for a missing, short or long file.
std::vector<std::uint8_t> readExactly(const std::filesystem::path& path, std::size_t size,
                                      const char* sizeMessage) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A missing or short file puts the stream in a failed state during the read; the peek past the
    // last wanted byte catches a file that is too long.
    if (!in || in.peek() != std::ifstream::traits_type::eof()) {
        throw std::runtime_error(sizeMessage);
    }
    return bytes;
}

void checkDigest(const std::vector<std::uint8_t>& bytes, const char* expected,
                 const char* digestMessage) {
    const std::string digest = sha1(bytes);
    // The length test matters when a profile digest is empty: an empty result from sha1 would
    // otherwise compare equal to it.
    if (digest.size() != kDigestLength || digest != expected) {
        throw std::runtime_error(digestMessage);
    }
}

} // namespace

FirmwareData load_jp1_bios(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes =
        readExactly(path, FirmwareData::kSize, "Expected unmodified 512 KiB jp1 BIOS");
    // The digest is that of the file as stored, before the swap.
    checkDigest(bytes, profile::kBiosDigest, "BIOS SHA-1 mismatch");
    // The size is even, so i + 1 stays inside the vector. File bytes 12 34 become 34 12.
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
    }
    return FirmwareData(std::move(bytes));
}

CartridgeImage load_cartridge(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes =
        readExactly(path, CartridgeImage::kSize, "Expected verified 48 MiB mapped cartridge");
    checkDigest(bytes, profile::kCartridgeDigest, "Cartridge SHA-1 mismatch");
    return CartridgeImage(std::move(bytes));
}

LoadedProgram load_program(WorkRam& workRam, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes =
        readExactly(path, kProgramFileSize, "Expected the unmodified 1 MiB game EPROM");
    const std::string digest = sha1(bytes);
    if (digest.size() != kDigestLength || digest != profile::kProgramDigest) {
        throw std::runtime_error("Game EPROM SHA-1 mismatch; refusing to run translated code");
    }
    const auto first = bytes.begin() + kProgramFileOffset;
    // One offset serves both file and work RAM, so file byte n lands at WorkRam::kBase + n. The
    // last byte copied is 0x4000 + 0xF8000 - 1 = 0xFBFFF.
    std::copy(first, first + kProgramLength, workRam.bytes.begin() + kProgramFileOffset);
    return {kProgramBase, kProgramLength, digest};
}

std::vector<std::uint8_t> load_resident_profile(const std::filesystem::path& path) {
    const std::uintmax_t size = std::filesystem::file_size(path);
    // The size found here also picks the digest below. readExactly tests it again, so a file that
    // changes length in between is refused.
    if (size != kResidentSize && size != kLegacyResidentSize) {
        throw std::runtime_error("Expected 16 KiB resident firmware or verified legacy profile");
    }
    std::vector<std::uint8_t> bytes =
        readExactly(path, static_cast<std::size_t>(size), "Invalid resident firmware size");
    checkDigest(bytes,
                size == kResidentSize ? profile::kResidentDigest : profile::kLegacyResidentDigest,
                "Resident firmware hash mismatch");
    return bytes;
}

} // namespace velmora

/*
 * Runs the image loaders on the test's board images and on damaged copies written to the working
 * directory, and checks which error each kind of damage gives. A loader first compares the file's
 * size and then its SHA-1 with the digest in the profile constants; what passes is handed on as a
 * firmware or cartridge image, as resident bytes, or as a program copied into work RAM. The
 * loaders and the profile must therefore come from the same set of images.
 */
#include "boot/image_loaders.hpp"
#include "boot/profile_constants.hpp"
#include "boot/sha1.hpp"
#include "tests/support/board_images.hpp"
#include "tests/support/error_text.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using test::readFile;
using test::writeFile;

// Runs a loader on a file and returns what it raised as a runtime error ("" if nothing).
std::string runtimeErrorOf(const std::function<void()>& load) {
    return test::errorOf<std::runtime_error>(load);
}

TEST(Sha1, DigestsAsLowerCaseHex) {
    const std::string abc = "abc";
    EXPECT_EQ(sha1({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()}),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Empty input has a digest of its own; it is neither an error nor an empty string.
    EXPECT_EQ(sha1({}), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// What aotgen derived from the board images for the profile this test links.
TEST(BoardProfile, ConstantsComeFromTheImageSet) {
    EXPECT_EQ(sha1(readFile(test::kCartridge)), profile::kCartridgeDigest);
    EXPECT_EQ(sha1(readFile(test::kResident)), profile::kResidentDigest);
    EXPECT_EQ(sha1(readFile(test::kLegacyResident)), profile::kLegacyResidentDigest);
    EXPECT_EQ(profile::kSoundDriverTag, 0x56534E44u) << "\"VSND\", found in the cartridge";
    EXPECT_EQ(profile::kAngleRoutineHead[0], 0x2448);
    EXPECT_EQ(profile::kAngleRoutineHead[1], 0x8B01);
    EXPECT_EQ(profile::kAngleRoutineSignature.front(), 0x60010000u);
    EXPECT_EQ(profile::kAngleRoutineSignature.back(), 0x602C0081u);
}

TEST(ImageLoaders, BootRomIsSwappedIntoGuestOrderAfterItsDigest) {
    const std::vector<std::uint8_t> stored = readFile(test::kBios);
    EXPECT_EQ(sha1(stored), profile::kBiosDigest) << "the digest is the file's as stored";
    // Loading exchanges the two bytes of each 16-bit word: 01 E0 02 70 in the file becomes E0 01
    // 70 02, which read32 gives as 0xE0017002.
    const FirmwareData firmware = load_jp1_bios(test::kBios);
    EXPECT_EQ(firmware.read32(0x200), 0xE0017002u) << "mov #1,r0; add #2,r0";
    EXPECT_EQ(stored[0x200], 0x01);
    EXPECT_EQ(stored[0x201], 0xE0);
}

TEST(ImageLoaders, UnswappedBootRomFailsTheDigest) {
    std::vector<std::uint8_t> bytes = readFile(test::kBios);
    // The swapped copy keeps its 512 KiB, so it passes the size check and the digest has to refuse
    // it.
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
    }
    writeFile("loader-unswapped.bin", bytes);
    EXPECT_EQ(runtimeErrorOf([] { load_jp1_bios("loader-unswapped.bin"); }), "BIOS SHA-1 mismatch");
}

TEST(ImageLoaders, CartridgeAndProgram) {
    const CartridgeImage cartridge = load_cartridge(test::kCartridge);
    EXPECT_EQ(cartridge.read32(0x02000000), 0x43415254u); // "CART"

    auto ram = std::make_unique<WorkRam>(); // 1 MiB: too big for a Windows stack
    WorkRam& workRam = *ram;
    const LoadedProgram program = load_program(workRam, test::kEprom);
    // 0xF8000 is the 1 MiB EPROM less 16 KiB at either end, so the copy covers 0x06004000 up to,
    // but not including, 0x060FC000.
    EXPECT_EQ(program.base, 0x06004000u);
    EXPECT_EQ(program.length, 0xF8000u);
    EXPECT_EQ(program.digest, profile::kProgramDigest);
    EXPECT_EQ(workRam.read32(0x06004000), 0x45505230u) << "first copied word";
    EXPECT_EQ(workRam.read32(0x060FBFFC), 0x454E4450u) << "last copied word";
    EXPECT_EQ(workRam.read32(0x06003FFC), 0u) << "the first 16 KiB stay behind";
    EXPECT_EQ(workRam.read32(0x060FC000), 0u) << "the last 16 KiB stay behind";
}

// A loader with the image it accepts and its two messages. The resident loader is left out because
// it takes two sizes and answers a missing file differently.
struct SizedLoader {
    const char* file;
    std::function<void(const std::string&)> load;
    const char* sizeMessage;
    const char* digestMessage;
};

std::vector<SizedLoader> sizedLoaders() {
    return {
        {test::kBios, [](const std::string& p) { load_jp1_bios(p); },
         "Expected unmodified 512 KiB jp1 BIOS", "BIOS SHA-1 mismatch"},
        {test::kCartridge, [](const std::string& p) { load_cartridge(p); },
         "Expected verified 48 MiB mapped cartridge", "Cartridge SHA-1 mismatch"},
        {test::kEprom,
         [](const std::string& p) {
             auto workRam = std::make_unique<WorkRam>();
             load_program(*workRam, p);
         },
         "Expected the unmodified 1 MiB game EPROM",
         "Game EPROM SHA-1 mismatch; refusing to run translated code"},
    };
}

// A file of the wrong size would fail its digest as well, so the size message shows which check
// comes first.
TEST(ImageLoaders, WrongSizeIsRefusedBeforeTheDigest) {
    for (const SizedLoader& loader : sizedLoaders()) {
        SCOPED_TRACE(loader.file);
        const std::vector<std::uint8_t> good = readFile(loader.file);
        std::vector<std::uint8_t> bytes = good;
        bytes.pop_back();
        writeFile("loader-short.bin", bytes);
        EXPECT_EQ(runtimeErrorOf([&] { loader.load("loader-short.bin"); }), loader.sizeMessage);
        bytes = good;
        bytes.push_back(0);
        writeFile("loader-long.bin", bytes);
        EXPECT_EQ(runtimeErrorOf([&] { loader.load("loader-long.bin"); }), loader.sizeMessage);
        // A file that does not exist gets the size message too, not one of its own.
        EXPECT_EQ(runtimeErrorOf([&] { loader.load("loader-missing.bin"); }), loader.sizeMessage);
        bytes = good;
        // One flipped bit in the middle keeps the size right and leaves the refusal to the digest.
        bytes[bytes.size() / 2] ^= 1;
        writeFile("loader-changed.bin", bytes);
        EXPECT_EQ(runtimeErrorOf([&] { loader.load("loader-changed.bin"); }), loader.digestMessage);
    }
    for (const char* file : {"loader-short.bin", "loader-long.bin", "loader-changed.bin"}) {
        std::filesystem::remove(file);
    }
}

TEST(ImageLoaders, BothResidentFormsAgainstTheirOwnDigest) {
    const std::vector<std::uint8_t> resident = load_resident_profile(test::kResident);
    // Both sizes are asserted because std::equal below reads as many bytes from legacy as resident
    // holds.
    ASSERT_EQ(resident.size(), 0x4000u);
    const std::vector<std::uint8_t> legacy = load_resident_profile(test::kLegacyResident);
    ASSERT_EQ(legacy.size(), 0x100000u);
    EXPECT_TRUE(std::equal(resident.begin(), resident.end(), legacy.begin()));

    // The 16 KiB firmware padded to 1 MiB is a 1 MiB file with the wrong digest.
    std::vector<std::uint8_t> padded = resident;
    padded.resize(0x100000);
    writeFile("loader-padded.bin", padded);
    EXPECT_EQ(runtimeErrorOf([] { load_resident_profile("loader-padded.bin"); }),
              "Resident firmware hash mismatch");

    std::vector<std::uint8_t> changed = resident;
    changed[0x344] ^= 0x80;
    writeFile("loader-resident.bin", changed);
    EXPECT_EQ(runtimeErrorOf([] { load_resident_profile("loader-resident.bin"); }),
              "Resident firmware hash mismatch");

    // At 16 KiB + 1 byte the file is neither of the two accepted forms, so the size message
    // replaces the digest's.
    changed.push_back(0);
    writeFile("loader-resident.bin", changed);
    EXPECT_EQ(runtimeErrorOf([] { load_resident_profile("loader-resident.bin"); }),
              "Expected 16 KiB resident firmware or verified legacy profile");
    std::filesystem::remove("loader-padded.bin");
    std::filesystem::remove("loader-resident.bin");
}

// Here the error of the file system reaches the caller, unlike with the loaders in sizedLoaders,
// which turn a missing file into their size message.
TEST(ImageLoaders, MissingResidentSurfacesTheFileSystemError) {
    EXPECT_THROW(load_resident_profile("loader-missing.bin"), std::filesystem::filesystem_error);
}

} // namespace
} // namespace velmora

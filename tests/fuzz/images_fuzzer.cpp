#include "session/native_session.hpp"
#include "tests/fuzz/harness.hpp"
#include "tests/fuzz/scratch_files.hpp"

#include <array>
#include <filesystem>
#include <string>

// The image loaders through the session's construction: the input decides which of the four
// board images is read in place of what; the other three are the board's own.
namespace {

constexpr velmora::fuzz::Messages kRefusals = {
    "Expected unmodified 512 KiB jp1 BIOS",
    "BIOS SHA-1 mismatch",
    "Expected verified 48 MiB mapped cartridge",
    "Cartridge SHA-1 mismatch",
    "Expected the unmodified 1 MiB game EPROM",
    "Game EPROM SHA-1 mismatch; refusing to run translated code",
    "Expected 16 KiB resident firmware or verified legacy profile",
    "Invalid resident firmware size",
    "Resident firmware hash mismatch",
    "filesystem error: ", // the resident profile's size query fails as the file system says
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzz::exercise(data, size, kRefusals, [](velmora::fuzz::Input& input) {
        const std::filesystem::path board = VELMORA_BOARD_IMAGES;
        // The legacy resident profile is a valid fifth choice for the resident slot.
        std::array<std::string, 4> paths = {"eprom.bin", "bios.bin", "cartridge.bin",
                                            "resident.bin"};
        const std::uint32_t target = input.below(5);
        if (target == 4) {
            paths[3] = "resident-legacy.bin";
        }
        for (std::string& path : paths) {
            path = (board / path).string();
        }
        std::string& replaced = paths[target == 4 ? 3 : target];
        replaced = velmora::fuzz::replacement(input, replaced);
        velmora::NativeSession session(paths[0], paths[1], paths[2], paths[3], [] { return 0; });
    });
}

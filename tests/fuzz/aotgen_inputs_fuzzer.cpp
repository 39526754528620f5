#include "tests/fuzz/harness.hpp"
#include "tests/fuzz/scratch_files.hpp"
#include "tools/aotgen/page_plan.hpp"
#include "tools/aotgen/profile_images.hpp"
#include "tools/aotgen/translate.hpp"

#include <filesystem>
#include <fstream>
#include <vector>

// The translator's inputs: a page plan translated over a few pages of board code, the four
// images of a profile (and the other resident form) with one of them replaced, or a guest
// binary, each read from a file the input decides.
namespace {

constexpr velmora::fuzz::Messages kRefusals = {
    "page plan ",
    "cannot read ",
    "image ",
    "resident profile ",
    "guest binary ",
    "no sound driver in the EPROM or the cartridge",
    "two resident profiles of the same size",
};

namespace fs = std::filesystem;

enum class Target : std::uint32_t { Plan, ImageSet, Binary, Count };

// A little of the board's code, so that a plan translates pages yet stays quick.
const velmora::aotgen::GuestMemory& boardCode() {
    static const velmora::aotgen::GuestMemory memory = [] {
        velmora::aotgen::GuestMemory code;
        code.place("boot ROM", 0x00000000, std::vector<std::uint8_t>(0x400, 0x09));
        code.place("program", 0x06004000, std::vector<std::uint8_t>(0x400, 0x09));
        return code;
    }();
    return memory;
}

std::string planFile(velmora::fuzz::Input& input) {
    const fs::path path = velmora::fuzz::freshScratch() / "input.plan";
    const std::span<const std::uint8_t> text = input.rest();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(text.data()),
               static_cast<std::streamsize>(text.size()));
    return path.string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzz::exercise(data, size, kRefusals, [](velmora::fuzz::Input& input) {
        using namespace velmora::aotgen;
        const fs::path board = VELMORA_BOARD_IMAGES;
        switch (static_cast<Target>(input.below(static_cast<std::uint32_t>(Target::Count)))) {
        case Target::Plan: {
            // Most plans come as text; some as a file that is no plan at all.
            const bool text = (input.take<std::uint8_t>() & 7) != 0;
            const std::string path =
                text ? planFile(input) : velmora::fuzz::replacement(input, board / "eprom.bin");
            const GuestMemory none;
            translatePlan(readPagePlan(path), boardCode(), none);
            break;
        }
        case Target::ImageSet: {
            ImageSet images{(board / "eprom.bin").string(), (board / "bios.bin").string(),
                            (board / "cartridge.bin").string(), (board / "resident.bin").string(),
                            (board / "resident-legacy.bin").string()};
            std::string* files[] = {&images.eprom, &images.bios, &images.cartridge,
                                    &images.resident, &images.legacyResident};
            std::string& replaced = *files[input.below(5)];
            replaced = velmora::fuzz::replacement(input, replaced);
            GuestMemory sh2;
            GuestMemory m68k;
            readImageSet(images, sh2, m68k);
            break;
        }
        case Target::Binary:
        case Target::Count: {
            GuestMemory memory;
            const std::uint32_t address = input.take<std::uint32_t>();
            memory.load(velmora::fuzz::replacement(input, board / "resident.bin"), address);
            break;
        }
        }
    });
}

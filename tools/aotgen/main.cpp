#include "tools/aotgen/guest_image.hpp"
#include "tools/aotgen/m68k_pages.hpp"
#include "tools/aotgen/output.hpp"
#include "tools/aotgen/page_plan.hpp"
#include "tools/aotgen/profile_images.hpp"
#include "tools/aotgen/sh2_pages.hpp"

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kUsage =
    R"(usage: aotgen --plan FILE --out DIR [--shards N] [--sh2 FILE@ADDRESS]...
              [--images EPROM BIOS CART RESIDENT [--legacy-resident FILE]]
              [--m68k FILE@ADDRESS]...

Translates guest code ahead of time into C++ pages, one function per 256-byte page.

  --plan FILE          page plan: lines "sh2 FIRST[-LAST]" or "m68k FIRST[-LAST]" with page
                       numbers (guest address / 256) in hexadecimal; '#' starts a comment
  --out DIR            folder for pages_<k>.cpp, page_table.cpp and manifest.txt
  --shards N           number of pages_<k>.cpp files to spread the pages over (default 1)
  --sh2 FILE@ADDRESS   SH-2 code: the file's bytes at the hexadecimal guest address
  --images EPROM BIOS CART RESIDENT
                       a game profile's four image files: their SH-2 code is placed as the
                       session loads it (boot ROM unswapped at 0, resident firmware at
                       0x06000000, game program at 0x06004000) and profile_constants.cpp is
                       written with their digests, the angle routine's words and the sound
                       driver's tag; where the driver was found is reported on standard output
  --legacy-resident FILE
                       with --images: the other resident form (1 MiB or 16 KiB), digest only
  --m68k FILE@ADDRESS  68000 code: the file's bytes at the hexadecimal sound-CPU address; the
                       plan's m68k pages must be consecutive
  --help               this text

Cache-through addresses (bit 29 set, below 0x40000000) read the same bytes as their cached twin.
Exit status: 0 on success, 1 on bad input (with a message), 2 on a bad command line.
)";

struct Arguments {
    std::string plan;
    std::string out;
    unsigned shards = 1;
    std::vector<std::pair<std::string, std::uint32_t>> sh2;
    std::optional<velmora::aotgen::ImageSet> images;
    std::vector<std::pair<std::string, std::uint32_t>> m68k;
};

std::pair<std::string, std::uint32_t> parsePlacement(const std::string& text) {
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == text.size()) {
        throw std::invalid_argument("expected FILE@ADDRESS, got '" + text + "'");
    }
    std::size_t used = 0;
    const unsigned long address = std::stoul(text.substr(at + 1), &used, 16);
    if (used != text.size() - at - 1 || address > 0xFFFFFFFFul) {
        throw std::invalid_argument("bad address in '" + text + "'");
    }
    return {text.substr(0, at), static_cast<std::uint32_t>(address)};
}

Arguments parseArguments(int argc, char** argv) {
    Arguments arguments;
    std::string legacyResident;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::invalid_argument(word + " needs a value");
            }
            return argv[++i];
        };
        if (word == "--plan") {
            arguments.plan = value();
        } else if (word == "--out") {
            arguments.out = value();
        } else if (word == "--shards") {
            arguments.shards = static_cast<unsigned>(std::stoul(value()));
        } else if (word == "--sh2") {
            arguments.sh2.push_back(parsePlacement(value()));
        } else if (word == "--images") {
            auto& images = arguments.images.emplace();
            for (std::string* path :
                 {&images.eprom, &images.bios, &images.cartridge, &images.resident}) {
                *path = value();
            }
        } else if (word == "--legacy-resident") {
            legacyResident = value();
        } else if (word == "--m68k") {
            arguments.m68k.push_back(parsePlacement(value()));
        } else {
            throw std::invalid_argument("unknown argument '" + word + "'");
        }
    }
    if (arguments.plan.empty() || arguments.out.empty()) {
        throw std::invalid_argument("--plan and --out are required");
    }
    if (!legacyResident.empty()) {
        if (!arguments.images) {
            throw std::invalid_argument("--legacy-resident needs --images");
        }
        arguments.images->legacyResident = legacyResident;
    }
    return arguments;
}

void translate(const Arguments& arguments) {
    using namespace velmora::aotgen;
    const PagePlan plan = readPagePlan(arguments.plan);
    GuestMemory sh2Memory;
    Translation translation;
    for (const auto& [path, address] : arguments.sh2) {
        sh2Memory.load(path, address);
        char text[32];
        std::snprintf(text, sizeof text, " at 0x%x (SH-2)", address);
        translation.inputs.push_back(path + text);
    }
    GuestMemory m68kMemory;
    std::optional<ProfileConstants> constants;
    if (arguments.images) {
        constants = readImageSet(*arguments.images, sh2Memory, m68kMemory);
        translation.inputs.push_back("image set of " + arguments.images->eprom);
    }
    for (const auto& [path, address] : arguments.m68k) {
        m68kMemory.load(path, address);
        char text[32];
        std::snprintf(text, sizeof text, " at 0x%x (68000)", address);
        translation.inputs.push_back(path + text);
    }
    for (const std::uint32_t page : plan.sh2Pages) {
        translation.sh2Pages.push_back(buildSh2Page(sh2Memory, page));
    }
    for (const std::uint32_t page : plan.m68kPages) {
        translation.m68kPages.push_back(buildM68kPage(m68kMemory, page));
    }
    writeTranslation(translation, arguments.out, arguments.shards);
    if (constants) {
        writeIfChanged(arguments.out + "/profile_constants.cpp",
                       renderProfileConstants(*constants, *arguments.images));
        std::printf("aotgen: sound driver at %s\n", constants->soundDriverLocation.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Arguments arguments;
    try {
        arguments = parseArguments(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "aotgen: %s\n%s", error.what(), kUsage);
        return 2;
    }
    try {
        translate(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "aotgen: %s\n", error.what());
        return 1;
    }
    return 0;
}

/*
 * Turns the command-line words into an Arguments value or throws std::invalid_argument with a
 * message naming what was refused. One pass runs from left to right, and options that take values
 * pull them from the words that follow. Checks that concern several options wait until the pass is
 * over, so the options may come in whatever order. The text of kUsage sits beside the parser and
 * repeats its limits by hand.
 */
#include "tools/aotgen/arguments.hpp"

#include "tools/aotgen/numbers.hpp"

#include <stdexcept>

namespace velmora::aotgen {

// The extern declaration in the header gives this const pointer external linkage. The shard range
// and default in the text are plain characters, so they must be changed together with kMostShards
// and Arguments::shards.
const char* const kUsage =
    R"(usage: aotgen --plan FILE --out DIR [--shards N] [--sh2 FILE@ADDRESS]...
              [--images EPROM BIOS CART RESIDENT [--legacy-resident FILE]]
              [--m68k FILE@ADDRESS]...

Translates guest code ahead of time into C++ pages, one function per 256-byte page.

  --plan FILE          page plan: lines "sh2 FIRST[-LAST]" or "m68k FIRST[-LAST]" with page
                       numbers (guest address / 256) in hexadecimal; '#' starts a comment;
                       pages that hold no byte of the guest code are left out, and a line
                       whose pages hold none is refused
  --out DIR            folder for pages_<k>.cpp, page_table.cpp and manifest.txt
  --shards N           number of pages_<k>.cpp files to spread the pages over, 1 to 4096
                       (default 1)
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

namespace {

// Kept in 64 bits so that the comparison happens before narrowing; 100000000 in hexadecimal would
// otherwise be cut to address 0.
constexpr std::uint64_t kLastAddress = 0xFFFFFFFF;

std::pair<std::string, std::uint32_t> parsePlacement(const std::string& option,
                                                     const std::string& text) {
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == text.size()) {
        throw std::invalid_argument(option + ": expected FILE@ADDRESS, got '" + text + "'");
    }
    const std::optional<std::uint64_t> address = parseHexNumber(text.substr(at + 1));
    if (!address || *address > kLastAddress) {
        throw std::invalid_argument(option + ": bad hexadecimal address in '" + text + "'");
    }
    return {text.substr(0, at), static_cast<std::uint32_t>(*address)};
}

unsigned parseShards(const std::string& text) {
    const std::optional<std::uint64_t> shards = parseDecimalNumber(text);
    // The range is tested on the 64-bit number, so the cast below cannot lose digits; 0 and 4097
    // are both refused.
    if (!shards || *shards < 1 || *shards > kMostShards) {
        throw std::invalid_argument("--shards: expected a number from 1 to " +
                                    std::to_string(kMostShards) + ", got '" + text + "'");
    }
    return static_cast<unsigned>(*shards);
}

} // namespace

Arguments parseArguments(const std::vector<std::string>& words) {
    Arguments arguments;
    std::string legacyResident;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Advances the loop's own index, so the loop goes on behind the value taken. The next word
        // is accepted as it stands, even when it begins with dashes.
        const auto value = [&]() -> std::string {
            if (i + 1 >= words.size()) {
                throw std::invalid_argument(word + " needs a value");
            }
            return words[++i];
        };
        if (word == "--plan") {
            arguments.plan = value();
        } else if (word == "--out") {
            arguments.out = value();
        } else if (word == "--shards") {
            arguments.shards = parseShards(value());
        } else if (word == "--sh2") {
            arguments.sh2.push_back(parsePlacement(word, value()));
        } else if (word == "--images") {
            // Each --images starts a new, empty set, so a repeated option replaces the earlier
            // four paths as a whole. The list below fixes the order in which the paths are taken.
            auto& images = arguments.images.emplace();
            for (std::string* path :
                 {&images.eprom, &images.bios, &images.cartridge, &images.resident}) {
                *path = value();
            }
        } else if (word == "--legacy-resident") {
            // Held aside because --images may still follow, and its emplace would discard a path
            // stored in the set already.
            legacyResident = value();
        } else if (word == "--m68k") {
            arguments.m68k.push_back(parsePlacement(word, value()));
        } else {
            throw std::invalid_argument("unknown argument '" + word + "'");
        }
    }
    // An option given with an empty value counts as absent here.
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

} // namespace velmora::aotgen

#include "tools/aotgen/profile_images.hpp"

#include "boot/sha1.hpp"
#include "tools/aotgen/code_text.hpp"
#include "tools/aotgen/input_file.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace velmora::aotgen {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kEpromSize = 0x100000;
constexpr std::size_t kBiosSize = 0x80000;
constexpr std::size_t kCartridgeSize = 0x3000000;
constexpr std::size_t kResidentSize = 0x4000;
constexpr std::size_t kLegacyResidentSize = 0x100000;

constexpr std::uint32_t kWorkRamBase = 0x06000000;
constexpr std::uint32_t kProgramOffset = 0x4000; // the session copies EPROM 0x4000-0xFBFFF
constexpr std::uint32_t kProgramLength = 0xF8000;

constexpr std::uint32_t kAngleRoutine = 0x060583E0;

// The driver starts with the 68000 reset vectors the session requires at a release.
constexpr std::uint32_t kDriverStack = 0x0000A000;
constexpr std::uint32_t kDriverEntry = 0x00001000;
constexpr std::size_t kDriverTagOffset = 0x5D6C;
constexpr std::size_t kDriverBytes = 0x5E00; // sound RAM 0 to the end of the last 68000 page

Bytes readSized(const std::string& path, std::size_t size) {
    Bytes bytes = readInputFile("image", path, size);
    if (bytes.size() != size) {
        throw std::runtime_error("image " + path + " has " + std::to_string(bytes.size()) +
                                 " bytes, expected " + std::to_string(size));
    }
    return bytes;
}

std::uint32_t be32(const Bytes& bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
           std::uint32_t{bytes[offset + 2]} << 8 | bytes[offset + 3];
}

bool isLetter(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// First even offset where the reset vectors stand with four letters at the tag offset. The
// search goes from one 0xA0 byte (the stack vector's third) to the next, so the 48 MiB
// cartridge, mostly other bytes, costs a few library scans instead of a test per word.
std::optional<std::size_t> findDriver(const Bytes& bytes) {
    constexpr std::size_t kMarkOffset = 2;
    constexpr std::uint8_t kMark = kDriverStack >> 8 & 0xFF;
    const std::uint8_t* const begin = bytes.data();
    const std::uint8_t* const end = begin + bytes.size();
    for (const std::uint8_t* mark = begin; mark != end;) {
        mark = static_cast<const std::uint8_t*>(
            std::memchr(mark, kMark, static_cast<std::size_t>(end - mark)));
        if (mark == nullptr) {
            break;
        }
        const std::size_t at = static_cast<std::size_t>(mark - begin);
        ++mark;
        if (at < kMarkOffset || (at - kMarkOffset) % 2 != 0) {
            continue;
        }
        const std::size_t o = at - kMarkOffset;
        if (o + kDriverTagOffset + 4 <= bytes.size() && be32(bytes, o) == kDriverStack &&
            be32(bytes, o + 4) == kDriverEntry && isLetter(bytes[o + kDriverTagOffset]) &&
            isLetter(bytes[o + kDriverTagOffset + 1]) &&
            isLetter(bytes[o + kDriverTagOffset + 2]) &&
            isLetter(bytes[o + kDriverTagOffset + 3])) {
            return o;
        }
    }
    return std::nullopt;
}

void findSoundDriver(const ImageSet& images, const Bytes& eprom, const Bytes& cartridge,
                     ProfileConstants& constants, GuestMemory& m68kMemory) {
    for (const auto& [name, path, bytes] :
         {std::tuple{"EPROM", &images.eprom, &eprom},
          std::tuple{"cartridge", &images.cartridge, &cartridge}}) {
        if (const auto offset = findDriver(*bytes)) {
            constants.soundDriverTag = be32(*bytes, *offset + kDriverTagOffset);
            char text[96];
            std::snprintf(text, sizeof text, "%s offset 0x%zx", name, *offset);
            constants.soundDriverLocation = std::string(text) + " (" + *path + ")";
            const std::size_t end = std::min(bytes->size(), *offset + kDriverBytes);
            m68kMemory.place(constants.soundDriverLocation, 0,
                             Bytes(bytes->begin() + *offset, bytes->begin() + end));
            return;
        }
    }
    throw std::runtime_error("no sound driver in the EPROM or the cartridge: no 68000 reset "
                             "vectors 0x0000a000, 0x00001000 with a four-letter tag 0x5d6c "
                             "bytes after them");
}

void readResident(const std::string& path, ProfileConstants& constants, GuestMemory& sh2Memory,
                  bool placeCode) {
    Bytes bytes = readInputFile("resident profile", path, kLegacyResidentSize);
    std::string* digest = nullptr;
    if (bytes.size() == kResidentSize) {
        digest = &constants.residentDigest;
    } else if (bytes.size() == kLegacyResidentSize) {
        digest = &constants.legacyResidentDigest;
    } else {
        throw std::runtime_error("resident profile " + path + " is neither 16 KiB nor 1 MiB");
    }
    if (!digest->empty()) {
        throw std::runtime_error("two resident profiles of the same size: " + path);
    }
    *digest = sha1(bytes);
    if (placeCode) {
        bytes.resize(kResidentSize);
        sh2Memory.place(path + " (resident firmware)", kWorkRamBase, std::move(bytes));
    }
}

} // namespace

ProfileConstants readImageSet(const ImageSet& images, GuestMemory& sh2Memory,
                              GuestMemory& m68kMemory) {
    ProfileConstants constants;

    Bytes bios = readSized(images.bios, kBiosSize);
    constants.biosDigest = sha1(bios);
    for (std::size_t i = 0; i < bios.size(); i += 2) {
        std::swap(bios[i], bios[i + 1]); // stored with every 16-bit word byte-swapped
    }
    sh2Memory.place(images.bios + " (boot ROM, unswapped)", 0, std::move(bios));

    const Bytes cartridge = readSized(images.cartridge, kCartridgeSize);
    constants.cartridgeDigest = sha1(cartridge);

    const Bytes eprom = readSized(images.eprom, kEpromSize);
    constants.programDigest = sha1(eprom);
    const std::size_t angle = kAngleRoutine - kWorkRamBase;
    constants.angleRoutineHead = {
        static_cast<std::uint16_t>(eprom[angle] << 8 | eprom[angle + 1]),
        static_cast<std::uint16_t>(eprom[angle + 2] << 8 | eprom[angle + 3])};
    for (std::size_t i = 0; i < constants.angleRoutineSignature.size(); ++i) {
        constants.angleRoutineSignature[i] = be32(eprom, angle + 4 + 4 * i);
    }
    findSoundDriver(images, eprom, cartridge, constants, m68kMemory);
    sh2Memory.place(
        images.eprom + " (game program)", kWorkRamBase + kProgramOffset,
        Bytes(eprom.begin() + kProgramOffset, eprom.begin() + kProgramOffset + kProgramLength));

    readResident(images.resident, constants, sh2Memory, true);
    if (!images.legacyResident.empty()) {
        readResident(images.legacyResident, constants, sh2Memory, false);
    }
    return constants;
}

std::string renderProfileConstants(const ProfileConstants& constants, const ImageSet& images) {
    std::string out = "// Generated by aotgen; do not edit. Constants of the image set:\n";
    for (const std::string* path : {&images.eprom, &images.bios, &images.cartridge,
                                    &images.resident, &images.legacyResident}) {
        if (!path->empty()) {
            out += "//   " + commentText(*path) + "\n";
        }
    }
    out += "// Sound driver found at " + commentText(constants.soundDriverLocation) + ".\n";
    out += "#include \"boot/profile_constants.hpp\"\n\nnamespace velmora::profile {\n\n";
    const auto text = [](const char* name, const std::string& value) {
        return std::string("const char* const ") + name + " = \"" + value + "\";\n";
    };
    out += text("kBiosDigest", constants.biosDigest);
    out += text("kCartridgeDigest", constants.cartridgeDigest);
    out += text("kProgramDigest", constants.programDigest);
    out += text("kResidentDigest", constants.residentDigest);
    out += text("kLegacyResidentDigest", constants.legacyResidentDigest);
    out += "\nconst std::array<std::uint16_t, 2> kAngleRoutineHead = {" +
           hex(constants.angleRoutineHead[0]) + ", " + hex(constants.angleRoutineHead[1]) +
           "};\n\nconst std::array<std::uint32_t, kAngleSignatureWords> kAngleRoutineSignature = "
           "{\n";
    for (std::size_t i = 0; i < constants.angleRoutineSignature.size(); ++i) {
        out += (i % 6 == 0 ? "    " : " ") + hex(constants.angleRoutineSignature[i]) + ",";
        if (i % 6 == 5 || i + 1 == constants.angleRoutineSignature.size()) {
            out += "\n";
        }
    }
    out += "};\n\nconst std::uint32_t kSoundDriverTag = " + hex(constants.soundDriverTag) +
           ";\n\n} // namespace velmora::profile\n";
    return out;
}

} // namespace velmora::aotgen

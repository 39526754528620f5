#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::aotgen {

// Pages (guest address / 256) from `first` to `last`, both included.
struct PageRange {
    std::uint32_t first;
    std::uint32_t last;
};

// Guest binaries placed at their load addresses; the bytes the pages are translated from.
class GuestMemory {
public:
    // The largest guest binary: more than the biggest image of the board (the 48 MiB cartridge).
    static constexpr std::size_t kBinaryLimit = 64 << 20;

    // Loads the file's bytes at the address; raises when it cannot be read, is larger than
    // kBinaryLimit or overlaps.
    void load(const std::string& path, std::uint32_t address);
    // Places bytes already in memory; `name` describes them in messages.
    void place(const std::string& name, std::uint32_t address, std::vector<std::uint8_t> bytes);

    // The byte at a guest address, cache-through mirror folded; none where no binary lies.
    std::optional<std::uint8_t> byteAt(std::uint32_t address) const;
    // The big-endian 16-bit word at an even address, if both bytes are present.
    std::optional<std::uint16_t> wordAt(std::uint32_t address) const;
    // The pages in which byteAt finds at least one byte, ascending and merged.
    std::vector<PageRange> pageRanges() const;

    struct Image {
        std::string path;
        std::uint32_t address;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Image>& images() const { return images_; }

private:
    std::vector<Image> images_;
};

} // namespace velmora::aotgen

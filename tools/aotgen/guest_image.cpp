/*
 * Keeps the guest binaries in images_ and answers which byte, word or pages exist at a guest
 * address. Both load and place end in the same overlap check, so a lookup can stop at the first
 * image that matches. byteAt folds the cache-through view onto the cached one, and pageRanges has
 * to list the same addresses from the other side.
 */
#include "tools/aotgen/guest_image.hpp"

#include "tools/aotgen/input_file.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmora::aotgen {
namespace {

// Addresses below 0x40000000 with bit 29 set are the cache-through view of the same memory.
constexpr std::uint32_t kCacheThroughBit = 0x20000000;
// From here up bit 29 is an ordinary address bit: 0x26000010 folds to 0x06000010, but 0x60000000
// stays.
constexpr std::uint32_t kFoldLimit = 0x40000000;
constexpr std::uint64_t kAddressSpace = std::uint64_t{1} << 32;
constexpr unsigned kPageShift = 8;

std::uint32_t fold(std::uint32_t address) {
    return address < kFoldLimit ? address & ~kCacheThroughBit : address;
}

} // namespace

void GuestMemory::load(const std::string& path, std::uint32_t address) {
    place(path, address, readInputFile("guest binary", path, kBinaryLimit));
}

void GuestMemory::place(const std::string& name, std::uint32_t address,
                        std::vector<std::uint8_t> bytes) {
    // Ends are exclusive and 64 bits wide, so binaries may touch, and one that reaches the top of
    // the address space does not wrap to 0.
    const std::uint64_t end = std::uint64_t{address} + bytes.size();
    for (const Image& other : images_) {
        const std::uint64_t otherEnd = std::uint64_t{other.address} + other.bytes.size();
        if (address < otherEnd && other.address < end) {
            throw std::runtime_error("guest binary " + name + " overlaps " + other.path);
        }
    }
    images_.push_back({name, address, std::move(bytes)});
}

std::optional<std::uint8_t> GuestMemory::byteAt(std::uint32_t address) const {
    const std::uint32_t folded = fold(address);
    for (const Image& image : images_) {
        // Subtracting after the first test avoids a 32-bit overflow of address plus size.
        if (folded >= image.address && folded - image.address < image.bytes.size()) {
            return image.bytes[folded - image.address];
        }
    }
    return std::nullopt;
}

std::vector<PageRange> GuestMemory::pageRanges() const {
    std::vector<PageRange> ranges;
    const auto add = [&ranges](std::uint64_t begin, std::uint64_t end) {
        if (begin < end) {
            ranges.push_back({static_cast<std::uint32_t>(begin >> kPageShift),
                              static_cast<std::uint32_t>((end - 1) >> kPageShift)});
        }
    };
    for (const Image& image : images_) {
        const std::uint64_t begin = image.address;
        const std::uint64_t end = std::min(begin + image.bytes.size(), kAddressSpace);
        // Below the cache-through window the bytes appear twice; inside it never as placed.
        const std::uint64_t cachedEnd = std::min<std::uint64_t>(end, kCacheThroughBit);
        // 0x200 bytes at 0x06000000 give pages 0x60000-0x60001 and, through the mirror,
        // 0x260000-0x260001. Parts placed inside the window yield empty spans, which add drops.
        add(begin, cachedEnd);
        add(begin + kCacheThroughBit, cachedEnd + kCacheThroughBit);
        add(std::max<std::uint64_t>(begin, kFoldLimit), end);
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const PageRange& a, const PageRange& b) { return a.first < b.first; });
    std::vector<PageRange> merged;
    for (const PageRange& range : ranges) {
        // The + 1 also joins neighbours: a range ending at page 5 and one starting at page 6
        // become one.
        if (!merged.empty() && range.first <= merged.back().last + 1) {
            merged.back().last = std::max(merged.back().last, range.last);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

std::optional<std::uint16_t> GuestMemory::wordAt(std::uint32_t address) const {
    const auto high = byteAt(address);
    const auto low = byteAt(address + 1);
    if (!high || !low) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*high << 8 | *low);
}

} // namespace velmora::aotgen

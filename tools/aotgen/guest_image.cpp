#include "tools/aotgen/guest_image.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velmora::aotgen {
namespace {

// Addresses below 0x40000000 with bit 29 set are the cache-through view of the same memory.
constexpr std::uint32_t kCacheThroughBit = 0x20000000;
constexpr std::uint32_t kFoldLimit = 0x40000000;

std::uint32_t fold(std::uint32_t address) {
    return address < kFoldLimit ? address & ~kCacheThroughBit : address;
}

} // namespace

void GuestMemory::load(const std::string& path, std::uint32_t address) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read guest binary " + path);
    }
    place(path, address, std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), {}});
}

void GuestMemory::place(const std::string& name, std::uint32_t address,
                        std::vector<std::uint8_t> bytes) {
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
        if (folded >= image.address && folded - image.address < image.bytes.size()) {
            return image.bytes[folded - image.address];
        }
    }
    return std::nullopt;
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

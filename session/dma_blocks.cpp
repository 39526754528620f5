#include "session/memory_map.hpp"
#include "session/native_session.hpp"

#include <array>
#include <optional>
#include <utility>

// The plain memories that SCU DMA copies as blocks.
namespace velmora {
namespace {

using namespace guest_map;

// A memory window of the map and the host bytes it shows: the memory repeats through the window
// every `size` bytes.
struct Window {
    std::uint32_t first;
    std::uint32_t limit;
    std::uint32_t size;
};

// Where [folded, folded + length) lies in the window's memory, as an offset, when it lies inside
// one repetition of it.
constexpr std::optional<std::uint32_t> offsetIn(Window window, std::uint32_t folded,
                                                std::uint32_t length) {
    if (folded < window.first || folded >= window.limit) {
        return std::nullopt;
    }
    const std::uint32_t offset = (folded - window.first) % window.size;
    if (length > window.size - offset || length > window.limit - folded) {
        return std::nullopt;
    }
    return offset;
}

} // namespace

// A range that folds like its first byte throughout: inside one alias of one memory, so that
// every halfword of it passes the range check and reads or writes the same host bytes as the
// memory map. With an observer of stores or an armed hand-off the unit path keeps its calls.
std::uint8_t* NativeSession::plainMemory(std::uint32_t address, std::uint32_t length) {
    if (renderPublicationArmed) {
        return nullptr;
    }
    const std::uint32_t folded = canonicalAddress(address);
    const std::array<std::pair<Window, std::uint8_t*>, 6> memories{{
        {{kWorkRamBase, kWorkRamEnd, WorkRam::kSize}, workRam->bytes.data()},
        {{kLowWorkRamBase, kLowWorkRamEnd, kLowWorkRamEnd - kLowWorkRamBase}, lowWorkRam.data()},
        {{kSoundRamBase, kSoundRamEnd, kSoundRamEnd - kSoundRamBase}, soundRam.data()},
        {{kVdp1MemoryBase, kVdp1MemoryEnd, kVdp1MemoryEnd - kVdp1MemoryBase}, vdp1Memory.data()},
        {{kVdp2VramWindow, kVdp2VramWindowEnd, kVdp2VramMask + 1}, vdp2Vram.data()},
        {{kColorRamWindow, kColorRamWindowEnd, kColorRamMask + 1}, colorRam.data()},
    }};
    for (const auto& [window, bytes] : memories) {
        if (const std::optional<std::uint32_t> offset = offsetIn(window, folded, length)) {
            return bytes + *offset;
        }
    }
    return nullptr;
}

const std::uint8_t* NativeSession::DmaBlocks::plainSource(std::uint32_t address,
                                                          std::uint32_t length) {
    constexpr Window kCartridge{CartridgeImage::kBase, kCartridgeEnd, CartridgeImage::kSize};
    if (const std::optional<std::uint32_t> offset =
            offsetIn(kCartridge, canonicalAddress(address), length)) {
        return session_.cartridge.bytes().data() + *offset;
    }
    return session_.plainMemory(address, length);
}

std::uint8_t* NativeSession::DmaBlocks::plainDestination(std::uint32_t address,
                                                         std::uint32_t length) {
    return session_.storeHook ? nullptr : session_.plainMemory(address, length);
}

} // namespace velmora

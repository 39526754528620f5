/*
 * Carries the 68000's data accesses into the session and checks its translated code against sound
 * RAM. Reads and writes turn the 24-bit address into a session address and go through the owner's
 * own read and write; an address with no mapping throws. The source check indexes sound RAM
 * directly.
 */
#include "session/memory_map.hpp"
#include "session/native_session.hpp"

#include <optional>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using guest_map::kSoundRamBase;

// The 68000 decodes 24 address bits: 1 MiB of sound RAM, then the 4 KiB SCSP window.
constexpr std::uint32_t kAddressMask = 0xFFFFFF;
constexpr std::uint32_t kSoundRamLast = 0x0FFFFF;
constexpr std::uint64_t kScspWindowEnd = 0x101000;

constexpr std::uint32_t kMaxGuardWidth = 4;

// The session address of a 68000 access, or none where the 68000 sees nothing.
std::optional<std::uint32_t> sessionAddress(std::uint32_t address, std::uint32_t width) {
    // The top byte is dropped, so 0xFF000010 reaches the same place as 0x000010.
    const std::uint32_t a = address & kAddressMask;
    if (a <= kSoundRamLast) {
        return kSoundRamBase | a;
    }
    // The whole access must fit the window, not just its start: two bytes at 0x100FFE end at
    // 0x101000 and pass, four would end at 0x101002 and map to nothing.
    if (std::uint64_t{a} + width <= kScspWindowEnd) {
        return kSoundRamBase + a; // 0x05B00000 + register offset
    }
    return std::nullopt;
}

} // namespace

std::uint64_t NativeSession::SoundBus::read(std::uint32_t address, std::uint32_t width) {
    const auto mapped = sessionAddress(address, width);
    if (!mapped) {
        throw std::runtime_error(at("Native sound data read pending", address));
    }
    return owner.read(*mapped, width);
}

void NativeSession::SoundBus::write(std::uint32_t address, std::uint32_t width,
                                    std::uint64_t value) {
    const auto mapped = sessionAddress(address, width);
    if (!mapped) {
        throw std::runtime_error(at("Native sound data write pending", address));
    }
    owner.write(*mapped, width, value);
}

void NativeSession::SoundBus::verifySource(std::uint32_t pc, std::uint32_t opcode,
                                           std::uint32_t width) {
    // Runs ahead of the checks, so the observer sees the unit even when one of them throws.
    if (owner.soundProgramCounterHook) {
        owner.soundProgramCounterHook(owner.soundContext.pc);
    }
    const std::vector<std::uint8_t>& ram = owner.soundRam;
    // A width of 0 wraps to 0xFFFFFFFF here, so one comparison refuses it along with widths above
    // 4.
    if (width - 1 >= kMaxGuardWidth || std::uint64_t{pc} + width > ram.size()) {
        throw std::runtime_error("Sound source guard outside driver RAM");
    }
    std::uint32_t loaded = 0;
    for (std::uint32_t i = 0; i < width; ++i) {
        loaded = loaded << 8 | ram[pc + i];
    }
    if (loaded != opcode) {
        throw std::runtime_error(at("Sound driver source changed; retranslation required", pc));
    }
}

} // namespace velmora

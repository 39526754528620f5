#include "session/native_session.hpp"

namespace velmora {

// Reads see the chip at the current guest time; each byte is one half of a 16-bit register.
std::uint64_t NativeSession::readScspWindow(std::uint32_t offset, std::uint32_t width) {
    pollScsp();
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < width; ++i) {
        const std::uint32_t o = offset + i;
        const std::uint16_t word = scsp.read(o & ~1u);
        value = value << 8 | ((o & 1) != 0 ? word & 0xFF : word >> 8);
    }
    return value;
}

// Writes go register by register: a whole word where two bytes start at an even offset, a
// single byte merged into the register's current value otherwise. Each register write polls.
void NativeSession::writeScspWindow(std::uint32_t offset, std::uint32_t width,
                                    std::uint64_t value) {
    const auto byteAt = [&](std::uint32_t i) {
        return static_cast<std::uint16_t>(value >> (8 * (width - 1 - i)) & 0xFF);
    };
    for (std::uint32_t i = 0; i < width;) {
        const std::uint32_t o = offset + i;
        if ((o & 1) == 0 && width - i >= 2) {
            scsp.write(o, static_cast<std::uint16_t>(byteAt(i) << 8 | byteAt(i + 1)), guestClock());
            i += 2;
            continue;
        }
        const std::uint16_t current = scsp.read(o & ~1u);
        const std::uint16_t merged =
            (o & 1) != 0 ? (current & 0xFF00) | byteAt(i) : (current & 0x00FF) | byteAt(i) << 8;
        scsp.write(o & ~1u, merged, guestClock());
        ++i;
    }
}

} // namespace velmora

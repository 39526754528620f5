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

// What a byte write puts in the half of the register it leaves alone. Not what the register
// reads: the write-to-clear registers would clear again what the previous write named, and the
// monitor word reads something else than MSLC. So the guest's last write, except that the
// write-to-clear registers take 0 (clearing nothing) and the pending registers their current
// bits (neither raising nor withdrawing the software request).
std::uint16_t NativeSession::scspUntouchedHalf(std::uint32_t offset) const {
    switch (offset) {
    case scsp::kScire:
    case scsp::kMcire:
        return 0;
    case scsp::kScipd:
    case scsp::kMcipd:
        return scsp.read(offset);
    default:
        return scspWritten[scsp::wordAt(scsp::unmirrored(offset))];
    }
}

// Writes go register by register: a whole word where two bytes start at an even offset, a
// single byte merged with the register's other half otherwise. Each register write polls.
void NativeSession::writeScspWindow(std::uint32_t offset, std::uint32_t width,
                                    std::uint64_t value) {
    const auto byteAt = [&](std::uint32_t i) {
        return static_cast<std::uint16_t>(value >> (8 * (width - 1 - i)) & 0xFF);
    };
    for (std::uint32_t i = 0; i < width;) {
        const std::uint32_t o = offset + i;
        const std::uint32_t registerOffset = o & ~1u;
        std::uint16_t word = 0;
        if ((o & 1) == 0 && width - i >= 2) {
            word = static_cast<std::uint16_t>(byteAt(i) << 8 | byteAt(i + 1));
            i += 2;
        } else {
            const std::uint16_t other = scspUntouchedHalf(registerOffset);
            word = static_cast<std::uint16_t>((o & 1) != 0 ? (other & 0xFF00) | byteAt(i)
                                                           : (other & 0x00FF) | byteAt(i) << 8);
            ++i;
        }
        scsp.write(registerOffset, word, guestClock());
        // Key execute is an event, not a setting: a later byte must not repeat it.
        scspWritten[scsp::wordAt(scsp::unmirrored(registerOffset))] =
            scsp::slotWord0(registerOffset) ? word & ~scsp::kKeyExecute : word;
    }
}

} // namespace velmora

#include "devices/address_text.hpp"
#include "devices/onchip/cache_control.hpp"
#include "devices/onchip/onchip_registers.hpp"
#include "devices/scu/scu_dma.hpp"
#include "devices/scu/scu_registers.hpp"
#include "session/native_session.hpp"
#include "session/smpc_board.hpp"
#include "video/raster_clock.hpp"

#include <stdexcept>

namespace velmora {
namespace {

constexpr const char* kScuRefused = "SCU operation outside translated reset pending";

constexpr std::uint32_t kArcadeIoFirst = 0x00400000;
constexpr std::uint32_t kArcadeIoLast = 0x0040003F;
// The arcade I/O chip sits on the odd bytes; nothing drives the even ones.
constexpr std::uint8_t kArcadeIoEvenByte = 0xFF;

constexpr bool onChipAddress(std::uint32_t folded) {
    return folded >= kOnChipBase;
}

constexpr bool startsInScuWindow(std::uint32_t folded) {
    return folded >= kScuBase && folded - kScuBase < kScuWindowBytes;
}

constexpr bool arcadeIoAddress(std::uint32_t folded) {
    return folded >= kArcadeIoFirst && folded <= kArcadeIoLast;
}

} // namespace

std::optional<std::uint64_t> NativeSession::readDevice(std::uint32_t folded, std::uint32_t width) {
    // The on-chip block has no rule of its own for byte reads: they take the byte path, which
    // reads the guest time once.
    if (onChipAddress(folded) && width != 1) {
        OnChipCpu cpu = onChipCpu(currentIsSlave);
        return readOnChip(cpu, folded, width, guestClock(), clock28(workRam->bytes));
    }
    if (inScuWindow(folded, width)) {
        return readScuRegister(platform, folded - kScuBase, width);
    }
    return std::nullopt;
}

bool NativeSession::writeDevice(std::uint32_t address, std::uint32_t folded, std::uint32_t width,
                                std::uint64_t value) {
    if (onChipAddress(folded)) {
        OnChipCpu cpu = onChipCpu(currentIsSlave);
        return writeOnChip(cpu, *this, folded, width, value, guestClock());
    }
    NativeCodePolicy& policy = codePolicy[currentIsSlave ? 1 : 0];
    if (width == 4 && isCacheAddressArray(folded)) {
        writeCacheAddressArray(policy, folded, static_cast<std::uint32_t>(value));
        return true;
    }
    if (width == 4 && isAssociativePurge(address)) {
        purgeCacheLine(policy);
        return true;
    }
    if (startsInScuWindow(folded)) {
        // The register handler refuses every width but 32 bits itself; an access running past
        // the window's end never reaches it.
        if (!inScuWindow(folded, width)) {
            throw std::runtime_error(at(kScuRefused, address));
        }
        ScuDma dma = scuDma();
        writeScuRegister(platform, dma, folded - kScuBase, width, value, address);
        return true;
    }
    return false;
}

std::optional<std::uint8_t> NativeSession::readDeviceByte(std::uint32_t address,
                                                          std::uint32_t folded) {
    if (arcadeIoAddress(folded)) {
        const std::uint8_t value = (folded & 1) != 0 ? arcadeIo.read(address) : kArcadeIoEvenByte;
        if (inputReadHook) {
            inputReadHook(folded, value);
        }
        return value;
    }
    if (folded >= kSmpcReadFirst && folded <= kSmpcLast) {
        SmpcSide board{*this};
        return smpc.readByte(folded, guestClock(), board);
    }
    if (onChipAddress(folded)) {
        OnChipCpu cpu = onChipCpu(currentIsSlave);
        return readOnChipByte(cpu, folded, guestClock(), clock28(workRam->bytes));
    }
    return std::nullopt;
}

bool NativeSession::writeDeviceByte(std::uint32_t address, std::uint32_t folded,
                                    std::uint8_t value) {
    if (arcadeIoAddress(folded)) {
        if ((folded & 1) != 0) {
            arcadeIo.write(address, value);
        }
        return true;
    }
    // From 0x00100000: the even bytes take the high half of 16-bit stores to the input registers.
    if (folded >= kSmpcWriteFirst && folded <= kSmpcLast) {
        SmpcSide board{*this};
        return smpc.writeByte(folded, value, guestClock(), board);
    }
    if (onChipAddress(folded)) {
        OnChipCpu cpu = onChipCpu(currentIsSlave);
        return writeOnChipByte(cpu, folded, value, guestClock(), clock28(workRam->bytes));
    }
    return false;
}

} // namespace velmora

/*
 * Routes guest bus accesses to the memory or device that answers them. High work RAM is tried
 * inline first; other addresses are folded to one canonical form and offered in turn to plain
 * memory, special registers and device windows, and what is left is split into single bytes, which
 * readByte and writeByte place or refuse with an exception. directBlock finds the plain memory for
 * whole and bytewise accesses alike, so both reach the same host bytes. An installed store
 * observer sees a write before its width is checked, and an armed hand-off adds its own check
 * before decoding. validateRange separately decides which ranges DMA may use.
 */
#include "session/memory_map.hpp"

#include "aot/big_endian.hpp"
#include "session/native_session.hpp"
#include "sound/scsp_register_map.hpp"

#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>

namespace velmora {
namespace {

using namespace guest_map;

constexpr std::uint32_t kMaxWidth = 8;
// One past the last 32-bit address, hence 64 bits wide: a 4-byte access at 0xFFFFFFFC ends exactly
// here and is accepted.
constexpr std::uint64_t kAddressSpaceEnd = 0x100000000;

constexpr std::uint32_t kReservedPlatformWord = 0x057FFFFC;
// VDP1 registers: 0x0C-0x0F are not mapped, and only the first six words are writable.
constexpr std::uint32_t kVdp1Registers = 0x05D00000;
constexpr std::uint32_t kVdp1WritableLast = 0x05D0000B;
constexpr std::uint32_t kVdp1StatusFirst = 0x05D00010;
constexpr std::uint32_t kVdp1StatusLast = 0x05D00017;
constexpr std::uint32_t kVdp2Tvmd = 0x05F80000;
constexpr std::uint32_t kScspRegisters = 0x05B00000;
constexpr std::uint32_t kScspRegistersEnd = kScspRegisters + scsp::kWindowBytes;
constexpr std::uint32_t kStopRequestFirst = 0x01000000; // SINIT, then MINIT
constexpr std::uint32_t kStopRequestLast = 0x01FFFFFF;
constexpr std::uint32_t kTimerFirstByte = 0xFFFFFE10; // TIER to FICR of the running CPU
constexpr std::uint32_t kTimerLastByte = 0xFFFFFE19;

// Thrown as std::out_of_range for a bad width or end; the two "pending" texts go out as
// std::runtime_error when nothing takes a byte.
constexpr const char* kInvalidTransfer = "Invalid native data transfer";
constexpr const char* kReadPending = "Native data read service pending";
constexpr const char* kWritePending = "Native data write service pending";
// 16-bit reads of TVMD, EXTEN, TVSTAT, HCNT and VCNT.
bool isVideoWord(std::uint32_t address) {
    // 0x05F80006 is left out, so a word read there goes on to the later steps of
    // decodeCheckedRead.
    switch (address) {
    case 0x05F80000:
    case 0x05F80002:
    case 0x05F80004:
    case 0x05F80008:
    case 0x05F8000A:
        return true;
    default:
        return false;
    }
}

bool isVdp1RegisterRead(std::uint32_t address) {
    return (address >= kVdp1Registers && address <= kVdp1WritableLast) ||
           (address >= kVdp1StatusFirst && address <= kVdp1StatusLast);
}

bool isVdp2Register(std::uint32_t address) {
    return address >= kVdp2Registers && address < kVdp2RegistersEnd;
}

constexpr const char* kDmaRangePending = "DMA destination/source device or range pending";

void checkTransfer(std::uint32_t address, std::uint32_t width) {
    // Width 0 wraps to 0xFFFFFFFF in the subtraction, so one comparison rejects both 0 and
    // anything above 8.
    if (width - 1 >= kMaxWidth || std::uint64_t{address} + width > kAddressSpaceEnd) {
        throw std::out_of_range(kInvalidTransfer);
    }
}

// [address, address + length) inside [first, limit), without a sum that could wrap.
bool within(std::uint32_t address, std::uint64_t length, std::uint32_t first, std::uint32_t limit) {
    // The test against limit must precede the subtraction, which would otherwise wrap. For 8 bytes
    // at 0x060FFFFC in work RAM, limit - address is 4, so the range is refused.
    return address >= first && address <= limit && length <= limit - address;
}

} // namespace

// Expects a folded address. Null means only that no single memory holds all the bytes; callers
// then try devices or go byte by byte.
std::uint8_t* NativeSession::directBlock(std::uint32_t address, std::uint32_t width) {
    if (within(address, width, kWorkRamBase, kWorkRamEnd)) {
        return workRam->bytes.data() + (address - kWorkRamBase);
    }
    if (within(address, width, kLowWorkRamBase, kLowWorkRamEnd)) {
        return lowWorkRam.data() + (address - kLowWorkRamBase);
    }
    if (within(address, width, kSoundRamBase, kSoundRamEnd)) {
        return soundRam.data() + (address - kSoundRamBase);
    }
    if (within(address, width, kVdp1MemoryBase, kVdp1MemoryEnd)) {
        return vdp1Memory.data() + (address - kVdp1MemoryBase);
    }
    // The two VDP2 windows repeat their memory; an access must not run past its copy.
    if (address >= kVdp2VramWindow && address < kVdp2VramWindowEnd &&
        std::uint64_t{address & kVdp2VramMask} + width <= vdp2Vram.size()) {
        return vdp2Vram.data() + (address & kVdp2VramMask);
    }
    // Color RAM repeats every 0x1000 bytes, so 0x05F01004 lands on offset 4. The sum is 64-bit
    // because memoryRange passes whole lengths through width.
    if (address >= kColorRamWindow && address < kColorRamWindowEnd &&
        std::uint64_t{address & kColorRamMask} + width <= colorRam.size()) {
        return colorRam.data() + (address & kColorRamMask);
    }
    return nullptr;
}

std::span<std::uint8_t> NativeSession::memoryRange(std::uint32_t address, std::uint32_t length) {
    // The address is deliberately not folded here: 0x26000000 yields an empty span, although read
    // accepts it as work RAM.
    std::uint8_t* p = directBlock(address, length);
    return p != nullptr ? std::span<std::uint8_t>(p, length) : std::span<std::uint8_t>();
}

std::uint64_t NativeSession::read(std::uint32_t address, std::uint32_t width) {
    if (renderPublicationArmed) [[unlikely]] {
        return readWhileArmed(address, width);
    }
    const std::uint32_t offset = workRamOffset(address);
    // The width test comes first, and offsets stay at or below 0xDE0FFFFF, so adding at most 8
    // cannot wrap. An access that crosses the end of work RAM fails here and is left to
    // decodeRead.
    if (width - 1 < kMaxWidth && offset + width <= WorkRam::kSize) [[likely]] {
        return loadBe(workRam->bytes.data() + offset, width);
    }
    return decodeRead(address, width);
}

// While the hand-off is armed, its check comes after the width check (and, for a write, after
// the store observer), exactly where an unarmed access would have passed them.
std::uint64_t NativeSession::readWhileArmed(std::uint32_t address, std::uint32_t width) {
    checkTransfer(address, width);
    checkRenderPublicationRead(address, width);
    return decodeCheckedRead(address, width);
}

void NativeSession::writeWhileArmed(std::uint32_t address, std::uint32_t width,
                                    std::uint64_t value) {
    observeWrite(address, width, value);
    // Runs before the store, so the check still finds memory as it was before this write.
    checkRenderPublicationWrite(address, width, value);
    decodeCheckedWrite(address, width, value);
}

std::uint64_t NativeSession::decodeRead(std::uint32_t address, std::uint32_t width) {
    checkTransfer(address, width);
    return decodeCheckedRead(address, width);
}

std::uint64_t NativeSession::decodeCheckedRead(std::uint32_t address, std::uint32_t width) {
    const std::uint32_t folded = canonicalAddress(address);
    // The timer bytes that guests poll in a loop go straight to the timer: nothing else in the
    // map answers for them.
    if (width == 1 && folded - kTimerFirstByte <= kTimerLastByte - kTimerFirstByte) {
        // Addresses below the first timer byte wrap to a huge difference, so the single comparison
        // bounds both ends: 0xFFFFFE15 gives 5, within the limit of 9.
        return readTimerByte(folded);
    }
    if (const std::uint8_t* p = directBlock(folded, width)) {
        return loadBe(p, width);
    }
    if (width == 2 && isVideoWord(folded)) {
        return readVideoWord(folded);
    }
    if (within(folded, width, kScspRegisters, kScspRegistersEnd)) {
        return readScspWindow(folded - kScspRegisters, width);
    }
    if (const std::optional<std::uint64_t> value = readDevice(folded, width)) {
        return *value;
    }
    // Assembles the value big-endian, first byte highest. Each byte is passed unfolded and folded
    // again by readByte, so a 4-byte read at 0x060FFFFE that gets this far takes its last two
    // bytes from the start of work RAM, through the next mirror.
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < width; ++i) {
        value = value << 8 | readByte(address + i);
    }
    return value;
}

void NativeSession::write(std::uint32_t address, std::uint32_t width, std::uint64_t value) {
    const std::uint32_t offset = workRamOffset(address);
    // An installed observer rules out the inline store, since only the slower paths call it.
    if (!renderPublicationArmed && !storeHook && width - 1 < kMaxWidth &&
        offset + width <= WorkRam::kSize) [[likely]] {
        storeBe(workRam->bytes.data() + offset, width, value);
        return;
    }
    if (renderPublicationArmed) {
        return writeWhileArmed(address, width, value);
    }
    decodeWrite(address, width, value);
}

void NativeSession::decodeWrite(std::uint32_t address, std::uint32_t width, std::uint64_t value) {
    observeWrite(address, width, value);
    decodeCheckedWrite(address, width, value);
}

// The store observer sees every write first, one that fails the width check included.
void NativeSession::observeWrite(std::uint32_t address, std::uint32_t width, std::uint64_t value) {
    // The observer receives the folded address and the program counter of the SH-2 whose turn it
    // is. The byte loop in decodeCheckedWrite uses writeByte, not write, so splitting a store does
    // not report it again.
    if (storeHook) {
        storeHook(currentIsSlave, currentContext().pc, canonicalAddress(address), width, value);
    }
    checkTransfer(address, width);
}

void NativeSession::decodeCheckedWrite(std::uint32_t address, std::uint32_t width,
                                       std::uint64_t value) {
    const std::uint32_t folded = canonicalAddress(address);
    if (std::uint8_t* p = directBlock(folded, width)) {
        storeBe(p, width, value);
        return;
    }
    // The value is not passed on: the write itself is the request. Byte and 8-byte writes do not
    // match and continue below.
    if ((width == 2 || width == 4) && folded >= kStopRequestFirst && folded <= kStopRequestLast) {
        stopRequest(folded);
        return;
    }
    if (width == 2 && folded == kReservedPlatformWord) {
        platform.reserved16 = static_cast<std::uint16_t>(value);
        return;
    }
    // Passes the register on as one 16-bit value, ahead of the byte loop that would deliver it in
    // halves.
    if (width == 2 && folded == kVdp2Tvmd) {
        writeTvmd(static_cast<std::uint16_t>(value));
        return;
    }
    if (within(folded, width, kScspRegisters, kScspRegistersEnd)) {
        writeScspWindow(folded - kScspRegisters, width, value);
        return;
    }
    if (writeDevice(address, folded, width, value)) {
        return;
    }
    // Highest byte first: a 4-byte store of 0x11223344 puts 0x11 at address and 0x44 at address +
    // 3.
    for (std::uint32_t i = 0; i < width; ++i) {
        writeByte(address + i, static_cast<std::uint8_t>(value >> (8 * (width - 1 - i))));
    }
}

std::uint8_t NativeSession::readByte(std::uint32_t address) {
    const std::uint32_t a = canonicalAddress(address);
    if (a < kBootRomEnd) {
        return firmware.bytes()[a];
    }
    if (a >= kBackupRamBase && a <= kBackupRamLast) {
        // The backup RAM sits on the odd bytes of its window.
        return (a & 1) != 0 ? backupRam[(a - kBackupRamBase) >> 1] : 0;
    }
    if (a >= CartridgeImage::kBase && a < kCartridgeEnd) {
        return cartridge.bytes()[a - CartridgeImage::kBase];
    }
    // Also serves the single bytes of accesses that straddle the end of a memory or of a VDP2
    // mirror, which directBlock refused as a whole.
    if (const std::uint8_t* p = directBlock(a, 1)) {
        return *p;
    }
    if (isVdp1RegisterRead(a)) {
        return readVdp1Register(a);
    }
    if (isVdp2Register(a)) {
        return readVdp2Register(a);
    }
    if (const std::optional<std::uint8_t> value = readDeviceByte(address, a)) {
        return *value;
    }
    // Names the address as the guest gave it, before folding.
    throw std::runtime_error(at(kReadPending, address));
}

void NativeSession::writeByte(std::uint32_t address, std::uint8_t value) {
    const std::uint32_t a = canonicalAddress(address);
    if (a >= kBackupRamBase && a <= kBackupRamLast) {
        // Writes to even bytes are dropped without an error. Odd ones pack together: 0x00180001 is
        // index 0, 0x00180003 index 1.
        if ((a & 1) != 0) {
            backupRam[(a - kBackupRamBase) >> 1] = value;
        }
        return;
    }
    if (std::uint8_t* p = directBlock(a, 1)) {
        *p = value;
        return;
    }
    // No branch above takes boot ROM or cartridge addresses, so writes there, like those to the
    // VDP1 status registers, depend on writeDeviceByte and otherwise throw.
    if (a >= kVdp1Registers && a <= kVdp1WritableLast) {
        writeVdp1Register(a, value);
        return;
    }
    if (isVdp2Register(a)) {
        writeVdp2Register(a, value);
        return;
    }
    if (writeDeviceByte(address, a, value)) {
        return;
    }
    throw std::runtime_error(at(kWritePending, address));
}

// The whole range must fit one region after its start is folded; 0x20 bytes from 0x060FFFF0 are
// refused even though work RAM repeats there. The VDP2 windows are tested at full size, so a range
// accepted here may cross a mirror boundary where directBlock returns null.
std::uint32_t NativeSession::validateRange(std::uint32_t address, std::uint64_t length,
                                           bool destination) {
    const std::uint32_t a = canonicalAddress(address);
    const bool memory = within(a, length, kWorkRamBase, kWorkRamEnd) ||
                        within(a, length, kLowWorkRamBase, kLowWorkRamEnd) ||
                        within(a, length, kSoundRamBase, kSoundRamEnd) ||
                        within(a, length, kVdp1MemoryBase, kVdp1MemoryEnd) ||
                        within(a, length, kVdp2VramWindow, kVdp2VramWindowEnd) ||
                        within(a, length, kColorRamWindow, kColorRamWindowEnd);
    const bool readOnly = within(a, length, 0, kBootRomEnd) ||
                          within(a, length, CartridgeImage::kBase, kCartridgeEnd);
    const bool registers = within(a, length, kVdp2Registers, kVdp2RegistersEnd);
    // Plain memory serves both directions; VDP2 registers may only be a destination, boot ROM and
    // cartridge only a source.
    if (memory || (destination ? registers : readOnly)) {
        return a;
    }
    throw std::runtime_error(at(kDmaRangePending, address));
}

} // namespace velmora

/*
 * Decodes byte accesses to the SMPC registers and carries out commands. Addresses without a
 * register are refused through the return value, while unsupported commands, flag values and port
 * 1 outputs throw. INTBACK is only started here and finishes through poll(); the other accepted
 * commands are complete when the write returns.
 */
#include "devices/address_text.hpp"
#include "devices/smpc/smpc.hpp"

#include <stdexcept>

namespace velmora {

namespace {

constexpr const char* kCommandPending = "SMPC command pending";
constexpr const char* kRequestFlag = "Unsupported SMPC request flag";
constexpr const char* kSerialEeprom = "Serial EEPROM transaction pending";
constexpr const char* kCartridgeBank = "Multiple cartridge bank selection pending";

// Offsets from 0x00100000.
constexpr std::uint32_t kIreg0 = 0x01;
constexpr std::uint32_t kIregLast = 0x0D;
constexpr std::uint32_t kComreg = 0x1F;
constexpr std::uint32_t kOreg0 = 0x21;
constexpr std::uint32_t kOreg30 = 0x5D;
constexpr std::uint32_t kOutputEvenFirst = 0x20;
constexpr std::uint32_t kOutputEvenLast = 0x5E;
constexpr std::uint32_t kOreg31 = 0x5F;
constexpr std::uint32_t kSr = 0x61;
constexpr std::uint32_t kSf = 0x63;
constexpr std::uint32_t kPdr1 = 0x75;
constexpr std::uint32_t kPdr2 = 0x77;
constexpr std::uint32_t kDdr1 = 0x79;
constexpr std::uint32_t kDdr2 = 0x7B;
constexpr std::uint32_t kIosel = 0x7D;
constexpr std::uint32_t kExle = 0x7F;

constexpr std::uint8_t kSlaveOn = 0x02;
constexpr std::uint8_t kSlaveOff = 0x03;
constexpr std::uint8_t kIntback = 0x10;
constexpr std::uint8_t kResetEnable = 0x19;
constexpr std::uint8_t kResetDisable = 0x1A;

constexpr std::uint8_t kPortBits = 0x7F;
constexpr std::uint8_t kPortHighBit = 0x80;
constexpr std::uint8_t kSelectBits = 3;
constexpr std::uint8_t kEepromBit = 0x04;
constexpr std::uint8_t kBankBits = 0x03;

// Bit 7 comes from the latch alone. Latch 0x10 with direction 0x18 reads as 0x10 | 0x67 = 0x77.
std::uint8_t readPort(std::uint8_t latch, std::uint8_t direction) {
    // Input bits read high: nothing drives them.
    return latch | (~direction & kPortBits);
}

} // namespace

std::optional<std::uint8_t> NativeSmpc::readByte(std::uint32_t address, std::uint64_t now,
                                                 SmpcBoard& board) {
    if (address < kSmpcReadFirst || address > kSmpcLast) {
        return std::nullopt;
    }
    // Reads also count from the write base, so both directions share one set of offsets.
    const std::uint32_t offset = address - kSmpcWriteFirst;
    if (offset >= kOutputEvenFirst && offset <= kOutputEvenLast && (offset & 1) == 0) {
        return 0xFF;
    }
    if (offset >= kOreg0 && offset <= kOreg30) {
        // Even offsets have returned by now, so 0x21 maps to OREG0 and 0x5D to OREG30.
        return oreg[(offset - kOreg0) / 2];
    }
    switch (offset) {
    case kOreg31:
        return oreg31;
    case kSr:
        return sr;
    case kSf:
        // Polling comes first so that a guest spinning on SF sees it fall in the same read that
        // finds the deadline reached.
        poll(now, board);
        return sf;
    case kPdr1:
        return readPort(pdr1Latch, ddr1);
    case kPdr2:
        return readPort(pdr2Latch, ddr2);
    default:
        return std::nullopt;
    }
}

bool NativeSmpc::writeByte(std::uint32_t address, std::uint8_t value, std::uint64_t now,
                           SmpcBoard& board) {
    if (address < kSmpcWriteFirst || address > kSmpcLast) {
        return false;
    }
    const std::uint32_t offset = address - kSmpcWriteFirst;
    if (offset <= kIregLast) {
        // The even bytes take the high half of 16-bit stores to the input registers.
        if (offset & 1) {
            // Offset 0x0D lands in ireg[6], the last element. The store happens even when the
            // write is also a break or continue.
            ireg[(offset - kIreg0) / 2] = value;
            if (offset == kIreg0 && intbackPhase != 0) {
                breakOrContinue(value, now);
            }
        }
        return true;
    }
    switch (offset) {
    case kComreg:
        command(value, now, board);
        return true;
    case kSf:
        if (value > 1) {
            throw std::runtime_error(kRequestFlag);
        }
        sf = value;
        return true;
    case kPdr1:
        writePort1(value);
        return true;
    case kPdr2:
        writePort2(value, board);
        return true;
    case kDdr1:
        ddr1 = value & kPortBits;
        return true;
    case kDdr2:
        ddr2 = value & kPortBits;
        return true;
    case kIosel:
        iosel = value & kSelectBits;
        return true;
    case kExle:
        exle = value & kSelectBits;
        return true;
    default:
        return false;
    }
}

void NativeSmpc::command(std::uint8_t code, std::uint64_t now, SmpcBoard& board) {
    switch (code) {
    case kSlaveOn:
        board.startSlave();
        break;
    case kSlaveOff:
        board.sendSystemCommand(kSlaveOff);
        break;
    case kResetEnable:
        resetEnable = 1;
        break;
    case kResetDisable:
        resetEnable = 0;
        break;
    case kIntback:
        intback(now);
        // Leaves before the shared ending, which would clear the SF that intback() has just
        // raised; poll() sets OREG31 and clears SF later.
        return;
    default:
        throw std::runtime_error(at(kCommandPending, code));
    }
    // Reached only after an accepted command; an unknown code throws and leaves OREG31 and SF as
    // they were.
    oreg31 = code;
    sf = 0;
}

void NativeSmpc::writePort1(std::uint8_t value) {
    // Only bits set as outputs count: 0x04 throws with ddr1 = 0x3F but passes with ddr1 = 0x3B. A
    // throw here or below leaves the latch unchanged.
    if (value & ddr1 & kEepromBit) {
        throw std::runtime_error(kSerialEeprom);
    }
    const std::uint8_t driven = value & ddr1 & kPortBits;
    if (driven & kBankBits) {
        throw std::runtime_error(kCartridgeBank);
    }
    // Bit 7 is kept whatever the direction register says, since that register holds only seven
    // bits.
    pdr1Latch = (value & kPortHighBit) | driven;
}

void NativeSmpc::writePort2(std::uint8_t value, SmpcBoard& board) {
    // Input bits reach the board as zero. Writing 0xFF with ddr2 = 0x18 sends 0x18 and latches
    // 0x98.
    const std::uint8_t driven = value & ddr2 & kPortBits;
    board.resetSoundPort(driven);
    pdr2Latch = (value & kPortHighBit) | driven;
}

} // namespace velmora

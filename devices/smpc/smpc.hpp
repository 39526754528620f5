#pragma once

#include "devices/smpc/smpc_calendar.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace velmora {

// What the system manager reaches on the rest of the board.
class SmpcBoard {
public:
    virtual ~SmpcBoard() = default;
    virtual void startSlave() = 0;                            // command 0x02
    virtual void sendSystemCommand(std::uint8_t command) = 0; // command 0x03
    virtual void resetSoundPort(std::uint8_t value) = 0;      // port-2 output bits
    virtual void postScu(std::uint32_t source) = 0;           // command completion
    virtual bool clock28() const = 0;                         // the system-clock select
};

// SMPC byte addresses: writes are decoded from the first, reads from the second.
inline constexpr std::uint32_t kSmpcWriteFirst = 0x00100000;
inline constexpr std::uint32_t kSmpcReadFirst = 0x00100020;
inline constexpr std::uint32_t kSmpcLast = 0x0010007F;

// The system manager: commands, INTBACK with the calendar, and the two parallel ports. Odd byte
// addresses carry the registers; INTBACK answers after a delay in guest time, found by poll().
class NativeSmpc {
public:
    explicit NativeSmpc(WallClock clock = hostWallClock()) : calendar(std::move(clock)) {}

    // Started by the owner once guest time runs.
    SmpcCalendar calendar;

    std::uint8_t sf = 0;
    std::uint8_t ddr1 = 0x3F;
    std::uint8_t ddr2 = 0x18;
    std::uint8_t pdr1Latch = 0;
    std::uint8_t pdr2Latch = 0x10;
    std::uint8_t iosel = 3;
    std::uint8_t exle = 3;
    std::uint8_t oreg31 = 3; // the last command code
    std::uint8_t resetEnable = 0;
    std::uint8_t sr = 0;
    std::array<std::uint8_t, 7> ireg{};
    std::array<std::uint8_t, 31> oreg{}; // OREG0-OREG30
    std::array<std::uint8_t, 3> latchedIreg{};
    // 0 no continuation, 1 status sent with peripheral data requested, 2 first block sent.
    std::uint32_t intbackPhase = 0;
    std::uint8_t intbackBusy = 0;
    std::uint8_t intbackContinue = 0;
    std::uint64_t intbackDeadline = 0;

    // Folded byte addresses in 0x00100020-0x0010007F; empty for a refused read.
    std::optional<std::uint8_t> readByte(std::uint32_t address, std::uint64_t now,
                                         SmpcBoard& board);
    // Folded byte addresses in 0x00100000-0x0010007F; false for a refused write.
    bool writeByte(std::uint32_t address, std::uint8_t value, std::uint64_t now, SmpcBoard& board);

    // Completes a pending INTBACK step whose deadline has passed.
    void poll(std::uint64_t now, SmpcBoard& board);

private:
    void command(std::uint8_t code, std::uint64_t now, SmpcBoard& board);
    void intback(std::uint64_t now);
    void breakOrContinue(std::uint8_t value, std::uint64_t now);
    void sendStatus(std::uint64_t now, SmpcBoard& board);
    void sendPeripherals(std::uint8_t b, SmpcBoard& board);
    void writePort1(std::uint8_t value);
    void writePort2(std::uint8_t value, SmpcBoard& board);
};

} // namespace velmora

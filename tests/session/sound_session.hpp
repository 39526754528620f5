#pragma once

#include "session/native_session.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/session_test_access.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

// guest/tests/m68k/sound_driver.s, linked at sound RAM 0.
extern const unsigned char soundDriver[];
extern const std::size_t soundDriverSize;

namespace velmora::test {

inline constexpr std::uint32_t kSoundRam = 0x05A00000;
inline constexpr std::uint32_t kScspWindow = 0x05B00000;
inline constexpr std::uint8_t kHoldSoundCpu = 0x10; // port-2 bit 4

// A fresh board session for each test, with the sound side reached as the game reaches it.
class SoundSession : public ::testing::Test {
protected:
    SoundSession() : session(makeBoardSession(clock)) {}

    // Copies the driver into sound RAM through the SH-2 bus, as the game does.
    void loadDriver() {
        for (std::size_t i = 0; i < soundDriverSize; ++i) {
            session->write(kSoundRam + static_cast<std::uint32_t>(i), 1, soundDriver[i]);
        }
    }
    // Held, then released: the driver starts afresh.
    void release() {
        loadDriver();
        session->resetSoundPort(kHoldSoundCpu);
        session->resetSoundPort(0);
    }

    void scspWrite(std::uint32_t offset, std::uint16_t value) {
        session->write(kScspWindow + offset, 2, value);
    }
    std::uint16_t scspRead(std::uint32_t offset) {
        return NativeSessionTestAccess::scsp(*session).read(offset);
    }

    // The message of the runtime error the action raises.
    ManualClock clock;
    std::unique_ptr<NativeSession> session;
};

} // namespace velmora::test

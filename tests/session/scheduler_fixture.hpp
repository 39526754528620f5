#pragma once

#include "session/native_session.hpp"
#include "tests/support/board_images.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/session_test_access.hpp"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

extern const unsigned char schedulerEprom[];
extern const std::size_t schedulerEpromSize;

namespace velmora::test {

// Addresses of guest/tests/scheduler/eprom.s.
inline constexpr std::uint32_t kMasterLoop = 0x06004108;  // two units a pass
inline constexpr std::uint32_t kSlaveLoop = 0x06005000;   // two units a pass
inline constexpr std::uint32_t kHandler = 0x06006000;     // two units a pass
inline constexpr std::uint32_t kMinitLoop = 0x0605EE00;   // a MINIT write every pass
inline constexpr std::uint32_t kArming = 0x0605EE0C;      // SINIT write at 0x0605EE10
inline constexpr std::uint32_t kTakeToken = 0x06062B90;   // reads the token at 0x06062B9A
inline constexpr std::uint32_t kAcknowledge = 0x06062BC0; // stores r4 at 0x06062BC4
inline constexpr std::uint32_t kToken = 0x060FFC48;

// The board images with the scheduler's game EPROM, and a manual clock.
class SchedulerTest : public ::testing::Test {
protected:
    static constexpr const char* kEpromFile = "scheduler-eprom.bin";

    static void SetUpTestSuite() {
        writeFile(kEpromFile, {schedulerEprom, schedulerEprom + schedulerEpromSize});
    }

    void SetUp() override {
        session = std::make_unique<NativeSession>(kEpromFile, kBios, kCartridge, kResident,
                                                  clock.callable());
    }

    NativePlatform& platform() { return NativeSessionTestAccess::platform(*session); }

    void releaseSlaveAt(std::uint32_t pc) {
        platform().slaveHeld = 0;
        session->slaveContext.pc = pc;
        session->slaveContext.reg(15, 0x06001000);
    }

    std::uint64_t retired() const {
        return session->masterContext.retired + session->slaveContext.retired +
               session->soundContext.retired;
    }

    ManualClock clock;
    std::unique_ptr<NativeSession> session;
};

} // namespace velmora::test

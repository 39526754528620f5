#pragma once

#include "host/trace_observers.hpp"
#include "session/native_session.hpp"
#include "tests/support/board_images.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/scratch_directory.hpp"

#include <cstddef>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

extern const unsigned char playerEprom[];
extern const std::size_t playerEpromSize;

namespace velmora::test {

// Addresses of guest/tests/player/eprom.s.
inline constexpr std::uint32_t kFailingStore = 0x06004114; // "Native data write service..."
inline constexpr std::uint32_t kChipSetUp = 0x06005000;    // keys voice 0 on, modulates it
inline constexpr std::uint32_t kChipLoop = 0x0600500E;

// The board images with the player tests' game EPROM and a manual clock; every file the player
// writes lands in a scratch folder of the test's own.
class PlayerSessionTest : public ::testing::Test {
protected:
    static constexpr const char* kEpromFile = "player-eprom.bin";

    static void SetUpTestSuite() {
        writeFile(kEpromFile, {playerEprom, playerEprom + playerEpromSize});
    }

    void installTrace(TraceVariables present) {
        installTraceObservers(*session, trace, present, [] { return std::uint64_t{0}; });
    }

    ManualClock clock;
    std::unique_ptr<NativeSession> session =
        std::make_unique<NativeSession>(kEpromFile, kBios, kCartridge, kResident, clock.callable());
    ScratchDirectory scratch{currentTestName()};
    TraceState trace;
};

} // namespace velmora::test

#pragma once

#include "session/native_session.hpp"
#include "tests/support/board_images.hpp"

#include <cstdint>
#include <memory>

namespace velmora::test {

// A clock that moves only when told, or also by a step at every reading, as a real clock moves
// on between two readings; shared with the session it is given to.
struct ManualClock {
    std::shared_ptr<std::uint64_t> now = std::make_shared<std::uint64_t>(0);
    std::shared_ptr<std::uint64_t> step = std::make_shared<std::uint64_t>(0);
    NativeSession::Clock callable() const {
        return [now = now, step = step] {
            const std::uint64_t reading = *now;
            *now += *step;
            return reading;
        };
    }
    void advance(std::uint64_t ns) const { *now += ns; }
    void moveAtEveryReading(std::uint64_t ns) const { *step = ns; }
};

// A session built from the board images with a manual clock.
inline std::unique_ptr<NativeSession> makeBoardSession(const ManualClock& clock,
                                                       const char* resident = kResident) {
    return std::make_unique<NativeSession>(kEprom, kBios, kCartridge, resident, clock.callable());
}

} // namespace velmora::test

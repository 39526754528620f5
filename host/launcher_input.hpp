#pragma once

#include "devices/arcade_io.hpp"

#include <array>
#include <cstdint>
#include <istream>
#include <mutex>
#include <string>

namespace velmora {

// The latest content of the launcher input file, from the input-file thread to the game thread.
struct LauncherPacketBox {
    std::mutex mutex;
    std::string text; // at most kLauncherFileLimit bytes
};

// The longest launcher input file that is taken; one byte more means the file is ignored.
inline constexpr std::size_t kLauncherFileLimit = 1023;

// The launcher's input records and the contacts they give; starts with no record and nothing
// held. The game thread alone uses it while it runs.
struct LauncherInput {
    static constexpr std::size_t kPlayers = 4;
    static constexpr std::size_t kCountersPerPlayer = 6; // buttons 1-4, start, coin
    static constexpr std::size_t kCounters = kPlayers * kCountersPerPlayer;

    std::array<std::uint32_t, kCounters> pressCounters{};
    std::array<std::uint64_t, kCounters> holdUntil{}; // tick ms a recovered press is held to
    std::uint64_t recoveredTaps = 0; // counter changes whose button was not down in the record
    std::uint64_t maxPacketAgeMs = 0;
    std::uint64_t packets = 0;
    std::array<std::uint32_t, kPlayers> buttons{};
    std::uint64_t sequence = 0;
    std::uint64_t lastAcceptMs = 0;
    bool valid = false;
    bool quitRequested = false;

    // Parses one record (plain or "P2") and makes it current when it passes every check; a
    // refused record changes nothing. nowMs is the system tick count in ms.
    bool accept(std::istream& in, std::uint64_t nowMs);

    // The seven contact bytes at nowMs; zeros (and no held presses) once the state is unusable.
    ArcadeContacts contacts(std::uint64_t nowMs, bool focused);

    bool operator==(const LauncherInput&) const = default;
};

} // namespace velmora

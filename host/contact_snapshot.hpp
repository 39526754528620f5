#pragma once

#include "devices/arcade_io.hpp"

#include <cstdint>
#include <mutex>

namespace velmora {

// The keyboard and gamepad contacts, from the UI thread's poll to the game thread.
struct ContactSnapshot {
    std::mutex mutex;
    ArcadeContacts contacts{};
    std::uint64_t tickMs = 0; // the tick count (ms) when published
    bool valid = false;       // false until the first publication
};

} // namespace velmora

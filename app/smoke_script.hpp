#pragma once

#include <cstdint>

namespace velmora {

// The scripted input of a smoke run: contact byte 2 (system) and byte 0 (player 1).
struct SmokeInput {
    std::uint8_t system = 0;
    std::uint8_t player1 = 0;
};

// The script at g guest seconds since the run started: coin 1 at 2 s, start 1 at 4 s, button 1
// at 8 s (each for 0.2 s), then from 18 s player 1 walks right, up, left and down for 3 s each,
// pressing button 1 in the first half second of every 2 s.
SmokeInput smokeInput(double guestSeconds);

} // namespace velmora

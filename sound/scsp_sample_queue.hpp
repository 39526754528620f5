#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

// The queue of rendered stereo samples between the chip and the game thread's drain.
namespace velmora::scsp {

// Two seconds of stereo frames; beyond it the oldest frame makes room.
inline constexpr std::size_t kQueueCapSamples = 176400;

inline void appendFrame(std::deque<std::int16_t>& queue, std::int16_t left, std::int16_t right) {
    if (queue.size() >= kQueueCapSamples) {
        queue.pop_front();
        queue.pop_front();
    }
    queue.push_back(left);
    queue.push_back(right);
}

} // namespace velmora::scsp

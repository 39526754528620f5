/*
 * Hands over the queued samples in order, left before right, and empties the queue.
 */
#include "sound/scsp_sample_queue.hpp"

#include "sound/native_scsp.hpp"

namespace velmora {

std::vector<std::int16_t> NativeScsp::takeAudio() {
    std::vector<std::int16_t> samples(output.begin(), output.end());
    output.clear();
    return samples;
}

} // namespace velmora

/*
 * Parses the pause length from text and grants that pause at most once per object.
 */
#include "app/test_stall.hpp"

#include <algorithm>

namespace velmora {

TestStall::TestStall(const char* value) {
    if (value == nullptr) {
        return;
    }
    std::uint64_t ms = 0;
    for (const char* digit = value; *digit >= '0' && *digit <= '9'; ++digit) {
        // Limiting at every digit keeps long input from overflowing: "999" goes 9, 99, 250.
        // Parsing stops at the first other character, so "30ms" gives 30 and "-5" gives 0.
        ms =
            std::min<std::uint64_t>(ms * 10 + static_cast<std::uint64_t>(*digit - '0'), kLongestMs);
    }
    milliseconds_ = static_cast<std::uint32_t>(ms);
}

bool TestStall::due(double elapsedSeconds) {
    if (milliseconds_ == 0 || done_ || elapsedSeconds < kAfterSeconds) {
        return false;
    }
    done_ = true;
    return true;
}

std::string TestStall::line() const {
    return "Test UI pause: " + std::to_string(milliseconds_) +
           " ms; native game thread remains independent";
}

} // namespace velmora

#pragma once

#include <cstdint>
#include <string>

// A test aid: one pause of the UI thread 25 s into the run, to show that the game thread goes on
// meanwhile ("VELMORA_TEST_UI_STALL_MS").
namespace velmora {

inline constexpr const char* kTestStallVariable = "VELMORA_TEST_UI_STALL_MS";

class TestStall {
public:
    static constexpr std::uint32_t kLongestMs = 250;
    static constexpr double kAfterSeconds = 25.0;

    // value: the variable's text, null when absent. Its leading decimal digits give the pause
    // (none reads 0), limited to 250 ms.
    explicit TestStall(const char* value);

    std::uint32_t milliseconds() const { return milliseconds_; }
    // True once, at the first call at or after 25 s, when there is a pause.
    bool due(double elapsedSeconds);
    // What the UI thread writes after the pause, without a line end.
    std::string line() const;

private:
    std::uint32_t milliseconds_ = 0;
    bool done_ = false;
};

} // namespace velmora

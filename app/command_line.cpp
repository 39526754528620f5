#include "app/command_line.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {
namespace {

constexpr const char* kInvalidDuration = "Invalid smoke duration";
constexpr double kLongestSmokeSeconds = 300;

constexpr int kReplayArguments = 2;
constexpr int kGameArguments = 5;
constexpr int kSmokeArguments = 7;

SmokeKind smokeKind(std::string_view option) {
    if (option == "--smoke-window") {
        return SmokeKind::window;
    }
    if (option == "--smoke-audio") {
        return SmokeKind::audio;
    }
    if (option == "--smoke") {
        return SmokeKind::headless;
    }
    throw std::invalid_argument(kInvalidDuration);
}

} // namespace

CommandLine parseCommandLine(int argc, const char* const argv[]) {
    if (argc == kReplayArguments && std::string_view(argv[1]) == "--replay") {
        return {RunMode::replay};
    }
    if (argc == kGameArguments) {
        return {RunMode::game};
    }
    if (argc != kSmokeArguments) {
        return {RunMode::usage};
    }
    const SmokeKind smoke = smokeKind(argv[5]);
    // Leading white space is skipped and trailing characters are ignored: "10s" is 10 seconds.
    const double seconds = std::stod(argv[6]);
    if (!(seconds > 0 && seconds <= kLongestSmokeSeconds)) { // NaN fails both
        throw std::invalid_argument(kInvalidDuration);
    }
    return {RunMode::game, smoke, seconds};
}

} // namespace velmora

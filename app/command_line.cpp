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

// The number parser also reads hexadecimal, whose only way in is its "0x" prefix: the text up to
// its first x leaves the parser the decimal number alone ("0x10" reads 0), and a number that
// does not begin the text still gets the parser's own error.
std::string decimalPart(std::string_view text) {
    return std::string(text.substr(0, text.find_first_of("xX")));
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
    // Trailing characters are ignored: "10s" is 10 seconds, "0x10" is 0. An empty number makes
    // the parser raise its invalid-argument error, one beyond the double range its out-of-range
    // error.
    const double seconds = std::stod(decimalPart(argv[6]));
    if (!(seconds > 0 && seconds <= kLongestSmokeSeconds)) { // NaN fails both
        throw std::invalid_argument(kInvalidDuration);
    }
    return {RunMode::game, smoke, seconds};
}

} // namespace velmora

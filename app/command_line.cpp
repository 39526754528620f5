#include "app/command_line.hpp"

#include <cctype>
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

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSign(char c) {
    return c == '+' || c == '-';
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    return i;
}

bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

// The duration's number: after leading white space, the longest decimal number (a sign, digits
// with an optional point, an optional exponent) or a sign and the word inf or nan in any case;
// empty when the text does not begin with one. The number parser then reads only this, so that
// what it would also take (hexadecimal) is never read.
std::string_view decimalNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start])) {
        ++start;
    }
    std::size_t i = start;
    if (i < text.size() && isSign(text[i])) {
        ++i;
    }
    for (const std::string_view word : {"inf", "nan"}) {
        if (startsWithWord(text.substr(i), word)) {
            return text.substr(start, i + word.size() - start);
        }
    }
    const std::size_t mantissa = i;
    i = skipDigits(text, i);
    std::size_t digits = i - mantissa;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = i + 1;
        i = skipDigits(text, fraction);
        digits += i - fraction;
    }
    if (digits == 0) {
        return {};
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t exponent = i + 1;
        if (exponent < text.size() && isSign(text[exponent])) {
            ++exponent;
        }
        const std::size_t end = skipDigits(text, exponent);
        if (end > exponent) {
            i = end;
        }
    }
    return text.substr(start, i - start);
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
    const double seconds = std::stod(std::string(decimalNumber(argv[6])));
    if (!(seconds > 0 && seconds <= kLongestSmokeSeconds)) { // NaN fails both
        throw std::invalid_argument(kInvalidDuration);
    }
    return {RunMode::game, smoke, seconds};
}

} // namespace velmora

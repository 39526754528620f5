#include "host/launch_settings.hpp"
#include "tests/fuzz/harness.hpp"
#include "tests/fuzz/scratch_files.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

// The launcher settings reader: the input's bytes as the settings text, or, after a zero byte, a
// settings file the input decides (a missing file, a directory, an endless device...). Every
// record it accepts must hold values inside their ranges and come from a text of the header of
// its version and numbers.
namespace {

constexpr velmora::fuzz::Messages kRefusals = {"Invalid native launcher settings"};

bool within(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

bool flag(std::int32_t value) {
    return value == 0 || value == 1;
}

// What may follow the header: the stream takes signs and digits (so "1-32" reads as two
// values) and white space, nothing else.
bool onlyNumbers(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' ||
               std::isspace(static_cast<unsigned char>(c));
    });
}

void check(bool holds, const char* what) {
    if (!holds) {
        velmora::fuzz::finding("accepted settings", what);
    }
}

void checkAccepted(const velmora::LaunchSettings& s, const std::string* text) {
    check(within(s.width, 640, 7680), "width outside 640-7680");
    check(within(s.height, 480, 4320), "height outside 480-4320");
    check(flag(s.fullscreen) && flag(s.stretch) && flag(s.mute) && flag(s.backgroundInput),
          "a flag that is neither 0 nor 1");
    if (s.percentVolume) {
        check(within(s.filter, 0, 2), "version 2 filter outside 0-2");
        check(within(s.volumePercent, 0, 100), "volume outside 0-100 percent");
        check(s.volumeDb == 0, "version 2 settings with a volume in decibels");
    } else {
        check(within(s.filter, 0, 1), "version 1 filter outside 0-1");
        check(within(s.volumeDb, -32, 0), "volume outside -32-0 dB");
        check(s.volumePercent == 100, "version 1 settings with a volume in percent");
    }
    if (text != nullptr) {
        std::istringstream in(*text);
        std::string header;
        in >> header;
        check(header == (s.percentVolume ? "VELMORA_NATIVE_V2" : "VELMORA_NATIVE_V1"),
              "a header other than the version read");
        check(onlyNumbers(std::string_view(*text).substr(static_cast<std::size_t>(in.tellg()))),
              "more than numbers after the header");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzz::exercise(data, size, kRefusals, [](velmora::fuzz::Input& input) {
        const auto first = static_cast<char>(input.take<std::uint8_t>());
        if (first != 0) {
            const std::span<const std::uint8_t> bytes = input.rest();
            const std::string text = first + std::string(bytes.begin(), bytes.end());
            std::istringstream in(text);
            checkAccepted(velmora::LaunchSettings::read(in), &text);
        } else {
            const std::string path = velmora::fuzz::replacement(input, VELMORA_SETTINGS_FILE);
            checkAccepted(velmora::readLaunchSettings(path), nullptr);
        }
    });
}

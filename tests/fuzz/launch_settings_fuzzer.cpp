#include "host/launch_settings.hpp"
#include "tests/fuzz/harness.hpp"
#include "tests/fuzz/scratch_files.hpp"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// The launcher settings reader: the input's bytes as the settings text, or, after a zero byte, a
// settings file the input decides (a missing file, a directory, an endless device...). Every
// record it accepts must hold values inside their ranges and come from a text of exactly a
// header and eight numbers.
namespace {

constexpr velmora::fuzz::Messages kRefusals = {"Invalid native launcher settings"};

bool within(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

bool flag(std::int32_t value) {
    return value == 0 || value == 1;
}

// The text's tokens as the stream sees them: runs of characters that are not white space.
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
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
        const std::vector<std::string> words = tokens(*text);
        check(words.size() == 9, "a text of other than nine tokens");
        check(words.front() == (s.percentVolume ? "VELMORA_NATIVE_V2" : "VELMORA_NATIVE_V1"),
              "a header other than the version read");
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

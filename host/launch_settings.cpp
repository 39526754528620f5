/*
 * Parses a launcher's settings from a stream into a checked structure and derives the audio gain
 * from it. The header's last character selects the version, which decides how the volume number is
 * read and which filters are allowed. Every fault ends in the same exception, so a caller gets
 * either a fully checked result or none.
 */
#include "host/launch_settings.hpp"

#include <cmath>
#include <fstream>
#include <iomanip>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {
namespace {

constexpr const char* kInvalidSettings = "Invalid native launcher settings";
constexpr std::string_view kHeaderStem = "VELMORA_NATIVE_V";

[[noreturn]] void invalid() {
    throw std::runtime_error(kInvalidSettings);
}

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

bool isFlag(std::int32_t value) {
    return value == 0 || value == 1;
}

} // namespace

LaunchSettings LaunchSettings::read(std::istream& in) {
    LaunchSettings s;
    // Tokens are read through a bound: one character more than the header tells a longer one,
    // one character tells anything after the values, so an endless file is never read whole.
    std::string header;
    // Kept apart from s until the version tells whether the number is percent or decibels.
    std::int32_t volume = 0;
    in >> std::setw(kHeaderStem.size() + 2) >> header >> s.width >> s.height >> s.fullscreen >>
        s.stretch >> s.filter >> volume >> s.mute >> s.backgroundInput;
    if (in.fail()) {
        invalid();
    }
    // A valid header has 17 characters and up to 18 are read, so one ending in V10 fails on its
    // size.
    if (header.size() != kHeaderStem.size() + 1 || !header.starts_with(kHeaderStem)) {
        invalid();
    }
    const char version = header.back();
    if (version != '1' && version != '2') {
        invalid();
    }
    // Here a failed read is the good case: only whitespace or nothing was left.
    if (std::string extra; in >> std::setw(1) >> extra) {
        invalid();
    }
    if (!inRange(s.width, 640, 7680) || !inRange(s.height, 480, 4320)) {
        invalid();
    }
    const bool percent = version == '2';
    // Version 2 takes 0 to 100 percent and filters up to 2, version 1 takes -32 to 0 dB and
    // filters up to 1. The filter's lower bound is checked below for both.
    if (percent ? !inRange(volume, 0, 100) || s.filter > 2
                : !inRange(volume, -32, 0) || s.filter > 1) {
        invalid();
    }
    if (!isFlag(s.fullscreen) || !isFlag(s.stretch) || !isFlag(s.mute) ||
        !isFlag(s.backgroundInput) || s.filter < 0) {
        invalid();
    }
    if (percent) {
        s.percentVolume = true;
        s.volumePercent = volume;
    } else {
        s.volumeDb = volume;
    }
    return s;
}

LaunchSettings readLaunchSettings(const std::filesystem::path& path) {
    // A failed open leaves the stream in a failed state, so the first extraction in read fails and
    // throws.
    std::ifstream in(path);
    return LaunchSettings::read(in);
}

AudioLevel audioLevel(const LaunchSettings& settings) {
    // 50 percent gives 0.5 and -20 dB gives 0.1. Mute is passed on separately and leaves the gain
    // as it is.
    const double gain = settings.percentVolume ? settings.volumePercent / 100.0
                                               : std::pow(10.0, settings.volumeDb / 20.0);
    return {gain, settings.mute != 0};
}

} // namespace velmora

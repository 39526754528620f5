#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>

namespace velmora {

// The display, sound and input choices a launcher hands over in the file named by
// "VELMORA_LAUNCHER_CONFIG".
struct LaunchSettings {
    std::int32_t width = 1000;
    std::int32_t height = 740;
    std::int32_t fullscreen = 0;
    std::int32_t stretch = 0;
    std::int32_t filter = 0; // PresentationFilter: 0 nearest, 1 smooth, 2 Scale2x
    std::int32_t volumeDb = 0;
    std::int32_t mute = 0;
    std::int32_t backgroundInput = 0;
    std::int32_t volumePercent = 100;
    bool percentVolume = false; // a version 2 file: volumePercent applies instead of volumeDb

    // Parses a whole settings file; throws std::runtime_error "Invalid native launcher settings"
    // on any fault.
    static LaunchSettings read(std::istream& in);
};

// Reads the settings file at path; a file that cannot be opened fails like a malformed one.
LaunchSettings readLaunchSettings(const std::filesystem::path& path);

// What the audio output is built with.
struct AudioLevel {
    double gain;
    bool mute;
};

AudioLevel audioLevel(const LaunchSettings& settings);

} // namespace velmora

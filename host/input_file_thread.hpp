#pragma once

#include "host/host_phases.hpp"
#include "host/launcher_input.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace velmora {

// One read of the launcher input file: the bytes of a single read of at most
// kLauncherFileLimit + 1 bytes, or nothing when the file could not be opened or read.
using LauncherFileReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// The input-file thread: while running is set and no stop is requested, reads the file into the
// box (only reads of at most kLauncherFileLimit bytes replace its text), each read timed as the
// "input_file" phase, then sleeps.
void inputFileThread(std::atomic<bool>& running, std::stop_token stop,
                     const std::filesystem::path& path, LauncherPacketBox& box, HostPhases& phases,
                     const LauncherFileReader& read, const std::function<void()>& sleep);

// Windows build: the file opened with full sharing, re-read every 4 ms.
std::optional<std::string> readLauncherFile(const std::filesystem::path& path);
void inputFileThread(std::atomic<bool>& running, std::stop_token stop,
                     const std::filesystem::path& path, LauncherPacketBox& box, HostPhases& phases);

} // namespace velmora

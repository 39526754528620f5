#ifdef _WIN32

#include "host/input_file_thread.hpp"

#include <array>
#include <chrono>
#include <thread>
#include <windows.h>

namespace velmora {
namespace {

constexpr auto kReadPeriod = std::chrono::milliseconds(4);

} // namespace

std::optional<std::string> readLauncherFile(const std::filesystem::path& path) {
    // Full sharing: the launcher may rewrite, replace or delete the file while it is open here.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    // One byte past the limit, so that a file too long to take shows itself.
    std::array<char, kLauncherFileLimit + 1> buffer{};
    DWORD count = 0;
    const BOOL read =
        ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr);
    CloseHandle(file);
    if (!read) {
        return std::nullopt;
    }
    return std::string(buffer.data(), count);
}

void inputFileThread(std::atomic<bool>& running, std::stop_token stop,
                     const std::filesystem::path& path, LauncherPacketBox& box,
                     HostPhases& phases) {
    inputFileThread(running, std::move(stop), path, box, phases, readLauncherFile,
                    [] { std::this_thread::sleep_for(kReadPeriod); });
}

} // namespace velmora

#endif

#ifdef _WIN32

#include "host/executable_path.hpp"

#include <vector>
#include <windows.h>

namespace velmora {
namespace {

// Windows paths are at most 32,767 characters long.
constexpr std::size_t kLongestPath = 32768;

} // namespace

std::filesystem::path executablePath() {
    for (std::size_t size = MAX_PATH; size <= 2 * kLongestPath; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(size));
        if (length == 0) {
            break;
        }
        // A full buffer means the path was cut: try again with a larger one.
        if (length < size) {
            return std::filesystem::path(buffer.data(), buffer.data() + length);
        }
    }
    return {};
}

} // namespace velmora

#endif

/*
 * Repeats a timed read of one file into a mutex-guarded box until either stop signal is seen.
 */
#include "host/input_file_thread.hpp"

#include <utility>

namespace velmora {

void inputFileThread(std::atomic<bool>& running, std::stop_token stop,
                     const std::filesystem::path& path, LauncherPacketBox& box, HostPhases& phases,
                     const LauncherFileReader& read, const std::function<void()>& sleep) {
    while (running.load() && !stop.stop_requested()) {
        {
            // The inner block ends this scope before the sleep, which is therefore not timed.
            const HostPhases::Scope scope(phases, HostPhases::Phase::InputFile);
            if (std::optional<std::string> bytes = read(path);
                bytes && bytes->size() <= kLauncherFileLimit) {
                // Locked after the read, so file access never blocks the box's reader.
                const std::lock_guard lock(box.mutex);
                box.text = std::move(*bytes);
            }
        }
        sleep();
    }
}

} // namespace velmora

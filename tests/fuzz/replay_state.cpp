#include "app/video_dump.hpp"
#include "session/native_session.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

// replay_state IMAGES OUT: runs the demo from its image folder until it publishes the frame
// below and writes that frame's video-state dump (the six files the replay reads) into OUT. The
// host clock moves on a fixed amount at every read, so every run writes the same files.
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kNsPerClockRead = 500;
constexpr std::uint64_t kBudget = 0x2000;
// Layers, rotation, sprites and colour calculation are all at work by then.
constexpr std::uint64_t kDumpedFrame = 48;

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: replay_state IMAGES OUT\n");
        return 2;
    }
    try {
        const fs::path images = argv[1];
        auto now = std::make_shared<std::uint64_t>(0);
        velmora::NativeSession session(images / "eprom.bin", images / "bios.bin",
                                       images / "cartridge.bin", images / "resident.bin",
                                       [now] { return *now += kNsPerClockRead; });
        fs::create_directories(argv[2]);
        fs::current_path(argv[2]);
        bool dumped = false;
        session.videoCallback = [&dumped](const velmora::NativeVideoView& view, std::uint64_t,
                                          std::uint64_t sourceFrame) {
            if (sourceFrame == kDumpedFrame) {
                velmora::dumpVideo(view);
                dumped = true;
            }
        };
        while (!dumped) {
            session.runCooperative(kBudget);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "replay_state: %s\n", error.what());
        return 1;
    }
    return 0;
}

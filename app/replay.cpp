/*
 * Rebuilds one picture from the dump files: readVideoDump loads six buffers, and runReplay
 * composes them, writes the bitmap and only then gives the picture to the caller.
 */
#include "app/replay.hpp"

#include "app/bitmap_file.hpp"
#include "app/output_file.hpp"
#include "app/video_dump.hpp"
#include "video/compose_frame.hpp"

#include <fstream>
#include <stdexcept>
#include <utility>

namespace velmora {
namespace {

constexpr const char* kInvalidSnapshot = "Invalid video snapshot";

std::vector<std::uint8_t> readExactly(const VideoDumpFile& file) {
    std::ifstream in(file.name, std::ios::binary);
    std::vector<std::uint8_t> bytes(file.size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(file.size));
    // A file that did not open or is too short fails the read; one that is too long still has a
    // byte to peek at. For a size of 4, files of 3 and 5 bytes are both refused.
    if (!in || in.peek() != std::ifstream::traits_type::eof()) {
        throw std::runtime_error(kInvalidSnapshot);
    }
    return bytes;
}

} // namespace

std::array<std::vector<std::uint8_t>, 6> readVideoDump() {
    std::array<std::vector<std::uint8_t>, 6> buffers;
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        buffers[i] = readExactly(kVideoDumpFiles[i]);
    }
    return buffers;
}

int runReplay(NativeFrame& frame) {
    const auto b = readVideoDump();
    // The position in b decides the meaning of each buffer, so this order must follow
    // kVideoDumpFiles.
    NativeFrame picture = compose_native_frame({b[0], b[1], b[2], b[3], b[4], b[5]});
    // The picture is the replay's one product: not written whole, the replay has failed.
    if (!writeWholeFile(kReplayedFrameFile, bitmapBytes(picture))) {
        throw std::runtime_error(cannotWrite(kReplayedFrameFile));
    }
    frame = std::move(picture);
    return 0;
}

} // namespace velmora

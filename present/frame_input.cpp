/*
 * Screens frames before a presenter reads their pixels; one check throws, the other returns false.
 * Both demand a matching pixel count, so a copy sized from width and height stays inside the
 * vector.
 */
#include "present/frame_input.hpp"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace velmora {
namespace {

constexpr const char* kInvalidGpuInput = "Invalid GPU presentation input";
constexpr std::uint32_t kMaxGpuSide = 4096;
constexpr int kLastFilter = 2;

bool pixel_count_matches(const NativeFrame& frame) {
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and match an empty
    // vector.
    return frame.pixels.size() == std::uint64_t{frame.width} * frame.height;
}

} // namespace

void check_gpu_presentation_input(const NativeFrame& frame, int filter) {
    if (frame.width < 1 || frame.width > kMaxGpuSide || frame.height < 1 ||
        frame.height > kMaxGpuSide || filter < 0 || filter > kLastFilter ||
        !pixel_count_matches(frame)) {
        throw std::runtime_error(kInvalidGpuInput);
    }
}

bool gdi_frame_usable(const NativeFrame& frame) {
    constexpr auto kMaxSigned =
        static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    return frame.width <= kMaxSigned && frame.height <= kMaxSigned && pixel_count_matches(frame);
}

} // namespace velmora

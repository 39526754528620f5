/*
 * Builds a whole BMP file in memory, header fields first and pixels after, then hands the bytes to
 * the diagnostic file writer. Fields must be appended in exactly this order, since position alone
 * gives them meaning.
 */
#include "app/bitmap_file.hpp"

#include "app/binary_file.hpp"
#include "app/output_file.hpp"

namespace velmora {
namespace {

constexpr std::uint32_t kHeaderBytes = 54; // file header and info header
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPlanes = 1;
constexpr std::uint32_t kBitsPerPixel = 32;
constexpr std::uint32_t kUncompressed = 0;
constexpr unsigned kResolutionAndColourBytes = 16;

} // namespace

std::vector<std::uint8_t> bitmapBytes(const NativeFrame& frame) {
    // 64-bit product, then the 32-bit field the format has room for.
    const auto pixelBytes =
        static_cast<std::uint32_t>(std::uint64_t{frame.width} * frame.height * 4) & ~3u;
    std::vector<std::uint8_t> bytes{'B', 'M'};
    bytes.reserve(kHeaderBytes + frame.pixels.size() * 4);
    // A 320 by 224 picture has 286720 pixel bytes, so the file size field holds 286774.
    appendLittleEndian(bytes, pixelBytes + kHeaderBytes, 4);
    appendLittleEndian(bytes, 0, 4); // two reserved words
    appendLittleEndian(bytes, kHeaderBytes, 4);
    appendLittleEndian(bytes, kInfoHeaderBytes, 4);
    appendLittleEndian(bytes, frame.width, 4);
    // Unsigned wraparound yields the two's complement pattern: height 224 becomes 0xFFFFFF20.
    appendLittleEndian(bytes, 0u - frame.height, 4); // negative: rows run top down
    appendLittleEndian(bytes, kPlanes, 2);
    appendLittleEndian(bytes, kBitsPerPixel, 2);
    appendLittleEndian(bytes, kUncompressed, 4);
    appendLittleEndian(bytes, pixelBytes, 4);
    // The info header has 24 bytes so far; these 16 zeros complete its 40 and bring the pixels to
    // offset 54.
    bytes.resize(bytes.size() + kResolutionAndColourBytes, 0);
    for (const std::uint32_t pixel : frame.pixels) {
        appendLittleEndian(bytes, pixel, 4);
    }
    return bytes;
}

void saveBitmap(const NativeFrame& frame, const std::string& path) {
    writeDiagnosticFile(path, bitmapBytes(frame));
}

} // namespace velmora

/*
 * Builds a stereo 16-bit PCM wave file in memory, header first and then the samples, and writes it
 * in one call.
 */
#include "app/wave_file.hpp"

#include "app/binary_file.hpp"
#include "app/output_file.hpp"

#include <vector>

namespace velmora {
namespace {

// The fields after this size add up to it: 2 + 2 + 4 + 4 + 2 + 2.
constexpr std::uint32_t kFormatBytes = 16;
constexpr std::uint32_t kPcm = 1;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kFramesPerSecond = 44'100;
constexpr std::uint32_t kBlockBytes = kChannels * 2;
constexpr std::uint32_t kBitsPerSample = 16;
// 4 for the WAVE tag, 8 + 16 for the format chunk and 8 for the data chunk's header.
constexpr std::uint32_t kRiffSizeAboveData = 36; // what follows the size field, data excluded

// The array of five holds four letters and the terminating zero, which is not written.
void appendTag(std::vector<std::uint8_t>& bytes, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

} // namespace

void saveWave(std::span<const std::int16_t> recorded) {
    // Four samples give 8 data bytes, a RIFF size of 44 and a file of 52 bytes.
    const auto dataBytes = static_cast<std::uint32_t>(recorded.size_bytes()) & ~1u;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kRiffSizeAboveData + 8 + recorded.size_bytes());
    appendTag(bytes, "RIFF");
    appendLittleEndian(bytes, dataBytes + kRiffSizeAboveData, 4);
    appendTag(bytes, "WAVE");
    appendTag(bytes, "fmt ");
    appendLittleEndian(bytes, kFormatBytes, 4);
    appendLittleEndian(bytes, kPcm, 2);
    appendLittleEndian(bytes, kChannels, 2);
    appendLittleEndian(bytes, kFramesPerSecond, 4);
    appendLittleEndian(bytes, kFramesPerSecond * kBlockBytes, 4);
    appendLittleEndian(bytes, kBlockBytes, 2);
    appendLittleEndian(bytes, kBitsPerSample, 2);
    appendTag(bytes, "data");
    appendLittleEndian(bytes, dataBytes, 4);
    for (const std::int16_t sample : recorded) {
        // The cast keeps the bit pattern, so -1 is stored as FF FF.
        appendLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    writeDiagnosticFile(kAudioFile, bytes);
}

} // namespace velmora

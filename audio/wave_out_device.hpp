#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// The PCM format handed to the device when it is opened.
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

// One buffer handed to the device. Laid out like the platform's wave header, so that the Windows
// binding passes it through unchanged; the stream fills `data` and `bufferLength`, the device
// owns the other fields and sets a done bit in `flags` when it has played the buffer.
struct WaveHeader {
    char* data = nullptr;
    std::uint32_t bufferLength = 0;
    std::uint32_t bytesRecorded = 0;
    std::uintptr_t user = 0;
    std::uint32_t flags = 0;
    std::uint32_t loops = 0;
    WaveHeader* next = nullptr;
    std::uintptr_t reserved = 0;
};

// The wave-out calls the audio stream makes, forwarded one to one to the platform. `true` means
// the call succeeded. A header stays where it is from `prepare` until `unprepare`.
class WaveOutDevice {
public:
    virtual ~WaveOutDevice() = default;

    // The default device through the wave mapper, without a callback.
    virtual bool open(const WaveFormat& format) = 0;
    virtual bool pause() = 0;
    virtual bool restart() = 0;
    // Stops playing and marks every queued buffer done.
    virtual void reset() = 0;
    virtual void close() = 0;
    // The device's identifier, then its capabilities; empty when either query fails.
    virtual std::optional<std::string> productName() = 0;
    virtual bool prepare(WaveHeader& header) = 0;
    virtual bool write(WaveHeader& header) = 0;
    virtual void unprepare(WaveHeader& header) = 0;
    virtual bool done(const WaveHeader& header) = 0;
};

} // namespace velmora

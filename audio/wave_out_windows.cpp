/*
 * Binds the audio stream's device interface to winmm, in Windows builds only. The calls go to
 * their waveOut functions with one shared handle, so open has to succeed before the others can do
 * their work. Buffer headers are not converted: the portable struct is reinterpreted as a WAVEHDR,
 * which holds only while both have the same layout. No callback is registered, so the stream
 * learns that a buffer has finished by polling its flags.
 */
#ifdef _WIN32

#include "audio/audio.hpp"

// mmsystem.h needs the types of windows.h first.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <cstddef>
#include <cstring>

namespace velmora {
namespace {

// The portable header goes to winmm as it is.
static_assert(sizeof(WaveHeader) == sizeof(WAVEHDR));
// Equal size alone would not notice two fields that had changed places, so the offsets are
// compared too; a mismatch stops the build.
static_assert(offsetof(WaveHeader, data) == offsetof(WAVEHDR, lpData));
static_assert(offsetof(WaveHeader, bufferLength) == offsetof(WAVEHDR, dwBufferLength));
static_assert(offsetof(WaveHeader, bytesRecorded) == offsetof(WAVEHDR, dwBytesRecorded));
static_assert(offsetof(WaveHeader, user) == offsetof(WAVEHDR, dwUser));
static_assert(offsetof(WaveHeader, flags) == offsetof(WAVEHDR, dwFlags));
static_assert(offsetof(WaveHeader, loops) == offsetof(WAVEHDR, dwLoops));
static_assert(offsetof(WaveHeader, next) == offsetof(WAVEHDR, lpNext));
static_assert(offsetof(WaveHeader, reserved) == offsetof(WAVEHDR, reserved));

WAVEHDR* platformHeader(WaveHeader& header) {
    return reinterpret_cast<WAVEHDR*>(&header);
}

bool succeeded(MMRESULT result) {
    return result == MMSYSERR_NOERROR;
}

class WinmmWaveOut final : public WaveOutDevice {
public:
    bool open(const WaveFormat& format) override {
        WAVEFORMATEX wave{};
        wave.wFormatTag = format.formatTag;
        wave.nChannels = format.channels;
        wave.nSamplesPerSec = format.samplesPerSecond;
        wave.nAvgBytesPerSec = format.averageBytesPerSecond;
        wave.nBlockAlign = format.blockAlign;
        wave.wBitsPerSample = format.bitsPerSample;
        // Plain PCM has no extra format bytes after the structure.
        wave.cbSize = 0;
        return succeeded(waveOutOpen(&handle, WAVE_MAPPER, &wave, 0, 0, CALLBACK_NULL));
    }
    bool pause() override { return succeeded(waveOutPause(handle)); }
    bool restart() override { return succeeded(waveOutRestart(handle)); }
    void reset() override { waveOutReset(handle); }
    void close() override {
        waveOutClose(handle);
        handle = nullptr;
    }
    std::optional<std::string> productName() override {
        UINT id = 0;
        WAVEOUTCAPSA caps{};
        if (!succeeded(waveOutGetID(handle, &id)) ||
            !succeeded(waveOutGetDevCapsA(id, &caps, sizeof caps))) {
            return std::nullopt;
        }
        // The name sits in a fixed array; strnlen keeps the read inside it even if no terminator
        // is found.
        return std::string(caps.szPname, strnlen(caps.szPname, sizeof caps.szPname));
    }
    bool prepare(WaveHeader& header) override {
        return succeeded(waveOutPrepareHeader(handle, platformHeader(header), sizeof(WAVEHDR)));
    }
    bool write(WaveHeader& header) override {
        return succeeded(waveOutWrite(handle, platformHeader(header), sizeof(WAVEHDR)));
    }
    void unprepare(WaveHeader& header) override {
        waveOutUnprepareHeader(handle, platformHeader(header), sizeof(WAVEHDR));
    }
    // The device sets the bit from a thread of its own.
    bool done(const WaveHeader& header) override {
        // The volatile read makes the compiler load the flags again at each poll instead of
        // reusing an earlier value.
        return (*static_cast<const volatile std::uint32_t*>(&header.flags) & WHDR_DONE) != 0;
    }

private:
    HWAVEOUT handle = nullptr;
};

} // namespace

// The delegated constructor opens and pauses the device, so its runtime errors come out of this
// one too.
Audio::Audio(double gain, bool mute) : Audio(std::make_unique<WinmmWaveOut>(), gain, mute) {}

} // namespace velmora

#endif

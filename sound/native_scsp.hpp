#pragma once

#include "sound/scsp_register_map.hpp"
#include "sound/scsp_slot.hpp"
#include "sound/scsp_voice_setup.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace velmora {

// The board's sound chip: register file, three timers, interrupt-pending bits and 32 PCM voices
// mixed to 44,100 Hz stereo. It has no clock of its own: every entry point that depends on time
// takes the guest time in nanoseconds and first renders and counts up to it.
class NativeScsp {
public:
    struct Timer {
        std::uint64_t startNs = 0; // guest time of the last write of the timer register
        std::uint32_t startValue = 0;
        std::uint32_t divisor = 1; // 1 to 128
        bool running = false;
        bool overflowed = false;
    };

    // One cache line per voice, so that the render loop indexes the voices with a shift.
    struct alignas(64) Voice {
        bool active = false;
        bool reverse = false;
        std::uint32_t phase = 3;          // 0 attack, 1 decay 1, 2 decay 2, 3 release
        std::int64_t position = 0;        // 20.12 fixed point, in samples from SA
        std::int64_t nextPosition = 4096; // the second interpolation sample
        double level = 383.0;             // envelope level, 0.0 to 1023.0
        // The level the decibel curve was last evaluated at and its gain, so that a held level
        // costs no power function.
        double curveLevel = -1.0;
        double curveGain = 0.0;
    };

    NativeScsp() = default;

    // The 1 MiB sound RAM in guest byte order; the model only reads it.
    void attachSampleRam(std::span<const std::uint8_t> ram) { sampleRam = ram; }

    // Renders the frames due up to nowNs, then steps the timers. Before dueNs nothing changes:
    // no frame is due and no timer steps (inline: every scheduler pass asks). A time before the
    // last poll takes the full path, which refuses it.
    void poll(std::uint64_t nowNs) {
        if (nowNs < dueNs && nowNs >= polledNs) {
            return;
        }
        pollFully(nowNs);
    }

    // One register word; never polls.
    std::uint16_t read(std::uint32_t offset) const;
    // Checks the offset, polls to nowNs, then applies the write.
    void write(std::uint32_t offset, std::uint16_t value, std::uint64_t nowNs);

    // Every queued sample, oldest first; the queue is left empty.
    std::vector<std::int16_t> takeAudio();

    // Applies KYONB of all slots; word0 stands for the stored word 0 of the written slot.
    void keyExecute(std::uint32_t slot, std::uint16_t word0);
    void renderUntil(std::uint64_t nowNs);

    // Changed only through write() (and by rendering, which clears KYONB of a voice that ends).
    std::array<std::uint16_t, scsp::kRegisterWords> registers{};
    std::array<Timer, 3> timers{};
    std::array<Voice, scsp::kSlotCount> voices{};
    std::span<const std::uint8_t> sampleRam; // empty until attached
    std::deque<std::int16_t> output;
    std::uint64_t renderedFrames = 0;
    std::uint64_t clockOrigin = 0;
    std::uint64_t nonzeroFrames = 0; // frames with at least one non-zero sample
    bool clockStarted = false;

private:
    // Each slot's registers as rendering reads them; a write into a slot marks it stale.
    std::array<scsp::VoiceSetup, scsp::kSlotCount> setups{};
    std::uint32_t staleSetups = ~0u;
    std::uint64_t polledNs = 0; // the time of the last poll that looked
    std::uint64_t dueNs = 0;    // before it, a poll after that one changes nothing

    std::uint16_t& word(std::uint32_t offset) { return registers[scsp::wordAt(offset)]; }
    std::uint16_t word(std::uint32_t offset) const { return registers[scsp::wordAt(offset)]; }
    std::uint16_t* slotWords(std::uint32_t slot) { return &registers[slot * scsp::kSlotWords]; }
    std::uint16_t monitorWord() const;
    void pollFully(std::uint64_t nowNs);
    void stepTimers(std::uint64_t nowNs);
    // The first guest time after the last poll at which a poll renders or steps a timer.
    std::uint64_t nextChangeNs() const;
    void restartTimer(std::uint32_t index, std::uint16_t value, std::uint64_t nowNs);
    void keyOn(std::uint32_t slot, std::uint16_t word0);
    void refreshSetups();
    std::uint32_t renderFrame(std::uint32_t sounding);
};

} // namespace velmora

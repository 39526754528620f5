#pragma once

#include "sound/native_scsp.hpp"

#include <cstdint>
#include <vector>

namespace velmora::test {

// The first guest nanosecond at which frame count n is due on a render clock started at 0.
constexpr std::uint64_t frameTime(std::uint64_t n) {
    return (n * 1'000'000'000 + 44099) / 44100;
}

// Slot word 0 bits used by the fixtures.
constexpr std::uint16_t kKeyOnExecute = 0x1800; // KYONEX | KYONB
constexpr std::uint16_t kKeyOffExecute = 0x1000;
constexpr std::uint16_t kPcm8 = 0x0010;
constexpr std::uint16_t loopBits(unsigned mode) {
    return static_cast<std::uint16_t>(mode << 5);
}
// Word 6: SDIR, the sample goes out unchanged.
constexpr std::uint16_t kDirect = 0x0100;
// Word 11: DISDL 7, no pan.
constexpr std::uint16_t kFullSend = 0xE000;
// Word 4: EGHOLD with AR 0; word 5: KRS 15. The attack then holds the sample at gain 1.0.
constexpr std::uint16_t kHoldAttack = 0x0020;
constexpr std::uint16_t kNoKeyScale = 0x3C00;
constexpr std::uint16_t pitchWord(int octave, unsigned fns) {
    return static_cast<std::uint16_t>((static_cast<unsigned>(octave) & 0xFu) << 11 | fns);
}

// A chip with its own zeroed sound RAM and a guest clock that moves only when told.
struct ScspRig {
    std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x100000);
    NativeScsp chip;
    std::uint64_t now = 0;

    ScspRig() {
        chip.attachSampleRam(ram);
        set(0x400, 0x000F); // MVOL 15: output gain 1.0
    }

    void set(std::uint32_t offset, std::uint16_t value) { chip.write(offset, value, now); }
    void slot(std::uint32_t s, unsigned word, std::uint16_t value) {
        set(s * 0x20 + word * 2, value);
    }
    std::uint16_t slotWord(std::uint32_t s, unsigned word) const {
        return chip.read(s * 0x20 + word * 2);
    }

    void put16(std::uint32_t address, std::int16_t value) {
        ram[address & 0xFFFFF] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
        ram[(address + 1) & 0xFFFFF] = static_cast<std::uint8_t>(value);
    }

    // A voice with sample start, loop, pitch and level words; keyed on with the extra word-0
    // bits (loop mode, PCM8B, SBCTL).
    void start(std::uint32_t s, std::uint32_t sa, std::uint16_t lsa, std::uint16_t lea,
               std::uint16_t word0Bits, std::uint16_t pitch = pitchWord(0, 0),
               std::uint16_t word6 = kDirect, std::uint16_t word11 = kFullSend,
               std::uint16_t word4 = kHoldAttack, std::uint16_t word5 = kNoKeyScale) {
        slot(s, 1, static_cast<std::uint16_t>(sa));
        slot(s, 2, lsa);
        slot(s, 3, lea);
        slot(s, 4, word4);
        slot(s, 5, word5);
        slot(s, 6, word6);
        slot(s, 8, pitch);
        slot(s, 11, word11);
        slot(s, 0, static_cast<std::uint16_t>(kKeyOnExecute | word0Bits | (sa >> 16)));
    }

    // Renders the next frames and takes every queued sample.
    std::vector<std::int16_t> render(std::uint64_t frames) {
        now = frameTime(chip.renderedFrames + frames);
        chip.poll(now);
        return chip.takeAudio();
    }
};

// Every other sample from the first: the left channel.
inline std::vector<std::int16_t> leftOf(const std::vector<std::int16_t>& samples) {
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        left.push_back(samples[i]);
    }
    return left;
}

} // namespace velmora::test

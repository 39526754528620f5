#pragma once

#include "session/native_session.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/session_test_access.hpp"

#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velmora::test {

// The SCU as the guest programs it.
inline constexpr std::uint32_t kScuIms = 0x05FE00A0;
inline constexpr std::uint32_t kScuIst = 0x05FE00A4;
inline constexpr std::uint32_t kDxR = 0x00;
inline constexpr std::uint32_t kDxW = 0x04;
inline constexpr std::uint32_t kDxC = 0x08;
inline constexpr std::uint32_t kDxAd = 0x0C;
inline constexpr std::uint32_t kDxEn = 0x10;
inline constexpr std::uint32_t kDxMd = 0x14;
inline constexpr std::uint32_t kDxEnable = 0x100;
inline constexpr std::uint32_t kDxReadUpdate = 1u << 16;
inline constexpr std::uint32_t kDxWriteUpdate = 1u << 8;
inline constexpr std::uint32_t kDxStepTwo = 0x001; // the source stays put
inline constexpr std::uint32_t kDxSourceAddsStepTwo = 0x101;

inline constexpr std::uint32_t scuChannel(std::uint32_t channel, std::uint32_t offset) {
    return 0x05FE0000 + 0x20 * channel + offset;
}

// DMA start factors (DxMD bits 2-0).
inline constexpr std::uint32_t kFactorVblankIn = 0;
inline constexpr std::uint32_t kFactorVblankOut = 1;
inline constexpr std::uint32_t kFactorHblankIn = 2;
inline constexpr std::uint32_t kFactorDrawEnd = 6;

// IST bits of the sources the video raises, and of the end of channel 0.
inline constexpr std::uint32_t kVblankInBit = 1u << 0;
inline constexpr std::uint32_t kVblankOutBit = 1u << 1;
inline constexpr std::uint32_t kHblankInBit = 1u << 2;
inline constexpr std::uint32_t kLevel0DmaEndBit = 1u << 11;
inline constexpr std::uint32_t kDrawEndBit = 1u << 13;
inline constexpr std::uint32_t kBlankingBits = kVblankInBit | kVblankOutBit | kHblankInBit;
inline constexpr std::uint32_t kVideoBits = kBlankingBits | kDrawEndBit;

// The blanking events since the log was last taken, as the SCU left them for the guest.
struct BlankingLog {
    std::uint32_t sources = 0;            // the video bits of IST
    std::uint32_t hblanks = 0;            // H-blank-IN starts
    std::vector<std::uint32_t> vblankIns; // H-blanks before each V-blank-IN
    // H-blanks and V-blank-INs before each V-blank-OUT.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> vblankOuts;

    bool operator==(const BlankingLog&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const BlankingLog& log) {
    out << "{sources " << log.sources << ", hblanks " << log.hblanks << ", vblankIns";
    for (const std::uint32_t hblanks : log.vblankIns) {
        out << ' ' << hblanks;
    }
    out << ", vblankOuts";
    for (const auto& [hblanks, vblankIns] : log.vblankOuts) {
        out << " (" << hblanks << ", " << vblankIns << ')';
    }
    return out << '}';
}

// A board session on a manual clock, with guest time placed by raster position. Every SCU
// source is masked, so that each posting shows in IST.
struct VideoRig {
    ManualClock clock;
    std::unique_ptr<NativeSession> session = makeBoardSession(clock);

    VideoRig() { write32(kScuIms, 0xFFFFFFFF); }

    const NativeRasterClock& raster() const {
        return NativeSessionTestAccess::rasterClock(*session);
    }

    // The first guest time at which the raster has counted `dots` since its origin.
    void toDots(std::uint64_t dots) const {
        const std::uint16_t tvmd = raster().tvmd();
        const unsigned hires = (tvmd & 0x02) ? 1 : 0;
        const unsigned interlace = (tvmd & 0xC0) == 0xC0 ? 1 : 0;
        const std::uint64_t base = raster().clock28() ? 57'272'724 : 53'693'178;
        const std::uint64_t dotClock = base >> (3 - hires - interlace);
        const std::uint64_t target =
            raster().origin() + (dots * 1'000'000'000 + dotClock - 1) / dotClock;
        clock.advance(target - *clock.now);
    }

    std::uint32_t read32(std::uint32_t address) const {
        return static_cast<std::uint32_t>(session->read(address, 4));
    }
    void write32(std::uint32_t address, std::uint32_t value) const {
        session->write(address, 4, value);
    }

    // Programs and enables a direct SCU DMA channel.
    void program(std::uint32_t channel, std::uint32_t source, std::uint32_t destination,
                 std::uint32_t bytes, std::uint32_t addressAdd, std::uint32_t mode) const {
        write32(scuChannel(channel, kDxR), source);
        write32(scuChannel(channel, kDxW), destination);
        write32(scuChannel(channel, kDxC), bytes);
        write32(scuChannel(channel, kDxAd), addressAdd);
        write32(scuChannel(channel, kDxMd), mode);
        write32(scuChannel(channel, kDxEn), kDxEnable);
    }

    // The video sources posted since the last call; IST is cleared.
    std::uint32_t takeSources() const {
        const std::uint32_t ist = read32(kScuIst);
        write32(kScuIst, 0);
        return ist & kVideoBits;
    }

    // Turns the three blanking factors into a log in VDP2 VRAM:
    // - channel 0, at each H-blank-IN, copies the next word of the table 2, 3, 4, ... into the
    //   clock word, which so holds one more than the H-blanks so far (no record is ever 0);
    // - channel 1, at each V-blank-IN, appends the clock word to its records, which follow the
    //   clock word in memory;
    // - channel 2, at each V-blank-OUT, appends a copy of the clock word and of the first
    //   kMaxVblanks V-blank-IN records.
    void recordBlanking() const {
        for (std::uint32_t i = 0; i < kClockTableWords; ++i) {
            write32(kClockTable + 4 * i, i + 2);
        }
        program(0, kClockTable, kClockWord, 4, kDxSourceAddsStepTwo,
                kDxReadUpdate | kFactorHblankIn);
        program(1, kClockWord, kVblankInRecords, 4, kDxSourceAddsStepTwo,
                kDxWriteUpdate | kFactorVblankIn);
        program(2, kClockWord, kVblankOutRecords, kSnapshotBytes, kDxSourceAddsStepTwo,
                kDxWriteUpdate | kFactorVblankOut);
        restartBlankingLog();
    }

    // The log since the last call, read back as the guest would; the log starts again.
    BlankingLog takeBlanking() const {
        BlankingLog log;
        log.sources = takeSources() & kBlankingBits;
        log.hblanks = (read32(scuChannel(0, kDxR)) - kClockTable) / 4;
        const std::uint32_t vblankIns = (read32(scuChannel(1, kDxW)) - kVblankInRecords) / 4;
        const std::uint32_t vblankOuts =
            (read32(scuChannel(2, kDxW)) - kVblankOutRecords) / kSnapshotBytes;
        if (log.hblanks > kClockTableWords || vblankIns > kMaxVblanks || vblankOuts > kMaxVblanks) {
            throw std::length_error("more blanking events than the log holds");
        }
        for (std::uint32_t i = 0; i < vblankIns; ++i) {
            log.vblankIns.push_back(read32(kVblankInRecords + 4 * i) - 1);
        }
        for (std::uint32_t k = 0; k < vblankOuts; ++k) {
            const std::uint32_t record = kVblankOutRecords + k * kSnapshotBytes;
            std::uint32_t seen = 0;
            while (seen < kMaxVblanks && read32(record + 4 + 4 * seen) != 0) {
                ++seen;
            }
            log.vblankOuts.emplace_back(read32(record) - 1, seen);
        }
        restartBlankingLog();
        return log;
    }

    // Channel 0 on the draw-end factor, its write address moving on by 2 at every start.
    void countDrawEnds() const {
        program(0, kLogBase, kDrawEndMarks, 2, kDxStepTwo, kDxWriteUpdate | kFactorDrawEnd);
    }

    // Draw-end starts since the last call.
    std::uint32_t takeDrawEnds() const {
        const std::uint32_t starts = (read32(scuChannel(0, kDxW)) - kDrawEndMarks) / 2;
        write32(scuChannel(0, kDxW), kDrawEndMarks);
        return starts;
    }

private:
    static constexpr std::uint32_t kLogBase = 0x05E70000;
    static constexpr std::uint32_t kClockWord = kLogBase;
    static constexpr std::uint32_t kVblankInRecords = kLogBase + 4;
    static constexpr std::uint32_t kMaxVblanks = 8;
    static constexpr std::uint32_t kSnapshotBytes = 4 + 4 * kMaxVblanks;
    static constexpr std::uint32_t kVblankOutRecords = kLogBase + 0x100;
    static constexpr std::uint32_t kClockTable = kLogBase + 0x1000;
    static constexpr std::uint32_t kClockTableWords = 1024;
    static constexpr std::uint32_t kDrawEndMarks = kLogBase + 0x3000;

    void restartBlankingLog() const {
        write32(kClockWord, 1);
        for (std::uint32_t i = 0; i < kMaxVblanks; ++i) {
            write32(kVblankInRecords + 4 * i, 0);
        }
        write32(scuChannel(0, kDxR), kClockTable);
        write32(scuChannel(1, kDxW), kVblankInRecords);
        write32(scuChannel(2, kDxW), kVblankOutRecords);
        takeSources();
    }
};

} // namespace velmora::test

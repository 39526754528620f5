/*
 * Checks the player's progress report: a single text line built from session state and trace
 * counters, and a periodic reporter that adds video dump files and a register file to it. Both
 * tests start from the values SetUp plants in the session, the trace and the guest's memory, and
 * the second carries the reporter's period counter from call to call.
 */
#include "app/progress_report.hpp"
#include "app/video_dump.hpp"
#include "tests/app/player_session.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class ProgressReport : public test::PlayerSessionTest {
protected:
    void SetUp() override {
        session->masterContext.pc = 0x0600ABCD;
        session->masterContext.special(aot::kOffsetSr, 0xF1);
        session->soundContext.pc = 0x1A2B;
        // Slot 5 appears in the line as io= and pressed=, slot 1 as p1=.
        trace.ioReadCounts[5] = 0x30;
        trace.ioPressedBits[5] = 0x11;
        trace.ioPressedBits[1] = 0x40;
        trace.tickCount = 0x1F;
        trace.sortCounts = {0xA, 0xB};
        // In list order these words become state, gate, the two buffers and the two halves of
        // queue.
        const std::pair<std::uint32_t, std::uint32_t> words[] = {
            {0x060FFCA8, 0x3},        {0x060FFC10, 0x1}, {0x060FFC30, 0x25C00000},
            {0x060FFC34, 0x25C40000}, {0x060FFC44, 0x0}, {0x060FFC48, 0xDEADBEEF}};
        for (const auto& [address, value] : words) {
            session->write(address, 4, value);
        }
        session->write(0x05F80000, 2, 0x8000); // TVMD, the first VDP2 register
        // The start offset is taken off again, so the line prints game=12.5.
        clock.advance(gameStartNs + 12'500'000'000);
    }

    const std::uint64_t gameStartNs = 250'000'000;
};

TEST_F(ProgressReport, TheLineHoldsTheCountersInHexAndGuestTimeInDefaultFormat) {
    EXPECT_EQ(progressLine(*session, trace, gameStartNs, 10),
              "Native frame 10 main PC=600abcd io=30 pressed=11 p1=40 SR=f1 game=12.5 ticks=1f "
              "sorts=a:b state=3 gate=1 buffers=25c00000:25c40000 queue=0:deadbeef sound=1a2b");
}

TEST_F(ProgressReport, EachNewFiveSecondPeriodWritesTheDumpTheRegistersAndOneLine) {
    std::ostringstream out;
    // Holds the last reported period: 4.999 is still period 0 and writes nothing, 5.0 gives 1, 9.9
    // stays at 1, and 17.0 gives 3, labelled frame 15.
    std::uint32_t last = 0;
    reportProgress(*session, trace, gameStartNs, 4.999, last, out);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists("native-display.bin"));

    reportProgress(*session, trace, gameStartNs, 5.0, last, out);
    reportProgress(*session, trace, gameStartNs, 9.9, last, out);
    reportProgress(*session, trace, gameStartNs, 17.0, last, out); // 10 s was skipped
    EXPECT_EQ(last, 3u);
    const std::string text = out.str();
    EXPECT_EQ(text.find("Native frame 5 main PC="), 0u);
    const std::size_t second = text.find("\nNative frame 15 main PC=");
    ASSERT_NE(second, std::string::npos);
    // The next newline after the second line begins is the last character, so no third line
    // follows.
    EXPECT_EQ(text.find('\n', second + 1), text.size() - 1) << "two lines";

    for (const VideoDumpFile& file : kVideoDumpFiles) {
        EXPECT_EQ(fs::file_size(file.name), file.size) << file.name;
    }
    EXPECT_FALSE(fs::exists("native-frame-10.regs"));
    const std::vector<std::uint8_t> registers = test::readFile("native-frame-15.regs");
    ASSERT_EQ(registers.size(), 512u);
    EXPECT_EQ(registers[0], 0x80) << "the VDP2 registers as stored";
    // The registers did not change between the two reports, so both files must match.
    EXPECT_EQ(registers, test::readFile("native-frame-5.regs"));
}

} // namespace
} // namespace velmora

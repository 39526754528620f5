/*
 * Builds short command lists in emulated VRAM, walks them with a job's step function, and checks
 * which tables reach the draw callback, what state each callback saw and where the job stands
 * afterwards. A Walk pairs one memory with one running job: a test writes its tables, steps with a
 * limit, then reads the recorded addresses and states or the job itself. Several error cases look
 * at the job's position after a throw, since a refused table must not be stepped over. The last
 * test goes through execute_vdp1_control_list instead, which takes a starting state and returns
 * the final one.
 */
#include "tests/support/error_text.hpp"
#include "tests/video/vdp1_fixture.hpp"
#include "video/vdp1_command_list.hpp"
#include "video/vdp1_command_table.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::errorOf;
using test::Table;

// Control-word bits. The three jump values share the two-bit field at bits 12 and 13, so a table
// may carry one of them at most: assign OR-ed with call, 0x1000 | 0x2000, would read as return,
// 0x3000.
constexpr std::uint16_t kEnd = 0x8000;
constexpr std::uint16_t kSkip = 0x4000;
constexpr std::uint16_t kJumpAssign = 0x1000;
constexpr std::uint16_t kJumpCall = 0x2000;
constexpr std::uint16_t kJumpReturn = 0x3000;
constexpr std::uint16_t kPolygon = 0x0004;

// The two vectors grow together, so drawn[i] and states[i] belong to the same callback. They also
// accumulate over several step calls, which is why the limit test sees 3 entries and then 5.
struct Walk {
    test::Vdp1Memory memory;
    NativeVdp1Job job;
    std::vector<std::uint32_t> drawn;
    std::vector<CommandListState> states;

    // A default job is not running, and a job that is not running processes nothing, so without
    // this a step would leave the list untouched.
    Walk() { job.running = true; }

    void step(std::uint32_t limit) {
        job.step(memory.vram, limit, [this](std::uint32_t address, const CommandListState& s) {
            drawn.push_back(address);
            // Stores a copy of the state as it is at this callback; later tables go on changing
            // the job's own state.
            states.push_back(s);
        });
    }
};

TEST(Vdp1CommandList, FreshStateIsTheSessionDefault) {
    const CommandListState s;
    EXPECT_EQ(s.localX, 0);
    EXPECT_EQ(s.localY, 0);
    // The clip limits are inclusive, so the default window is 512 columns (0 to 511) by 256 rows
    // (0 to 255).
    EXPECT_EQ(s.systemClipX, 0x1FFu);
    EXPECT_EQ(s.systemClipY, 0xFFu);
    EXPECT_EQ(s.userClipX1, 0u);
    EXPECT_EQ(s.userClipY1, 0u);
    EXPECT_EQ(s.userClipX2, 0x1FFu);
    EXPECT_EQ(s.userClipY2, 0xFFu);
    EXPECT_EQ(s.lastCommand, 0);
    EXPECT_EQ(s.commandsProcessed, 0u);
    const NativeVdp1Job job;
    EXPECT_EQ(job.current, 0u);
    // All ones marks that no call is pending. It lies outside VRAM and so cannot be mistaken for
    // the address of a table.
    EXPECT_EQ(job.returnAddress, 0xFFFFFFFFu);
    EXPECT_FALSE(job.running);
}

TEST(Vdp1CommandList, StateCommandsChangeWhatLaterDrawingCommandsSee) {
    Walk w;
    // Local coordinates are signed 16-bit words: 0xFFF0 must come out as -16.
    w.memory.table(0x00, Table{.ctrl = 0xA, .xa = 0xFFF0, .ya = 0x0123});
    // All bits set shows how many the system clip keeps: 0xFFFF & 0x3FF is 1023 and 0xFFFF & 0x1FF
    // is 511.
    w.memory.table(0x20, Table{.ctrl = 0x9, .xc = 0xFFFF, .yc = 0xFFFF});
    w.memory.table(0x40,
                   Table{.ctrl = 0x8, .xa = 0x8001, .ya = 0xFFFE, .xc = 0x1234, .yc = 0xF00D});
    w.memory.table(0x60, Table{.ctrl = kPolygon});
    w.memory.table(0x80, Table{.ctrl = kEnd});
    w.step(100);

    // An ASSERT, because states[0] exists only if a callback took place.
    ASSERT_EQ(w.drawn, std::vector<std::uint32_t>{0x60});
    const CommandListState& s = w.states[0];
    EXPECT_EQ(s.localX, -16);
    EXPECT_EQ(s.localY, 0x123);
    EXPECT_EQ(s.systemClipX, 0x3FFu) << "10 bits";
    EXPECT_EQ(s.systemClipY, 0x1FFu) << "9 bits";
    EXPECT_EQ(s.userClipX1, 0x8001u) << "all 16 bits";
    EXPECT_EQ(s.userClipY1, 0xFFFEu);
    EXPECT_EQ(s.userClipX2, 0x1234u);
    EXPECT_EQ(s.userClipY2, 0xF00Du);
    // lastCommand counts in units of 8 bytes, so the table at 0x60 gives 12. The state is updated
    // before the callback: the count below is three state commands plus the polygon itself, 4.
    EXPECT_EQ(s.lastCommand, 0x60 / 8) << "the drawing command's own table";
    EXPECT_EQ(s.commandsProcessed, 4u);

    EXPECT_FALSE(w.job.running);
    EXPECT_EQ(w.job.state.lastCommand, 0x80 / 8);
    EXPECT_EQ(w.job.state.commandsProcessed, 5u) << "the END table counts";
    EXPECT_EQ(w.job.current, 0x80u) << "END leaves the position at the END table";
}

TEST(Vdp1CommandList, SkippedTablesAreCountedAndStillFollowTheirJump) {
    Walk w;
    // A link is an address divided by 8: 0x100 / 8 = 0x20. SKIP suppresses the draw but not the
    // jump, so the walk goes on at 0x100 and not at 0x20.
    w.memory.table(0x00, Table{.ctrl = kSkip | kJumpAssign | kPolygon, .link = 0x100 / 8});
    w.memory.table(0x20, Table{.ctrl = kPolygon}); // jumped over
    w.memory.table(0x100, Table{.ctrl = kSkip | 0xA, .xa = 5});
    w.memory.table(0x120, Table{.ctrl = kPolygon});
    w.memory.table(0x140, Table{.ctrl = kEnd | kSkip});
    w.step(100);

    EXPECT_EQ(w.drawn, std::vector<std::uint32_t>{0x120});
    EXPECT_EQ(w.states[0].localX, 0) << "a skipped local-coordinate command changes nothing";
    EXPECT_FALSE(w.job.running) << "END with SKIP still ends";
    // Visited are 0x00, 0x100, 0x120 and 0x140, which makes 4; the table at 0x20 is not reached
    // and not counted.
    EXPECT_EQ(w.job.state.commandsProcessed, 4u);
}

TEST(Vdp1CommandList, CallAndReturnResumeAfterTheCallingTable) {
    Walk w;
    // The call stores the address of the table after it, 0x20, and goes to 0x400. The calling
    // table is itself drawn first.
    w.memory.table(0x00, Table{.ctrl = kJumpCall | kPolygon, .link = 0x400 / 8});
    w.memory.table(0x20, Table{.ctrl = kPolygon});
    w.memory.table(0x40, Table{.ctrl = kEnd});
    w.memory.table(0x400, Table{.ctrl = kPolygon});
    // The returning table is drawn before the walk goes back, hence 0x420 comes ahead of 0x20 in
    // the expected order.
    w.memory.table(0x420, Table{.ctrl = kJumpReturn | kPolygon});
    w.step(100);

    EXPECT_EQ(w.drawn, (std::vector<std::uint32_t>{0x00, 0x400, 0x420, 0x20}));
    // The return resets the stored address to the marker for no pending call, so a later call
    // would be accepted again.
    EXPECT_EQ(w.job.returnAddress, 0xFFFFFFFFu);
    EXPECT_FALSE(w.job.running);
}

TEST(Vdp1CommandList, CallErrorsLeaveTheJobWhereItStood) {
    {
        Walk w;
        w.memory.table(0x00, Table{.ctrl = kJumpCall, .link = 0x400 / 8});
        // A second call while 0x20 is still waiting as return address. There is one slot for it,
        // so going on would lose the way back.
        w.memory.table(0x400, Table{.ctrl = kJumpCall | 0x8, .link = 0x800 / 8});
        EXPECT_EQ(errorOf<std::runtime_error>([&] { w.step(100); }),
                  "Nested VDP1 call needs validation");
        // The job stays at the refused table with the first call's return address intact and still
        // runs, so the failing position can be read from it.
        EXPECT_EQ(w.job.current, 0x400u);
        EXPECT_EQ(w.job.returnAddress, 0x20u);
        EXPECT_TRUE(w.job.running);
    }
    {
        Walk w;
        w.memory.table(0x00, Table{.ctrl = 0x8});
        // No call came before, so the return address is still the marker and there is nowhere to
        // go back to.
        w.memory.table(0x20, Table{.ctrl = kJumpReturn | 0x8});
        EXPECT_EQ(errorOf<std::runtime_error>([&] { w.step(100); }), "VDP1 return without call");
        EXPECT_EQ(w.job.current, 0x20u);
        EXPECT_TRUE(w.job.running);
    }
}

TEST(Vdp1CommandList, LimitCountsTablesButNotTheEnd) {
    Walk w;
    for (std::uint32_t k = 0; k < 5; ++k) {
        w.memory.table(k * 32, Table{.ctrl = kPolygon});
    }
    w.memory.table(5 * 32, Table{.ctrl = kEnd});

    w.step(0);
    EXPECT_TRUE(w.drawn.empty()) << "a limit of 0 does nothing";
    EXPECT_EQ(w.job.state.commandsProcessed, 0u);

    w.step(3);
    EXPECT_EQ(w.drawn.size(), 3u);
    EXPECT_EQ(w.job.current, 0x60u) << "at the fourth table";
    EXPECT_TRUE(w.job.running);

    // The second grant covers the tables at 0x60 and 0x80 and the END at 0xA0, which brings the
    // processed count to 3 + 3 = 6.
    w.step(3);
    EXPECT_EQ(w.drawn.size(), 5u);
    EXPECT_FALSE(w.job.running) << "two tables and the END within a limit of 3";
    EXPECT_EQ(w.job.state.commandsProcessed, 6u);
    EXPECT_EQ(w.job.current, 0xA0u);

    w.step(10);
    EXPECT_EQ(w.job.state.commandsProcessed, 6u) << "an ended job stays ended";
}

TEST(Vdp1CommandList, AddressesWrapInsideVram) {
    Walk w;
    // The last table slot in VRAM: 0x7FFE0 + 0x20 is 0x80000, which wraps to address 0.
    w.memory.table(0x7FFE0, Table{.ctrl = kPolygon});
    w.memory.table(0x00, Table{.ctrl = kJumpAssign | kPolygon, .link = 0xFFFF});
    w.job.current = 0x7FFE0;
    // A limit of 2 stops right after the jump. The new position 0x7FFF8 has only 8 bytes of VRAM
    // left, too few for a table to be read there.
    w.step(2);
    EXPECT_EQ(w.drawn, (std::vector<std::uint32_t>{0x7FFE0, 0x00}));
    EXPECT_EQ(w.job.state.lastCommand, 0);
    EXPECT_EQ(w.job.current, 0x7FFF8u) << "link 0xFFFF * 8 masked to VRAM";
}

TEST(Vdp1CommandList, RefusedInput) {
    Walk w;
    // 0x7FFE8 + 32 ends 8 bytes past the end of VRAM. The table is refused before it is counted,
    // so the state stays as it was.
    w.job.current = 0x7FFE8;
    EXPECT_EQ(errorOf<std::out_of_range>([&] { w.step(1); }), "VDP1 truncated command");
    EXPECT_EQ(w.job.current, 0x7FFE8u);
    EXPECT_EQ(w.job.state.commandsProcessed, 0u);

    // One byte short of 0x80000. The job still stands at the truncated position, so the message
    // also shows that the VRAM size is checked before the command's position.
    std::vector<std::uint8_t> small(0x7FFFF);
    EXPECT_EQ(errorOf<std::invalid_argument>(
                  [&] { w.job.step(small, 1, [](std::uint32_t, const CommandListState&) {}); }),
              "VDP1 command VRAM size mismatch");

    EXPECT_EQ(errorOf<std::out_of_range>([&] { vdp1::readCommandTable(w.memory.vram, 0x7FFE8); }),
              "VDP1 command outside VRAM");
    // 0xFFFFFFF0 + 32 overflows 32 bits to 0x10, so a range check on that sum alone would accept
    // the address.
    EXPECT_EQ(
        errorOf<std::out_of_range>([&] { vdp1::readCommandTable(w.memory.vram, 0xFFFFFFF0u); }),
        "VDP1 command outside VRAM");
}

TEST(Vdp1CommandList, DrawErrorsPassThrough) {
    Walk w;
    w.memory.table(0x00, Table{.ctrl = kPolygon});
    // An exception from the callback must come out with its own type and text, and the job must
    // still stand at the table whose draw failed.
    EXPECT_EQ(errorOf<std::logic_error>([&] {
                  w.job.step(w.memory.vram, 5, [](std::uint32_t, const CommandListState&) {
                      throw std::logic_error("draw failed");
                  });
              }),
              "draw failed");
    EXPECT_EQ(w.job.current, 0u);
    EXPECT_TRUE(w.job.running);
}

TEST(Vdp1CommandList, WholeControlListFromAddressZero) {
    test::Vdp1Memory memory;
    memory.table(0x00, Table{.ctrl = 0xA, .xa = 3, .ya = 4});
    memory.table(0x20,
                 Table{.ctrl = kJumpAssign | 0x9, .link = 0x100 / 8, .xc = 0x13F, .yc = 0xDF});
    memory.table(0x100, Table{.ctrl = kEnd});
    CommandListState initial;
    // The count continues from the state passed in: 7 plus the three tables at 0x00, 0x20 and
    // 0x100 gives 10.
    initial.commandsProcessed = 7;
    const CommandListState final = execute_vdp1_control_list(memory.vram, initial);
    EXPECT_EQ(final.localX, 3);
    EXPECT_EQ(final.localY, 4);
    EXPECT_EQ(final.systemClipX, 0x13Fu);
    EXPECT_EQ(final.systemClipY, 0xDFu);
    EXPECT_EQ(final.lastCommand, 0x100 / 8);
    EXPECT_EQ(final.commandsProcessed, 10u);

    // This walker takes state commands only; a drawing command raises an error that names its
    // address in decimal, 0x20 = 32.
    memory.table(0x20, Table{.ctrl = kPolygon});
    EXPECT_EQ(errorOf<std::runtime_error>(
                  [&] { execute_vdp1_control_list(memory.vram, CommandListState{}); }),
              "VDP1 primitive backend pending at 32");

    // The table links to itself, so no END can be reached. The walker has to give up with an error
    // instead of running forever.
    memory.table(0x20, Table{.ctrl = kJumpAssign | 0x8, .link = 0x20 / 8});
    EXPECT_EQ(errorOf<std::runtime_error>(
                  [&] { execute_vdp1_control_list(memory.vram, CommandListState{}); }),
              "VDP1 command loop did not reach draw end");
}

} // namespace
} // namespace velmora

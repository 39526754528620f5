/*
 * Checks how run_vdp1_list cuts a command list into runs, by a limit on tables and by a budget of
 * points. Both are given per call, and the job carries the position from one run to the next. The
 * return value is the number of tables processed, the END included. Cutting a list into runs must
 * not change the picture.
 */
#include "tests/video/vdp1_fixture.hpp"
#include "video/vdp1_list_run.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace velmora {
namespace {

using test::Table;

constexpr std::uint16_t kEnd = 0x8000;
constexpr std::uint16_t kPolygon = 0x0004;
constexpr std::uint16_t kNormalSprite = 0x0000;
constexpr std::uint16_t kRgbMode = 5 << 3;          // PMOD colour mode 5, end codes counted
constexpr std::uint16_t kEightByEight = 1 << 8 | 8; // SIZE: width / 8, height

// A polygon covering columns 0 to 99 of rows 0 to 99: 100 rows of 100 points, and each row
// tried counts one more.
Table square(std::uint16_t colour) {
    return Table{.ctrl = kPolygon,
                 .colr = colour,
                 .xa = 0,
                 .ya = 0,
                 .xb = 99,
                 .yb = 0,
                 .xc = 99,
                 .yc = 99,
                 .xd = 0,
                 .yd = 99};
}
constexpr std::uint64_t kSquarePoints = 100 * (100 + 1);

struct List {
    test::Vdp1Memory memory;
    NativeVdp1Job job;

    List() { job.running = true; }

    std::uint32_t run(std::uint32_t tables, std::uint64_t budget) {
        return run_vdp1_list(job, memory.vram, memory.framebuffer, false, 0, tables, budget);
    }
};

TEST(Vdp1ListRun, StopsAfterTheTableThatReachesThePointBudgetAndGoesOnLater) {
    List paced;
    List whole;
    for (List* list : {&paced, &whole}) {
        for (std::uint16_t k = 0; k < 3; ++k) {
            // The squares overlap completely but differ in colour, 0x8001 to 0x8003, so a missing
            // or misplaced one would show in the final picture.
            list->memory.table(k * 32, square(static_cast<std::uint16_t>(0x8001 + k)));
        }
        list->memory.table(3 * 32, Table{.ctrl = kEnd});
    }

    // The budget is 10101. The first square brings 10100 points, one short, so the second still
    // runs and takes the total to 20200.
    EXPECT_EQ(paced.run(100, kSquarePoints + 1), 2u) << "the second table reaches the budget";
    EXPECT_TRUE(paced.job.running);
    EXPECT_EQ(paced.job.state.commandsProcessed, 2u);
    // A budget of exactly one square is reached by that square, so the run ends after one table.
    EXPECT_EQ(paced.run(100, kSquarePoints), 1u);
    EXPECT_EQ(paced.run(100, kSquarePoints), 1u) << "the END";
    EXPECT_FALSE(paced.job.running);

    // Three squares make 30300 points, below the budget of 40400, so the END falls into the same
    // run.
    EXPECT_EQ(whole.run(100, 4 * kSquarePoints), 4u);
    EXPECT_FALSE(whole.job.running);
    EXPECT_EQ(paced.memory.framebuffer, whole.memory.framebuffer) << "the same picture";
}

TEST(Vdp1ListRun, SmallSpritesRunEveryGrantedTable) {
    List list;
    for (std::uint16_t k = 0; k < 64; ++k) {
        list.memory.table(k * 32, Table{.ctrl = kNormalSprite,
                                        .pmod = kRgbMode,
                                        .srca = 0x1000 / 8,
                                        .size = kEightByEight,
                                        .xa = static_cast<std::uint16_t>(k * 8)});
    }
    // 64 sprites of 8 x 8 texels come to 4096 points, one below the budget, so the table limit
    // ends the run.
    EXPECT_EQ(list.run(64, 64 * 8 * 8 + 1), 64u);
    // The job now stands at 64 * 32 = 0x800, where VRAM is zero and reads as a zero-sized sprite.
    // Even the smallest budget must let one table through, or a paced list could stop advancing.
    EXPECT_EQ(list.run(1, 1), 1u) << "a table always runs";
    EXPECT_EQ(list.run(0, kVdp1PointsPerRun), 0u);
}

} // namespace
} // namespace velmora

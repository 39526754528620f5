/*
 * Checks the scripted input at chosen guest times: single pulses first, then from 18 s a walk that
 * changes direction every 3 s.
 */
#include "app/smoke_script.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(SmokeScript, CoinStartAndButtonThenTheWalkByGuestTime) {
    struct Case {
        double g;
        std::uint8_t system;
        std::uint8_t player1;
    };
    // Neighbours such as 2.0, 2.199 and 2.2 show that a pulse includes its start and excludes its
    // end. At 22.3 the walk is 4.3 s in, on its second leg, and the press from 22.0 still holds:
    // 0x20 | 0x01 = 0x21.
    const Case cases[] = {
        {0.0, 0, 0},     {1.999, 0, 0},  {2.0, 0x01, 0},  {2.199, 0x01, 0},
        {2.2, 0, 0},     {4.0, 0x10, 0}, {4.2, 0, 0},     {8.0, 0, 0x01},
        {8.2, 0, 0},     {17.999, 0, 0}, {18.0, 0, 0x41}, // right with button 1
        {18.5, 0, 0x40},                                  // right alone
        {20.0, 0, 0x41},                                  // the button again every 2 s
        {21.0, 0, 0x20},                                  // up
        {22.3, 0, 0x21},                                  //
        {24.0, 0, 0x81},                                  // left
        {27.0, 0, 0x10},                                  // down
        {30.0, 0, 0x41},                                  // right: the 12 s cycle again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g);
        const SmokeInput input = smokeInput(c.g);
        EXPECT_EQ(input.system, c.system);
        EXPECT_EQ(input.player1, c.player1);
    }
}

} // namespace
} // namespace velmora

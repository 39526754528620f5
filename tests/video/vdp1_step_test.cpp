/*
 * Compares the incremental Step with the direct formula start + k * delta / n. truncatedStep is
 * the reference and walksExactly runs a Step beside it, reading value() before each advance() so
 * that step 0 is compared too. The tests vary length, slope and starting step, and end with the
 * walk of no steps.
 */
#include "video/vdp1_step.hpp"

#include <cstdint>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using vdp1::Step;

// The quotient truncates toward zero before start is added, so a walk rounds toward its start:
// from 4 with delta -1 and n 5, steps 0 to 4 give 4 and step 5 gives 3. The 64-bit product is
// needed because the longest walk reaches about 2^41.
std::int32_t truncatedStep(std::int32_t start, std::int64_t delta, std::int64_t k, std::int64_t n) {
    return static_cast<std::int32_t>(start + k * delta / n);
}

// Walks every step and compares it with start + k * delta / n; stops at the first difference.
::testing::AssertionResult walksExactly(std::int32_t start, std::int64_t delta, std::int64_t n) {
    const auto end = static_cast<std::int32_t>(start + delta);
    Step step(start, end, n, 0);
    // k runs to n inclusive, so the last comparison requires the walk to land on end.
    for (std::int64_t k = 0; k <= n; ++k, step.advance()) {
        if (step.value() != truncatedStep(start, delta, k, n)) {
            return ::testing::AssertionFailure()
                   << "start " << start << " delta " << delta << " n " << n << " k " << k;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Vdp1Step, EveryShortWalkIsTheTruncatedQuotient) {
    for (std::int64_t n = 1; n <= 256; ++n) {
        for (std::int64_t delta = -300; delta <= 300; ++delta) {
            ASSERT_TRUE(walksExactly(static_cast<std::int32_t>(delta % 37 - 16), delta, n));
        }
    }
}

TEST(Vdp1Step, LongWalksUpToTheLargestStepCount) {
    const std::int64_t counts[] = {1023, 65535, 65536, 67584, (1 << 20) - 1};
    for (std::int64_t n : counts) {
        for (std::int64_t delta :
             {std::int64_t{1}, std::int64_t{-7}, n - 1, -n, n / 3 + 1, 2 * n, -(3 * n / 2)}) {
            ASSERT_TRUE(walksExactly(-33792, delta, n));
        }
    }
}

TEST(Vdp1Step, StartingPartWayIsTheFullWalkAtThatStep) {
    for (std::int64_t n : {5, 127, 1000}) {
        for (std::int64_t delta : {-31, -1, 0, 3, 31, 1999}) {
            for (std::int64_t k = 0; k <= n; ++k) {
                EXPECT_EQ(Step(4, static_cast<std::int32_t>(4 + delta), n, k).value(),
                          truncatedStep(4, delta, k, n))
                    << "n " << n << " delta " << delta << " k " << k;
            }
        }
    }
}

TEST(Vdp1Step, NoStepsKeepTheStart) {
    // The reference formula can't divide by an n of 0, so the result is written out: the end value
    // 40 is ignored and advance() changes nothing.
    Step step(-9, 40, 0, 0);
    step.advance();
    EXPECT_EQ(step.value(), -9);
}

} // namespace
} // namespace velmora

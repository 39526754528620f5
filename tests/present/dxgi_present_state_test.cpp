#include "present/dxgi_present_state.hpp"
#include "tests/support/error_text.hpp"

#include <deque>
#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr std::int32_t kOk = 0;
constexpr std::int32_t kInvalidCall = static_cast<std::int32_t>(0x887A0001u);
constexpr std::int32_t kDeviceRemoved = static_cast<std::int32_t>(0x887A0005u);

// The swap chain's side of the pacing: queued results for the test presents and the waits, and
// how often each was asked for. An unexpected call fails the test.
class FramePacing : public testing::Test {
protected:
    bool ready(std::uint64_t nowMs) {
        return state.ready(
            nowMs,
            [this] {
                ++testPresents;
                EXPECT_FALSE(testResults.empty()) << "unexpected test present";
                const std::int32_t result = testResults.empty() ? kOk : testResults.front();
                if (!testResults.empty()) {
                    testResults.pop_front();
                }
                return result;
            },
            [this] {
                ++waits;
                EXPECT_FALSE(waitResults.empty()) << "unexpected wait";
                const LatencyWait result =
                    waitResults.empty() ? LatencyWait::notSignalled : waitResults.front();
                if (!waitResults.empty()) {
                    waitResults.pop_front();
                }
                return result;
            });
    }

    DxgiPresentState state;
    std::deque<std::int32_t> testResults;
    std::deque<LatencyWait> waitResults;
    int testPresents = 0;
    int waits = 0;
};

TEST_F(FramePacing, ASlotIsWaitedForOnceUntilItIsPresented) {
    waitResults = {LatencyWait::notSignalled, LatencyWait::signalled};
    EXPECT_FALSE(ready(0));
    EXPECT_TRUE(ready(1));
    // Two calls without a present between them: the second needs no wait.
    EXPECT_TRUE(ready(2));
    EXPECT_EQ(waits, 2);

    EXPECT_TRUE(state.presented(kOk, 3));
    EXPECT_EQ(state.presents, 1u);
    EXPECT_FALSE(state.frameReady);
    waitResults = {LatencyWait::signalled};
    EXPECT_TRUE(ready(4));
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(testPresents, 0);
}

TEST_F(FramePacing, ABusyPresentKeepsTheSlot) {
    waitResults = {LatencyWait::signalled};
    ASSERT_TRUE(ready(0));
    EXPECT_FALSE(state.presented(kDxgiErrorWasStillDrawing, 1));
    EXPECT_EQ(state.busyPresents, 1u);
    EXPECT_EQ(state.presents, 0u);
    EXPECT_TRUE(ready(2));
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(state.presented(kOk, 3));
    EXPECT_EQ(state.presents, 1u);
}

TEST_F(FramePacing, AnOccludedWindowIsRetestedEvery250Ms) {
    waitResults = {LatencyWait::signalled};
    ASSERT_TRUE(ready(0));
    EXPECT_FALSE(state.presented(kDxgiStatusOccluded, 1000));
    EXPECT_TRUE(state.occluded);
    EXPECT_FALSE(state.frameReady);

    EXPECT_FALSE(ready(1249));
    EXPECT_EQ(testPresents, 0);
    // Still occluded at the retest: false, and the next retest is 250 ms after this one.
    testResults = {kDxgiStatusOccluded};
    EXPECT_FALSE(ready(1250));
    EXPECT_EQ(testPresents, 1);
    EXPECT_FALSE(ready(1499));
    EXPECT_EQ(testPresents, 1);

    // Visible again: the occluded present gave its slot up, so a new one is waited for.
    testResults = {kOk};
    waitResults = {LatencyWait::signalled};
    EXPECT_TRUE(ready(1500));
    EXPECT_FALSE(state.occluded);
    EXPECT_EQ(testPresents, 2);
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(state.presents, 0u);
}

TEST_F(FramePacing, FailuresRaise) {
    waitResults = {LatencyWait::failed};
    EXPECT_EQ(test::errorOf([&] { ready(0); }), "DXGI wait handle failed");

    state.occluded = true;
    state.lastOcclusionTestMs = 0;
    testResults = {kDeviceRemoved};
    EXPECT_EQ(test::errorOf([&] { ready(300); }), "Occlusion test failed: 0x887a0005");
    EXPECT_TRUE(state.occluded);

    state.frameReady = true;
    EXPECT_EQ(test::errorOf([&] { state.presented(kInvalidCall, 400); }),
              "VSync Present1 failed: 0x887a0001");
    EXPECT_EQ(state.presents, 0u);
}

} // namespace
} // namespace velmora

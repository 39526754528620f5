/*
 * Reassigns one SessionHook from a lambda, std::function objects and nullptr, and records each
 * call in a vector whose values show which callable ran.
 */
#include "session/session_hook.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace velmora {
namespace {

using Hook = SessionHook<void(int)>;

// Whatever a hook is assigned, it calls that and survives copies; empty callables leave it empty.
TEST(SessionHook, CallsWhatItWasAssignedIncludingAFunctionOfItsOwnSignature) {
    std::vector<int> seen;
    const auto lambda = [&seen](int value) { seen.push_back(value); };
    const std::function<void(int)> function = [&seen](int value) { seen.push_back(10 * value); };
    const std::function<void(long)> wider = [&seen](long value) {
        seen.push_back(static_cast<int>(100 * value));
    };

    Hook hook;
    EXPECT_FALSE(hook);
    hook = lambda;
    hook(1);
    hook = function;
    ASSERT_TRUE(hook);
    hook(2);
    // Taken before the next assignment, so the copy must keep its own callable: copy(4) records
    // 40, where sharing the hook's new target would record 400.
    const Hook copy = hook;
    hook = wider;
    hook(3);
    copy(4);
    EXPECT_EQ(seen, (std::vector<int>{1, 20, 300, 40}));

    hook = std::function<void(int)>();
    EXPECT_FALSE(hook) << "an empty function";
    hook = lambda;
    hook = nullptr;
    EXPECT_FALSE(hook);
}

} // namespace
} // namespace velmora

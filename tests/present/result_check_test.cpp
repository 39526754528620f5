/*
 * Passes result codes through check and failure_message: a code with the top bit set must throw
 * the very text that failure_message builds, and other codes must pass silently.
 */
#include "present/result_check.hpp"
#include "tests/support/error_text.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ResultCheck, FailuresNameTheOperationAndTheResultInLowerCaseHex) {
    // `result` is unsigned because values such as 0x887A0001 do not fit a signed 32-bit
    // initialiser; the cast in the loop gives the negative number that check takes.
    struct Case {
        const char* label;
        std::uint32_t result;
        const char* message;
    };
    const Case cases[] = {
        {"VSync Present1", 0x887A0001, "VSync Present1 failed: 0x887a0001"},
        {"Swap chain latency interface", 0x80004002,
         "Swap chain latency interface failed: 0x80004002"},
        {"D3D11CreateDevice", 0x887A0004, "D3D11CreateDevice failed: 0x887a0004"},
        {"Image texture", 0x8007000E, "Image texture failed: 0x8007000e"},
        {"Occlusion test", 0xFFFFFFFF, "Occlusion test failed: 0xffffffff"},
    };
    for (const Case& c : cases) {
        const auto result = static_cast<std::int32_t>(c.result);
        EXPECT_EQ(test::errorOf([&] { check(result, c.label); }), c.message);
        EXPECT_EQ(failure_message(c.label, result), c.message);
    }
}

TEST(ResultCheck, SuccessAndStatusResultsPass) {
    // S_OK, S_FALSE and DXGI's occluded status are not failures.
    for (const std::int32_t result : {0, 1, 0x087A0001}) {
        // An empty text stands for no exception. 0x087A0001 differs from the failure 0x887A0001 in
        // the top bit alone.
        EXPECT_EQ(test::errorOf([&] { check(result, "Back buffer"); }), "") << result;
    }
    // Without leading zeros when printed for a non-failure.
    EXPECT_EQ(failure_message("Back buffer", 0x087A0001), "Back buffer failed: 0x87a0001");
}

} // namespace
} // namespace velmora

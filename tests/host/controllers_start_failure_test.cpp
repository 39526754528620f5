// Built once per broken library setup, each in a folder of its own: EXPECTED_MESSAGE is the
// message the Controllers' construction must raise there.
#include "host/controllers.hpp"
#include "tests/support/error_text.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace velmora {
namespace {

TEST(ControllersStart, FailsWithItsMessageAndLeavesNothingLoaded) {
    EXPECT_EQ(test::errorOf([] { Controllers controllers; }), EXPECTED_MESSAGE);
    EXPECT_EQ(GetModuleHandleW(L"SDL3.dll"), nullptr);
}

} // namespace
} // namespace velmora

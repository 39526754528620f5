#include "aot/m68k/registers.hpp"
#include "tests/aotgen/m68k_forms.hpp"
#include "tests/support/fake_bus.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace velmora::aot_sound {
namespace {

// Each form runs once on a small register file against RAM that every operand reaches: the
// registers and constants are all 1 or 0x10, so addresses stay near the bottom of memory.
TEST(M68kForms, EveryFormRuns) {
    ASSERT_GT(kM68kFormCount, 500u);
    std::size_t divisionsByZero = 0;
    for (std::size_t i = 0; i < kM68kFormCount; ++i) {
        test::FakeBus bus(0, 0x20000);
        bus.logging = false;
        Context c{};
        for (unsigned r = 0; r < 8; ++r) {
            m68k::setA(c, r, 0x8000);
        }
        try {
            kM68kForms[i](c, bus);
        } catch (const std::runtime_error& error) {
            ASSERT_EQ(std::string(error.what()), "Native sound arithmetic division by zero")
                << "form " << i;
            ++divisionsByZero;
        }
    }
    EXPECT_GT(divisionsByZero, 0u) << "DIVU and DIVS by a zero register";
}

} // namespace
} // namespace velmora::aot_sound

/*
 * Tests the 68000's view of memory against the view the session gives the SH-2 side. A value
 * written through one side is read back through the other, which ties sound RAM and the SCSP
 * window to the same storage at two addresses. The remaining tests cover the accesses the bus
 * refuses and the guard that compares translated code with the bytes in sound RAM.
 */
#include "tests/session/sound_session.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::errorOf;
using test::kScspWindow;
using test::kSoundRam;

class SoundBus : public test::SoundSession {
protected:
    // Qualified because the fixture has the same name as the bus class it returns.
    NativeSession::SoundBus& bus() { return Access::soundBus(*session); }
};

TEST_F(SoundBus, SoundRamAndTheScspWindowAsTheSessionSeesThem) {
    bus().write(0x000010, 4, 0x11223344);
    EXPECT_EQ(session->read(kSoundRam + 0x10, 4), 0x11223344u);
    EXPECT_EQ(bus().read(0xFF000010, 4), 0x11223344u) << "the top byte is not decoded";
    session->write(kSoundRam + 0xFFFFE, 2, 0xA55A);
    EXPECT_EQ(bus().read(0x0FFFFE, 2), 0xA55Au);

    bus().write(0x100424, 2, 0x5555);
    EXPECT_EQ(scspRead(0x424), 0x5555);
    EXPECT_EQ(session->read(kScspWindow + 0x424, 2), 0x5555u);
    EXPECT_EQ(bus().read(0x100408, 2), scspRead(0x408)) << "the monitor word";
    EXPECT_EQ(bus().read(0x100FFE, 2), 0u) << "an access ending at 0x101000 is inside";

    std::vector<std::uint32_t> stores;
    session->storeHook = [&](bool, std::uint32_t, std::uint32_t address, std::uint32_t,
                             std::uint64_t) { stores.push_back(address); };
    bus().write(0x20, 2, 0xBEEF);
    bus().write(0x10041E, 2, 0x40);
    // The hook reports session addresses, not the 68000's own: 0x20 becomes 0x05A00020 and
    // 0x10041E becomes 0x05B0041E. The writes above came before the hook was set and are not
    // listed.
    EXPECT_EQ(stores, (std::vector<std::uint32_t>{0x05A00020, 0x05B0041E}));
}

TEST_F(SoundBus, EverythingElseIsRefusedWithTheAddressAsPassed) {
    const std::string read = "Native sound data read pending at 0x";
    const std::string write = "Native sound data write pending at 0x";
    const struct {
        const char* what;
        std::function<void()> access;
        std::string message;
    } cases[] = {
        {"past the window", [&] { bus().read(0x101000, 2); }, read + "101000"},
        {"across the window's end", [&] { bus().read(0x100FFF, 2); }, read + "100fff"},
        {"high byte kept in the message", [&] { bus().read(0xFF101000, 1); }, read + "ff101000"},
        {"write far away", [&] { bus().write(0x200000, 1, 0); }, write + "200000"},
        {"last 68000 address", [&] { bus().write(0xFFFFFF, 1, 0); }, write + "ffffff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(c.access), c.message) << c.what;
    }
}

TEST_F(SoundBus, SourceGuardChecksSoundRamAndReportsThe68000Pc) {
    session->write(kSoundRam + 0x1000, 4, 0x4E714E75);
    std::vector<std::uint32_t> seen;
    session->soundProgramCounterHook = [&](std::uint32_t pc) { seen.push_back(pc); };
    session->soundContext.pc = 0x1000;
    bus().verifySource(0x1000, 0x4E, 1);
    bus().verifySource(0x1000, 0x4E71, 2);
    // Bytes are compared in big-endian order from the address, so a width of 3 takes the first
    // three bytes of 4E 71 4E 75.
    bus().verifySource(0x1000, 0x4E714E, 3);
    bus().verifySource(0x1000, 0x4E714E75, 4);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>(4, 0x1000)));
    // 0xFFFFE + 2 is exactly the end of the 1 MiB sound RAM, so the last word still passes; one
    // byte higher is refused below.
    bus().verifySource(0xFFFFE, 0, 2);

    const std::string outside = "Sound source guard outside driver RAM";
    EXPECT_EQ(errorOf([&] { bus().verifySource(0x1000, 0x4E714E75, 5); }), outside);
    EXPECT_EQ(errorOf([&] { bus().verifySource(0x1000, 0, 0); }), outside);
    EXPECT_EQ(errorOf([&] { bus().verifySource(0xFFFFF, 0, 2); }), outside);
    // In 32 bits the end of this range would wrap to 1 and look as if it were inside.
    EXPECT_EQ(errorOf([&] { bus().verifySource(0xFFFFFFFF, 0, 2); }), outside);
    EXPECT_EQ(errorOf([&] { bus().verifySource(0x1002, 0x4E71, 2); }),
              "Sound driver source changed; retranslation required at 0x1002");
}

} // namespace
} // namespace velmora

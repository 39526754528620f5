/*
 * Drives Controllers against a scriptable SDL3.dll instead of real gamepads. The fixture looks up
 * the library's control functions by name; a test uses them to plug in pads and set buttons,
 * polls, then checks the printed lines, the published snapshot or the library's call log. Key
 * events and the snapshot belong to the fixture and are passed to each poll by reference. SetUp
 * resets the script first, so one test's pads and log do not reach the next.
 */
#include "host/controllers.hpp"
#include "host/executable_path.hpp"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace velmora {
namespace {

// The stand-in library beside this test, held loaded by the test so that its scripting
// survives the Controllers' own load and unload.
class ControllersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The full path selects the copy beside the executable, whatever the working directory or
        // search path holds.
        library = LoadLibraryW((executablePath().parent_path() / L"SDL3.dll").c_str());
        ASSERT_NE(library, nullptr);
        resolve(reset, "standInReset");
        resolve(connect, "standInConnect");
        resolve(disconnect, "standInDisconnect");
        resolve(refuseOpen, "standInRefuseOpen");
        resolve(axis, "standInAxis");
        resolve(button, "standInButton");
        resolve(calls, "standInCalls");
        resolve(arraysOut, "standInArraysOut");
        reset();
    }
    // Gives back the fixture's own reference, taken in SetUp.
    void TearDown() override { FreeLibrary(library); }

    template <typename T> void resolve(T& function, const char* name) {
        // The step through void* avoids a direct cast between unrelated function pointer types,
        // which compilers may warn about.
        function = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(library, name)));
        ASSERT_NE(function, nullptr) << name;
    }

    // One poll with background input (always focused); returns what it printed.
    std::string poll(Controllers& controllers, bool backgroundInput = true,
                     void* window = nullptr) {
        ::testing::internal::CaptureStdout();
        controllers.poll(window, backgroundInput, keyEvents, snapshot);
        return ::testing::internal::GetCapturedStdout();
    }

    ArcadeContacts published() {
        // The contacts are copied out under the snapshot's mutex, and the lock is released on
        // return.
        const std::lock_guard lock(snapshot.mutex);
        EXPECT_TRUE(snapshot.valid);
        return snapshot.contacts;
    }

    HMODULE library = nullptr;
    void (*reset)() = nullptr;
    void (*connect)(std::uint32_t, const char*) = nullptr;
    void (*disconnect)(std::uint32_t) = nullptr;
    void (*refuseOpen)(std::uint32_t, bool) = nullptr;
    void (*axis)(std::uint32_t, int, std::int16_t) = nullptr;
    void (*button)(std::uint32_t, int, bool) = nullptr;
    const char* (*calls)() = nullptr;
    int (*arraysOut)() = nullptr;

    KeyEvents keyEvents{};
    ContactSnapshot snapshot;
};

TEST_F(ControllersTest, StartsWithTheFourHintsAndEndsByClosingEverything) {
    {
        Controllers controllers;
        EXPECT_EQ(std::string(calls()), "hint SDL_JOYSTICK_HIDAPI_PS5=1\n"
                                        "hint SDL_JOYSTICK_HIDAPI=1\n"
                                        "hint SDL_JOYSTICK_RAWINPUT=1\n"
                                        "hint SDL_JOYSTICK_DIRECTINPUT=1\n"
                                        "init 8704\n");
        // Clears the start-up calls from the log, so the later comparison holds only opens, closes
        // and the quit.
        reset();
        connect(8, "Eight");
        connect(2, "Two");
        poll(controllers);
    }
    // The inner block has ended, so the destructor's calls are in the log. The pads were opened as
    // they were connected, 8 then 2, but are closed 2 then 8, before the quit.
    EXPECT_EQ(std::string(calls()), "open 8\nopen 2\nclose 2\nclose 8\nquit\n");
    EXPECT_EQ(arraysOut(), 0);
}

TEST_F(ControllersTest, OneLinePerOpening) {
    Controllers controllers;
    connect(7, "Arcade Stick");
    connect(3, nullptr);
    EXPECT_EQ(poll(controllers), "Controller: Arcade Stick\nController: (unnamed gamepad)\n");
    EXPECT_EQ(poll(controllers), "");
    // An unplugged pad is closed silently. Only a successful opening prints, so the same id prints
    // again after it returns.
    disconnect(7);
    EXPECT_EQ(poll(controllers), "");
    connect(7, "Arcade Stick");
    EXPECT_EQ(poll(controllers), "Controller: Arcade Stick\n");
    // This test did not reset after construction, so the text before the first opening, the hints
    // and the init, is cut off.
    EXPECT_EQ(std::string(calls()).substr(std::string(calls()).find("open 7")),
              "open 7\nopen 3\nclose 7\nopen 7\n");
    EXPECT_EQ(arraysOut(), 0);
}

// Players follow the ids, not the order of connection. Pad 4 gives South 0x01 + up 0x20 = 0x21,
// and pad 6 gives East 0x02 with back and start as 0x02 + 0x20 = 0x22 in the system byte. Pad 9 is
// third and contributes nothing.
TEST_F(ControllersTest, TheTwoLowestIdsArePlayersOneAndTwo) {
    Controllers controllers;
    connect(9, "Nine");
    connect(4, "Four");
    connect(6, "Six");
    button(4, 0, true); // south: button 1
    axis(4, 0, 14745);  // on the threshold: nothing
    axis(4, 1, -14746); // up
    button(6, 1, true); // east: button 2
    button(6, 4, true); // back: coin 2
    button(6, 6, true); // start: start 2
    button(9, 2, true); // west: button 3
    axis(9, 0, 20000);  // right
    // The snapshot's tick must fall between this reading and one taken after the poll.
    const std::uint64_t before = GetTickCount64();
    poll(controllers);
    EXPECT_EQ(published(), ArcadeContacts({0x21, 0x02, 0x22, 0, 0, 0, 0}));
    EXPECT_GE(snapshot.tickMs, before);
    EXPECT_LE(snapshot.tickMs, GetTickCount64());
    // Unplugging player 1 makes the third pad player 2, and the second one's back and start
    // coin 1 and start 1.
    disconnect(4);
    poll(controllers);
    // Pad 9 now counts: West 0x04 + right 0x40 = 0x44.
    EXPECT_EQ(published(), ArcadeContacts({0x02, 0x44, 0x11, 0, 0, 0, 0}));
}

TEST_F(ControllersTest, AGamepadThatCannotBeOpenedIsTriedAgain) {
    Controllers controllers;
    connect(5, "Five");
    refuseOpen(5, true);
    button(5, 3, true);
    EXPECT_EQ(poll(controllers), "");
    // The refused pad is connected with North pressed, but it counts for nothing until it opens.
    // The next poll retries without a new connection.
    EXPECT_EQ(published(), ArcadeContacts{});
    refuseOpen(5, false);
    EXPECT_EQ(poll(controllers), "Controller: Five\n");
    EXPECT_EQ(published(), ArcadeContacts({0x08, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ControllersTest, KeyTapsFromTheWindowProcedure) {
    Controllers controllers;
    keyEvents['Z'] = 1;
    keyEvents['6'] = 1;
    poll(controllers);
    EXPECT_EQ(published(), ArcadeContacts({0x01, 0, 0x02, 0, 0, 0, 0}));
    EXPECT_EQ(keyEvents, KeyEvents{});
}

TEST_F(ControllersTest, InTheBackgroundNothingIsPublishedButGamepadsStillCome) {
    Controllers controllers;
    connect(1, "One");
    button(1, 0, true);
    keyEvents['X'] = 1;
    // Not the foreground window (there is none without a display) and no background input.
    int notForeground = 0;
    EXPECT_EQ(poll(controllers, false, &notForeground), "Controller: One\n");
    EXPECT_EQ(published(), ArcadeContacts{});
    EXPECT_EQ(keyEvents, KeyEvents{});
    // The dropped tap does not come back in the foreground.
    poll(controllers);
    // Only the pad's South (0x01) appears; a surviving X tap would have made it 0x03.
    EXPECT_EQ(published(), ArcadeContacts({0x01, 0, 0, 0, 0, 0, 0}));
}

} // namespace
} // namespace velmora

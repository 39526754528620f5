#pragma once

#include "host/contact_snapshot.hpp"
#include "host/controller_contacts.hpp"

#include <cstdint>
#include <map>
#include <memory>

namespace velmora {

// Keyboard and gamepads (Windows build only): the gamepad library "SDL3.dll" loaded from the
// folder of this executable, polled by the UI thread, published in a ContactSnapshot.
class Controllers {
public:
    // Throws std::runtime_error when the library is missing, lacks an export or fails to start.
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // window: the game window (an HWND), focused when it is the foreground window or
    // backgroundInput is set. Opens and closes gamepads, takes the key events and publishes.
    void poll(void* window, bool backgroundInput, KeyEvents& keyEvents, ContactSnapshot& snapshot);

private:
    struct LibraryRelease {
        void operator()(void* library) const;
    };
    using Gamepad = void*;

    // The library's export of that name as a function of type T.
    template <typename T> T symbol(const char* name) const;

    std::unique_ptr<void, LibraryRelease> library;
    bool (*sdlInit)(std::uint32_t) = nullptr;
    void (*sdlQuit)() = nullptr;
    void (*sdlPumpEvents)() = nullptr;
    std::uint32_t* (*sdlGetGamepads)(int*) = nullptr;
    void (*sdlFree)(void*) = nullptr;
    bool (*sdlIsGamepad)(std::uint32_t) = nullptr;
    Gamepad (*sdlOpenGamepad)(std::uint32_t) = nullptr;
    void (*sdlCloseGamepad)(Gamepad) = nullptr;
    bool (*sdlGetGamepadButton)(Gamepad, int) = nullptr;
    std::int16_t (*sdlGetGamepadAxis)(Gamepad, int) = nullptr;
    const char* (*sdlGetGamepadName)(Gamepad) = nullptr;

    std::map<std::uint32_t, Gamepad> openGamepads; // ascending id order is player order
    ControllerContacts contacts;
};

} // namespace velmora

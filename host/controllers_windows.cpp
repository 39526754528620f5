/*
 * Loads the gamepad library at run time, resolves its functions into member pointers and turns
 * gamepads and keyboard into one published set of contact bytes. Construction loads, resolves and
 * then starts the library, and a failure in any of the three throws. After that poll runs the
 * whole path: it refreshes the devices, matches the open handles to the listed ids, reads up to
 * two pads, passes them on with the keys and stores the result under the snapshot's mutex. Open
 * handles are carried from one poll to the next, and the destructor closes those left before it
 * shuts the library down.
 */
#ifdef _WIN32

#include "host/controllers.hpp"
#include "host/executable_path.hpp"

#include <array>
#include <iostream>
#include <stdexcept>
#include <string>
#include <windows.h>

namespace velmora {
namespace {

constexpr const char* kLibraryMissing = "SDL3.dll is missing beside the native executable";
constexpr const char* kMissingExport = "Missing SDL3 export: ";
constexpr const char* kInitFailed = "SDL3 controller initialization failed";
constexpr const wchar_t* kLibraryName = L"SDL3.dll";
constexpr const char* kUnnamed = "(unnamed gamepad)";

constexpr std::uint32_t kInitJoystickAndGamepad = 0x2200;
constexpr int kAxisLeftX = 0;
constexpr int kAxisLeftY = 1;

constexpr std::array<const char*, 4> kHints = {"SDL_JOYSTICK_HIDAPI_PS5", "SDL_JOYSTICK_HIDAPI",
                                               "SDL_JOYSTICK_RAWINPUT", "SDL_JOYSTICK_DIRECTINPUT"};

HMODULE loadLibrary() {
    const std::filesystem::path executable = executablePath();
    // Without a folder the path below would be the bare file name, which Windows would look up
    // through its DLL search order.
    if (executable.empty()) {
        throw std::runtime_error(kLibraryMissing);
    }
    const HMODULE library = LoadLibraryW((executable.parent_path() / kLibraryName).c_str());
    if (library == nullptr) {
        throw std::runtime_error(kLibraryMissing);
    }
    return library;
}

} // namespace

void Controllers::LibraryRelease::operator()(void* library) const {
    FreeLibrary(static_cast<HMODULE>(library));
}

template <typename T> T Controllers::symbol(const char* name) const {
    // T is not checked against the export, so the pointer types declared in the class must match
    // the library's real signatures.
    const FARPROC address = GetProcAddress(static_cast<HMODULE>(library.get()), name);
    if (address == nullptr) {
        throw std::runtime_error(kMissingExport + std::string(name));
    }
    return reinterpret_cast<T>(reinterpret_cast<void*>(address));
}

// If a step below throws, the destructor does not run, but the finished library member still
// unloads the DLL.
Controllers::Controllers() : library(loadLibrary()) {
    sdlInit = symbol<decltype(sdlInit)>("SDL_Init");
    sdlQuit = symbol<decltype(sdlQuit)>("SDL_Quit");
    sdlPumpEvents = symbol<decltype(sdlPumpEvents)>("SDL_PumpEvents");
    sdlGetGamepads = symbol<decltype(sdlGetGamepads)>("SDL_GetGamepads");
    sdlFree = symbol<decltype(sdlFree)>("SDL_free");
    sdlIsGamepad = symbol<decltype(sdlIsGamepad)>("SDL_IsGamepad");
    sdlOpenGamepad = symbol<decltype(sdlOpenGamepad)>("SDL_OpenGamepad");
    sdlCloseGamepad = symbol<decltype(sdlCloseGamepad)>("SDL_CloseGamepad");
    sdlGetGamepadButton = symbol<decltype(sdlGetGamepadButton)>("SDL_GetGamepadButton");
    sdlGetGamepadAxis = symbol<decltype(sdlGetGamepadAxis)>("SDL_GetGamepadAxis");
    sdlGetGamepadName = symbol<decltype(sdlGetGamepadName)>("SDL_GetGamepadName");
    const auto setHint = symbol<bool (*)(const char*, const char*)>("SDL_SetHint");
    // The hints go in before sdlInit because the joystick drivers read them while they start.
    for (const char* hint : kHints) {
        setHint(hint, "1");
    }
    if (!sdlInit(kInitJoystickAndGamepad)) {
        throw std::runtime_error(kInitFailed);
    }
}

Controllers::~Controllers() {
    for (const auto& [id, gamepad] : openGamepads) {
        sdlCloseGamepad(gamepad);
    }
    // The library member is released only after this body, so the function pointers are still
    // usable here.
    sdlQuit();
}

void Controllers::poll(void* window, bool backgroundInput, KeyEvents& keyEvents,
                       ContactSnapshot& snapshot) {
    const bool focused = backgroundInput || GetForegroundWindow() == static_cast<HWND>(window);
    sdlPumpEvents();
    int count = 0;
    std::uint32_t* ids = sdlGetGamepads(&count);
    std::map<std::uint32_t, Gamepad> current;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t id = ids[i];
        const auto open = openGamepads.find(id);
        // An id that is already open keeps its handle; only a new one is opened and has its name
        // printed.
        const Gamepad gamepad = open != openGamepads.end() ? open->second : sdlOpenGamepad(id);
        if (gamepad == nullptr) {
            continue; // tried again at the next poll
        }
        current.emplace(id, gamepad);
        if (open == openGamepads.end()) {
            const char* name = sdlGetGamepadName(gamepad);
            std::cout << "Controller: " << (name != nullptr ? name : kUnnamed) << std::endl;
        }
    }
    sdlFree(ids);
    // Must run before the map is replaced, because the old map holds the handles of gamepads that
    // have gone.
    for (const auto& [id, gamepad] : openGamepads) {
        if (!current.contains(id)) {
            sdlCloseGamepad(gamepad);
        }
    }
    openGamepads = std::move(current);

    // Players 1 and 2: the two lowest ids; nothing is read in the background.
    std::array<PadState, 2> pads{};
    // With ids 3, 5 and 9 open, pad 0 is id 3, pad 1 is id 5 and id 9 is not read. If 3 goes away,
    // 5 moves up to pad 0.
    std::size_t players = 0;
    for (auto open = openGamepads.begin();
         focused && open != openGamepads.end() && players < pads.size(); ++open, ++players) {
        PadState& pad = pads[players];
        pad.x = sdlGetGamepadAxis(open->second, kAxisLeftX);
        pad.y = sdlGetGamepadAxis(open->second, kAxisLeftY);
        // The enumerator values are passed on as the library's button numbers, so the two must
        // agree.
        for (const PadButton button : kPadButtons) {
            if (sdlGetGamepadButton(open->second, static_cast<int>(button))) {
                pad.press(button);
            }
        }
    }
    // Called in the background too, then with an empty span of pads. The top bit of a key state
    // means down now, which makes the signed value negative.
    const ArcadeContacts bytes = contacts.poll(
        std::span(pads.data(), players), keyEvents,
        [](std::uint8_t key) { return GetAsyncKeyState(key) < 0; }, GetTickCount64(), focused);
    const std::uint64_t tickMs = GetTickCount64();
    // Taken only for the three stores, so a reader holding the mutex gets contacts and tick from
    // the same poll and never waits for the device reads.
    const std::lock_guard lock(snapshot.mutex);
    snapshot.contacts = bytes;
    snapshot.tickMs = tickMs;
    snapshot.valid = true;
}

} // namespace velmora

#endif

// A stand-in for the gamepad library, built as "SDL3.dll" for the tests only: the twelve exports
// the player resolves, with the library's C signatures, over gamepads that a test scripts
// through the extra "standIn" exports. Built variants: STAND_IN_WITHOUT_IS_GAMEPAD leaves out one
// export, STAND_IN_INIT_FAILS makes the start fail.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#define EXPORT extern "C" __declspec(dllexport)

namespace {

struct Pad {
    std::uint32_t id;
    bool named;
    std::string name;
    bool refuseOpen = false;
    std::int16_t axes[2] = {};
    bool buttons[32] = {};
};

// A handle names its pad by id, so that a handle outliving its pad reads nothing.
struct Handle {
    std::uint32_t id;
};

std::vector<Pad> pads; // in connection order, which is the order the library lists them in
std::string calls;     // one line per hint, start, open, close and shutdown
int arraysOut = 0;     // id arrays handed out and not yet released

Pad* find(std::uint32_t id) {
    for (Pad& pad : pads) {
        if (pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

Pad* padOf(void* handle) {
    return find(static_cast<Handle*>(handle)->id);
}

void log(const std::string& line) {
    calls += line + "\n";
}

} // namespace

EXPORT bool SDL_SetHint(const char* name, const char* value) {
    log(std::string("hint ") + name + "=" + value);
    return true;
}

EXPORT bool SDL_Init(std::uint32_t flags) {
    log("init " + std::to_string(flags));
#ifdef STAND_IN_INIT_FAILS
    return false;
#else
    return true;
#endif
}

EXPORT void SDL_Quit() {
    log("quit");
}

EXPORT void SDL_PumpEvents() {}

EXPORT std::uint32_t* SDL_GetGamepads(int* count) {
    *count = static_cast<int>(pads.size());
    if (pads.empty()) {
        return nullptr;
    }
    auto* ids = static_cast<std::uint32_t*>(std::malloc(pads.size() * sizeof(std::uint32_t)));
    for (std::size_t i = 0; i < pads.size(); ++i) {
        ids[i] = pads[i].id;
    }
    ++arraysOut;
    return ids;
}

EXPORT void SDL_free(void* memory) {
    if (memory != nullptr) {
        --arraysOut;
        std::free(memory);
    }
}

#ifndef STAND_IN_WITHOUT_IS_GAMEPAD
EXPORT bool SDL_IsGamepad(std::uint32_t) {
    log("is-gamepad");
    return true;
}
#endif

EXPORT void* SDL_OpenGamepad(std::uint32_t id) {
    const Pad* pad = find(id);
    if (pad == nullptr || pad->refuseOpen) {
        return nullptr;
    }
    log("open " + std::to_string(id));
    return new Handle{id};
}

EXPORT void SDL_CloseGamepad(void* handle) {
    log("close " + std::to_string(static_cast<Handle*>(handle)->id));
    delete static_cast<Handle*>(handle);
}

EXPORT bool SDL_GetGamepadButton(void* handle, int button) {
    const Pad* pad = padOf(handle);
    return pad != nullptr && button >= 0 && button < 32 && pad->buttons[button];
}

EXPORT std::int16_t SDL_GetGamepadAxis(void* handle, int axis) {
    const Pad* pad = padOf(handle);
    return pad != nullptr && (axis == 0 || axis == 1) ? pad->axes[axis] : 0;
}

EXPORT const char* SDL_GetGamepadName(void* handle) {
    const Pad* pad = padOf(handle);
    return pad != nullptr && pad->named ? pad->name.c_str() : nullptr;
}

// Scripting. A null name is a gamepad the library reports no name for.
EXPORT void standInReset() {
    pads.clear();
    calls.clear();
    arraysOut = 0;
}

EXPORT void standInConnect(std::uint32_t id, const char* name) {
    pads.push_back({id, name != nullptr, name != nullptr ? name : ""});
}

EXPORT void standInDisconnect(std::uint32_t id) {
    for (auto pad = pads.begin(); pad != pads.end(); ++pad) {
        if (pad->id == id) {
            pads.erase(pad);
            return;
        }
    }
}

EXPORT void standInRefuseOpen(std::uint32_t id, bool refuse) {
    find(id)->refuseOpen = refuse;
}

EXPORT void standInAxis(std::uint32_t id, int axis, std::int16_t value) {
    find(id)->axes[axis] = value;
}

EXPORT void standInButton(std::uint32_t id, int button, bool pressed) {
    find(id)->buttons[button] = pressed;
}

EXPORT const char* standInCalls() {
    return calls.c_str();
}

EXPORT int standInArraysOut() {
    return arraysOut;
}

#pragma once

#include "host/controller_contacts.hpp"

#include <cstdint>

// The window procedure's key handling, on the message numbers and parameters Windows passes it.
namespace velmora {

inline constexpr std::uint32_t kKillFocusMessage = 0x0008; // WM_KILLFOCUS
inline constexpr std::uint32_t kKeyDownMessage = 0x0100;   // WM_KEYDOWN
inline constexpr std::uintptr_t kEscapeKey = 0x1B;         // VK_ESCAPE

enum class KeyOutcome { passOn, closeWindow };

// A first key-down of a virtual key below 256 becomes its key event; an auto-repeat (bit 30 of
// lParam) does not, so that holding a key never renews its tap. Losing the focus drops every
// key event. Escape closes the window on any key-down, repeated or not; everything else goes on
// to the rest of the window procedure.
KeyOutcome handleKeyMessage(KeyEvents& keyEvents, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam);

} // namespace velmora

/*
 * Turns one window message into changes of the key event array and a verdict on closing the
 * window.
 */
#include "app/key_messages.hpp"

namespace velmora {

KeyOutcome handleKeyMessage(KeyEvents& keyEvents, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    constexpr std::intptr_t kRepeatBit = std::intptr_t{1} << 30;
    if (message == kKillFocusMessage) {
        keyEvents.fill(0);
    }
    if (message != kKeyDownMessage) {
        return KeyOutcome::passOn;
    }
    // An out-of-range wParam leaves the array unchanged.
    if (wParam < keyEvents.size() && (lParam & kRepeatBit) == 0) {
        keyEvents[wParam] = 1;
    }
    return wParam == kEscapeKey ? KeyOutcome::closeWindow : KeyOutcome::passOn;
}

} // namespace velmora

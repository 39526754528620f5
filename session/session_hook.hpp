#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace velmora {

template <class Signature> class SessionHook;

// An optional observer of the session, assigned like a std::function (from a callable or
// nullptr). Calling it costs one plain indirect call into the stored callable, with the
// arguments in registers, and testing it costs one load: the source guard runs both once per
// translated unit.
template <class... Args> class SessionHook<void(Args...)> {
public:
    SessionHook() = default;
    SessionHook(const SessionHook& other) { *this = other; }
    SessionHook& operator=(const SessionHook& other) {
        if (this != &other) {
            function_ = other.function_;
            bind_ = other.bind_;
            rebind();
        }
        return *this;
    }

    SessionHook& operator=(std::nullptr_t) {
        function_ = nullptr;
        bind_ = nullptr;
        rebind();
        return *this;
    }

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, SessionHook> &&
             !std::is_null_pointer_v<std::remove_cvref_t<F>> &&
             std::is_invocable_r_v<void, std::decay_t<F>&, Args...>) SessionHook&
    operator=(F&& callable) {
        using Stored = std::decay_t<F>;
        function_ = std::forward<F>(callable);
        if constexpr (std::is_same_v<Stored, Function>) {
            // Assigning a function takes its target, of a type not known here: it is called
            // through the function, and an empty one leaves the hook empty.
            bind_ = [](Function& function) -> Target {
                return function ? Target{&function, &invoke<Function>} : Target{};
            };
        } else {
            bind_ = [](Function& function) -> Target {
                if (Stored* stored = function.template target<Stored>()) {
                    return {stored, &invoke<Stored>};
                }
                return {};
            };
        }
        rebind();
        return *this;
    }

    explicit operator bool() const { return call_ != nullptr; }
    void operator()(Args... args) const { call_(object_, args...); }

private:
    using Function = std::function<void(Args...)>;
    struct Target {
        void* object = nullptr;
        void (*call)(void*, Args...) = nullptr;
    };

    template <class Stored> static void invoke(void* object, Args... args) {
        (*static_cast<Stored*>(object))(args...);
    }

    // The stored callable moves with function_, so every copy finds its own again.
    void rebind() {
        const Target target = bind_ != nullptr ? bind_(function_) : Target{};
        object_ = target.object;
        call_ = target.call;
    }

    void (*call_)(void*, Args...) = nullptr;
    void* object_ = nullptr;
    Function function_;
    Target (*bind_)(Function&) = nullptr;
};

} // namespace velmora

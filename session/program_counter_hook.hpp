#pragma once

#include "session/session_hook.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace velmora {

// An observer of translated units that needs only the units at a few addresses, made by
// watching() and assigned to the program-counter hook like any callable.
template <class F> struct WatchedUnits {
    static constexpr std::size_t kCapacity = 3;
    std::array<std::uint32_t, kCapacity> pcs{};
    std::size_t count = 0;
    F observer;
};

template <std::size_t N, class F>
WatchedUnits<std::decay_t<F>> watching(const std::uint32_t (&pcs)[N], F&& observer) {
    static_assert(N >= 1 && N <= WatchedUnits<std::decay_t<F>>::kCapacity,
                  "a watch holds one to three addresses");
    WatchedUnits<std::decay_t<F>> watched{{}, N, std::forward<F>(observer)};
    for (std::size_t i = 0; i < N; ++i) {
        watched.pcs[i] = pcs[i];
    }
    return watched;
}

// The hook of every translated SH-2 unit. A plain callable sees every unit; one assigned through
// watching() is called only for the units at its addresses. The guard asks wants() first, inline,
// so that a unit nobody watches costs a few comparisons and no call.
class ProgramCounterHook : public SessionHook<void(bool slave, std::uint32_t pc)> {
    using Hook = SessionHook<void(bool slave, std::uint32_t pc)>;
    static constexpr std::size_t kCapacity = 3;

public:
    ProgramCounterHook() = default;

    ProgramCounterHook& operator=(std::nullptr_t) {
        Hook::operator=(nullptr);
        watch(Mode::none, {}, 0);
        return *this;
    }

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ProgramCounterHook> &&
             !std::is_null_pointer_v<std::remove_cvref_t<F>> &&
             std::is_invocable_r_v<void, std::decay_t<F>&, bool, std::uint32_t>) ProgramCounterHook&
    operator=(F&& observer) {
        Hook::operator=(std::forward<F>(observer));
        watch(Mode::everyUnit, {}, 0);
        return *this;
    }

    template <class F> ProgramCounterHook& operator=(WatchedUnits<F> watched) {
        static_assert(WatchedUnits<F>::kCapacity == kCapacity);
        Hook::operator=(std::move(watched.observer));
        watch(Mode::watched, watched.pcs, watched.count);
        return *this;
    }

    // Whether the observer is to see the unit at pc: never without an observer, which then
    // costs the guard one test; a watching observer (the player's) costs two more and one
    // comparison a watched address.
    bool wants(std::uint32_t pc) const {
        if (mode_ == Mode::none) {
            return false;
        }
        if (mode_ == Mode::everyUnit) {
            return true;
        }
        const std::uint64_t key = pc;
        return key == watched_[0] || key == watched_[1] || key == watched_[2];
    }

private:
    enum class Mode : std::uint8_t { none, everyUnit, watched };
    // Never equal to a 32-bit address: the free places of a watch.
    static constexpr std::uint64_t kNoUnit = ~std::uint64_t{0};

    void watch(Mode mode, const std::array<std::uint32_t, kCapacity>& pcs, std::size_t count) {
        mode_ = mode;
        for (std::size_t i = 0; i < kCapacity; ++i) {
            watched_[i] = i < count ? pcs[i] : kNoUnit;
        }
    }

    Mode mode_ = Mode::none;
    std::array<std::uint64_t, kCapacity> watched_{kNoUnit, kNoUnit, kNoUnit};
};

} // namespace velmora

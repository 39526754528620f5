#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Times named phases of one host thread's loop and keeps the phases that stall for 8 ms or
// more. One instance per thread, no locking; disabled, a scope never reads the clock.
class HostPhases {
public:
    enum class Phase : std::uint32_t {
        Messages,
        AudioOutput,
        InputFile,
        Controllers,
        FrameResult,
        Gpu,
        Core,
    };
    static constexpr std::size_t kPhaseCount = 7;
    static constexpr std::size_t kMaxEvents = 512;
    static constexpr double kStallMs = 8.0;

    struct Event {
        std::uint32_t phase;
        std::int64_t hostNs;
        double milliseconds;
    };

    // Nanoseconds since the clock's epoch.
    using Clock = std::int64_t (*)();
    static std::int64_t steadyNanoseconds();

    // The block of one phase: timed from construction to destruction, also when left by an
    // exception.
    class Scope {
    public:
        Scope(HostPhases& owner, Phase phase);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        HostPhases* owner_;
        std::uint32_t phase_;
        std::int64_t start_ = 0;
    };

    // enabled: "VELMORA_PERF_TRACE" was present in the environment.
    explicit HostPhases(bool enabled, Clock clock = steadyNanoseconds);

    // Writes the stalls and the per-phase maxima as CSV when enabled; a file that cannot be
    // created is skipped.
    void save(const std::string& path) const;

    bool enabled() const { return enabled_; }
    const std::vector<Event>& events() const { return events_; }
    const std::array<double, kPhaseCount>& maximum() const { return maximum_; }

private:
    void record(std::uint32_t phase, std::int64_t start);

    bool enabled_;
    std::vector<Event> events_;
    std::array<double, kPhaseCount> maximum_{};
    Clock clock_;
};

} // namespace velmora

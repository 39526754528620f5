/*
 * Measures how long blocks of a loop take and writes the slow ones and the longest times as CSV. A
 * Scope reads the clock when it is built and hands its start to record when it is destroyed;
 * record updates the maxima and the stall list that save later prints.
 */
#include "host/host_phases.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace velmora {
namespace {

// Indexed by the Phase value, so the order must follow that enum.
constexpr std::array<const char*, HostPhases::kPhaseCount> kPhaseNames = {
    "messages", "audio_output", "input_file", "controllers", "frame_result", "gpu", "core"};

} // namespace

std::int64_t HostPhases::steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

HostPhases::HostPhases(bool enabled, Clock clock) : enabled_(enabled), clock_(clock) {
    if (enabled_) {
        // Room for the full list up front, so record never reallocates inside the loop being
        // timed.
        events_.reserve(kMaxEvents);
    }
}

HostPhases::Scope::Scope(HostPhases& owner, Phase phase)
    : owner_(&owner), phase_(static_cast<std::uint32_t>(phase)) {
    if (owner_->enabled_) {
        start_ = owner_->clock_();
    }
}

HostPhases::Scope::~Scope() {
    if (owner_->enabled_) {
        owner_->record(phase_, start_);
    }
}

void HostPhases::record(std::uint32_t phase, std::int64_t start) {
    const double ms = static_cast<double>(clock_() - start) / 1e6;
    maximum_[phase] = std::max(maximum_[phase], ms);
    // A phase of 9.5 ms is listed, one of 7.9 ms can only raise its maximum. Once 512 stalls are
    // held, later ones are dropped but still count for the maximum.
    if (ms >= kStallMs && events_.size() < kMaxEvents) {
        events_.push_back({phase, start, ms});
    }
}

void HostPhases::save(const std::string& path) const {
    if (!enabled_) {
        return;
    }
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        return;
    }
    out << "kind,phase,host_ns,milliseconds\n";
    for (const Event& event : events_) {
        out << "stall," << kPhaseNames[event.phase] << ',' << event.hostNs << ','
            << event.milliseconds << '\n';
    }
    for (std::size_t phase = 0; phase < kPhaseCount; ++phase) {
        out << "maximum," << kPhaseNames[phase] << ",0," << maximum_[phase] << '\n';
    }
}

} // namespace velmora

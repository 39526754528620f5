#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

// DXGI results the frame pacing reacts to instead of failing.
constexpr std::int32_t kDxgiStatusOccluded = 0x087A0001;
constexpr std::int32_t kDxgiErrorWasStillDrawing = static_cast<std::int32_t>(0x887A000Au);

// How a zero-timeout wait on the frame-latency object ended.
enum class LatencyWait { signalled, notSignalled, failed };

// The Direct3D presenter's frame slot and occlusion state, apart from the swap chain: the
// presenter hands in the millisecond tick count and the results of its swap-chain calls.
struct DxgiPresentState {
    bool frameReady = false; // a granted frame slot not presented yet
    bool occluded = false;   // the last present found the window occluded
    std::uint64_t lastOcclusionTestMs = 0;
    std::uint64_t presents = 0;
    std::uint64_t busyPresents = 0;

    // True when a frame may be drawn and presented now. While occluded, `testPresent` runs at
    // most once per 250 ms; its failures other than occlusion raise "Occlusion test failed: ...".
    // `wait` runs only when no slot is held yet; a failed wait raises "DXGI wait handle failed".
    bool ready(std::uint64_t nowMs, const std::function<std::int32_t()>& testPresent,
               const std::function<LatencyWait()>& wait);

    // Takes the result of the real present: false for occlusion and a busy GPU (the slot is kept
    // for the retry), true on success; other failures raise "VSync Present1 failed: ...".
    bool presented(std::int32_t result, std::uint64_t nowMs);
};

} // namespace velmora

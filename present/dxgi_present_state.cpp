/*
 * Decides when a frame may be drawn and what each present result does to the held slot. ready()
 * obtains a slot, and presented() gives it up on success or occlusion but keeps it while the GPU
 * is busy.
 */
#include "present/dxgi_present_state.hpp"

#include "present/result_check.hpp"

#include <stdexcept>

namespace velmora {
namespace {

constexpr std::uint64_t kOcclusionRetestMs = 250;
constexpr const char* kWaitFailed = "DXGI wait handle failed";

} // namespace

bool DxgiPresentState::ready(std::uint64_t nowMs, const std::function<std::int32_t()>& testPresent,
                             const std::function<LatencyWait()>& wait) {
    if (occluded) {
        if (nowMs - lastOcclusionTestMs < kOcclusionRetestMs) {
            return false;
        }
        // Stamped before the test, so a test that is still occluded or fails also starts a new
        // pause. With a stamp of 1000, calls up to 1249 return false untested and 1250 tests
        // again.
        lastOcclusionTestMs = nowMs;
        const std::int32_t result = testPresent();
        if (result == kDxgiStatusOccluded) {
            return false;
        }
        check(result, "Occlusion test");
        occluded = false;
    }
    if (frameReady) {
        return true;
    }
    const LatencyWait waited = wait();
    if (waited == LatencyWait::failed) {
        throw std::runtime_error(kWaitFailed);
    }
    frameReady = waited == LatencyWait::signalled;
    return frameReady;
}

bool DxgiPresentState::presented(std::int32_t result, std::uint64_t nowMs) {
    if (result == kDxgiStatusOccluded) {
        occluded = true;
        lastOcclusionTestMs = nowMs;
        frameReady = false;
        return false;
    }
    if (result == kDxgiErrorWasStillDrawing) {
        ++busyPresents;
        return false;
    }
    check(result, "VSync Present1");
    frameReady = false;
    ++presents;
    return true;
}

} // namespace velmora

/*
 * Runs the session in bounded steps and, between them, passes its sound to the host and the host's
 * input to it. gameThread repeats GameLoop::pass, which checks for the smoke end, services the
 * host when due and then makes one core step. Contact sources write in a fixed order, controller,
 * launcher, smoke script, so a later one overrides an earlier one. Atomics publish progress while
 * the thread runs, and an exception is stored for whoever joins it.
 */
#include "app/game_thread.hpp"

#include "app/crash_dump.hpp"
#include "app/progress_report.hpp"
#include "app/smoke_script.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

namespace velmora {
namespace {

constexpr std::size_t kPlayer1Byte = 0;
constexpr std::size_t kSystemByte = 2;
constexpr double kSamplesPerSecond = 2 * 44'100; // interleaved stereo

double milliseconds(std::int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

// Raises the maximum; retried while another thread's reset to 0 leaves it below the new value.
void raise(std::atomic<double>& maximum, double value) {
    // A failed exchange reloads current, so the test repeats against the newest maximum and a
    // smaller value never replaces a larger one.
    double current = maximum.load();
    while (value > current && !maximum.compare_exchange_weak(current, value)) {
    }
}

} // namespace

GameLoop::GameLoop(const GameRun& run, GameResults& results, GameClocks clocks)
    : run_(run), results_(results), clocks_(std::move(clocks)), lastServiceNs_(run.runStartNs) {
    // A 10-second run reserves 11 * 88200 = 970200 samples.
    if (run.smokeRun) {
        // Room for the whole recording and a second more, so that no service stalls on a copy
        // of the samples so far; untouched memory costs nothing until it is filled.
        results.recorded.reserve(
            static_cast<std::size_t>((run.smokeSeconds + 1) * kSamplesPerSecond));
    }
}

bool GameLoop::pass() {
    const std::int64_t now = clocks_.steadyNs();
    const double elapsed = static_cast<double>(now - run_.runStartNs) / 1e9;
    // Tested before the service, so samples produced since the last service are not added to the
    // recording.
    if (run_.smokeRun && elapsed > run_.smokeSeconds) {
        run_.running.exchange(false);
        return false;
    }
    if (now - lastServiceNs_ >= kServicePeriodNs) {
        if (!service(now)) {
            return false;
        }
        // Counts from this service's start, not from when it was due: after a 12 ms core step one
        // service runs, with no catching up.
        lastServiceNs_ = now;
    }
    if (run_.smokeRun) {
        reportProgress(run_.session, run_.trace, run_.gameStartNs, elapsed, lastReported_);
    }
    core();
    return true;
}

bool GameLoop::service(std::int64_t now) {
    results_.serviceGapMaxMs =
        std::max(results_.serviceGapMaxMs, milliseconds(now - lastServiceNs_));
    {
        const HostPhases::Scope scope(run_.phases, HostPhases::Phase::AudioOutput);
        std::vector<std::int16_t> samples = run_.session.scsp.takeAudio();
        if (run_.smokeRun) {
            // Must precede the submit below, which moves the samples away.
            results_.recorded.insert(results_.recorded.end(), samples.begin(), samples.end());
        }
        if (run_.audio != nullptr) {
            run_.audio->submit(std::move(samples));
        }
    }
    if (run_.contactSnapshot != nullptr) {
        writeControllerContacts();
    }
    if (run_.launcherBox != nullptr && !writeLauncherContacts()) {
        return false;
    }
    // The script follows guest time, so its inputs fall at the same emulated moments however fast
    // the host runs. It replaces only these two bytes.
    if (run_.smokeRun) {
        const double guestSeconds =
            static_cast<double>(run_.session.guestClock() - run_.gameStartNs) / 1e9;
        const SmokeInput input = smokeInput(guestSeconds);
        run_.session.arcadeIo.contacts[kSystemByte] = input.system;
        run_.session.arcadeIo.contacts[kPlayer1Byte] = input.player1;
    }
    return true;
}

void GameLoop::writeControllerContacts() {
    const std::uint64_t tick = clocks_.tickMs();
    const bool focused = run_.backgroundInput || clocks_.windowInForeground();
    ArcadeContacts contacts{};
    {
        ContactSnapshot& snapshot = *run_.contactSnapshot;
        const std::lock_guard lock(snapshot.mutex);
        // The order test keeps the unsigned subtraction from wrapping when the snapshot is newer
        // than tick. An age of 250 ms still counts; at 251 ms, or without focus, all contacts
        // become zero, so no input stays held.
        if (focused && snapshot.valid && tick >= snapshot.tickMs &&
            tick - snapshot.tickMs <= kContactMaxAgeMs) {
            contacts = snapshot.contacts;
        }
    }
    run_.session.arcadeIo.contacts = contacts;
}

bool GameLoop::writeLauncherContacts() {
    const std::uint64_t tick = clocks_.tickMs();
    std::string text;
    {
        // Only the copy is made under the lock, so the thread filling the box never waits for
        // parsing.
        const std::lock_guard lock(run_.launcherBox->mutex);
        text = run_.launcherBox->text;
    }
    std::istringstream record(text);
    run_.launcherInput.accept(record, tick);
    // A quit ends the service before any contacts are written.
    if (run_.launcherInput.quitRequested) {
        run_.running.exchange(false);
        return false;
    }
    const bool focused = run_.backgroundInput || clocks_.windowInForeground();
    const ArcadeContacts contacts = run_.launcherInput.contacts(tick, focused);
    run_.session.arcadeIo.contacts = contacts;
    if (run_.trace.inputReads.is_open()) {
        const std::uint64_t guestNs = run_.session.guestClock();
        // Logs only the bytes that differ from the previous service, one line each with host tick
        // and guest time.
        for (std::size_t k = 0; k < contacts.size(); ++k) {
            if (contacts[k] != previousContacts_[k]) {
                run_.trace.inputReads << tick << ',' << guestNs << ",set," << k << ','
                                      << unsigned{contacts[k]} << '\n';
            }
        }
    }
    previousContacts_ = contacts;
    return true;
}

void GameLoop::core() {
    // Held in an optional so that the catch block can end the timing before the crash files are
    // written.
    std::optional<HostPhases::Scope> scope(std::in_place, run_.phases, HostPhases::Phase::Core);
    const std::int64_t start = clocks_.steadyNs();
    try {
        run_.session.runCooperative(kCoreBudget);
    } catch (const std::exception& failure) {
        scope.reset(); // the stall profile keeps the failed call's duration
        failWithCrashDump(run_.session, run_.trace, failure);
    }
    // Reached only when the step succeeds, because failWithCrashDump never returns; a failed step
    // adds nothing to the totals or the published values.
    const std::int64_t duration = clocks_.steadyNs() - start;
    results_.coreNs += static_cast<std::uint64_t>(duration);
    raise(results_.coreMaxMs, milliseconds(duration));
    results_.publishedDrawLists.store(run_.session.drawLists);
    results_.publishedMainPc.store(run_.session.masterContext.pc);
}

void gameThread(std::stop_token stop, const GameRun& run, GameResults& results,
                const GameClocks& clocks) {
    // The loop is built inside the try block, so a failed reservation for the recording is stored
    // too. An exception leaving a thread body would terminate the process.
    try {
        GameLoop loop(run, results, clocks);
        while (run.running.load() && !stop.stop_requested() && loop.pass()) {
        }
    } catch (...) {
        results.gameException = std::current_exception();
        run.running.exchange(false);
    }
}

void forwardVideoFrame(NativeFrameComposer& composer, const NativeVideoView& view,
                       std::uint64_t gameNs, std::uint64_t sourceFrame) {
    // The returned sequence number is dropped: nothing here waits for the frame, unlike the final
    // one at the end of a run.
    composer.submit(view, gameNs, sourceFrame);
}

} // namespace velmora

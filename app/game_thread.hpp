#pragma once

#include "audio/audio.hpp"
#include "host/contact_snapshot.hpp"
#include "host/host_phases.hpp"
#include "host/launcher_input.hpp"
#include "host/trace_state.hpp"
#include "session/native_session.hpp"
#include "video/frame_composer.hpp"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <stop_token>
#include <vector>

// The game thread: the only thread that runs the board. Between runCooperative calls it serves
// the host every 5 ms (sound out, contacts in), plays the smoke script and reports progress.
namespace velmora {

inline constexpr std::uint64_t kCoreBudget = 0x2000;
inline constexpr std::int64_t kServicePeriodNs = 5'000'000;
inline constexpr std::uint64_t kContactMaxAgeMs = 250;

// The host clocks and the focus test, given from outside so that timing is tested without
// Windows.
struct GameClocks {
    std::function<std::int64_t()> steadyNs;   // monotonic nanoseconds
    std::function<std::uint64_t()> tickMs;    // the system tick count in ms
    std::function<bool()> windowInForeground; // the game window is the foreground window
};

// What the process entry shares with the game thread for the whole run.
struct GameRun {
    std::atomic<bool>& running;
    NativeSession& session;
    TraceState& trace;
    HostPhases& phases;
    LauncherInput& launcherInput;
    Audio* audio = nullptr;                     // none in "--smoke" runs
    ContactSnapshot* contactSnapshot = nullptr; // set when keyboard and gamepads exist
    LauncherPacketBox* launcherBox = nullptr;   // set in launcher mode
    bool backgroundInput = false;
    bool smokeRun = false;
    double smokeSeconds = 0;
    std::int64_t runStartNs = 0;   // steady clock
    std::uint64_t gameStartNs = 0; // guest clock
};

// What the game thread leaves for the other threads. The atomics are read while it runs; the
// rest only after it has been joined.
struct GameResults {
    std::vector<std::int16_t> recorded; // a smoke run's samples, before gain
    double serviceGapMaxMs = 0;
    std::uint64_t coreNs = 0;
    std::atomic<double> coreMaxMs{0}; // the UI thread exchanges it with 0
    std::atomic<std::uint64_t> publishedDrawLists{0};
    std::atomic<std::uint32_t> publishedMainPc{0};
    std::exception_ptr gameException; // what ended the thread, if anything
};

// The loop of the game thread, one pass at a time.
class GameLoop {
public:
    GameLoop(const GameRun& run, GameResults& results, GameClocks clocks);

    // One pass: the smoke end, the service when due, the progress report, one core step. False
    // when the thread is to end (running cleared by the smoke end or a launcher quit record).
    bool pass();

private:
    // False on a launcher quit record.
    bool service(std::int64_t now);
    void writeControllerContacts();
    bool writeLauncherContacts();
    void core();

    const GameRun& run_;
    GameResults& results_;
    GameClocks clocks_;
    std::int64_t lastServiceNs_;
    std::uint32_t lastReported_ = 0;
    ArcadeContacts previousContacts_{};
};

// The thread body: passes until running is cleared or a stop is requested. Every exception is
// stored in gameException and clears running; a standard exception from runCooperative first
// leaves the crash dump and becomes the error that names both program counters.
void gameThread(std::stop_token stop, const GameRun& run, GameResults& results,
                const GameClocks& clocks);

// The session's video callback: hands every published video state to the composer.
void forwardVideoFrame(NativeFrameComposer& composer, const NativeVideoView& view,
                       std::uint64_t gameNs, std::uint64_t sourceFrame);

} // namespace velmora

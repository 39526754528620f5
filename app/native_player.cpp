// The player's process entry (Windows build): the command line, the start-up in its fixed
// order, the window procedure, the UI loop, the shutdown and the top-level handler. What does
// not call Windows lives in the portable files beside it.
#include "app/bitmap_file.hpp"
#include "app/command_line.hpp"
#include "app/desktop_refresh_windows.hpp"
#include "app/end_of_run.hpp"
#include "app/fatal_error.hpp"
#include "app/game_thread.hpp"
#include "app/gpu_presentation.hpp"
#include "app/key_messages.hpp"
#include "app/player_window_windows.hpp"
#include "app/replay.hpp"
#include "app/shown_frames.hpp"
#include "app/snapshot_names.hpp"
#include "app/test_stall.hpp"
#include "app/trace_rows.hpp"
#include "app/wide_arguments_windows.hpp"
#include "audio/audio.hpp"
#include "host/contact_snapshot.hpp"
#include "host/controllers.hpp"
#include "host/host_phases.hpp"
#include "host/input_file_thread.hpp"
#include "host/launch_settings.hpp"
#include "host/launcher_input.hpp"
#include "host/trace_observers.hpp"
#include "present/native_dxgi_presenter_windows.hpp"
#include "present/native_gdi_presenter_windows.hpp"
#include "session/native_session.hpp"
#include "video/frame_composer.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

namespace velmora {
namespace {

constexpr const char* kGdiPaintFailed = "Native GDI buffered presentation failed";
constexpr const char* kThreadFailed = "thread constructor failed";
// Caps one pass, so that a flood of messages cannot hold off controller polls, frame results and
// presents; what is left stays queued for the next pass.
constexpr int kMessagesPerPass = 64;
constexpr auto kControllerPeriod = std::chrono::milliseconds(5);
constexpr DWORD kInputWaitMs = 1;
constexpr UINT kTimerResolutionMs = 1;

// Process-wide state: the window procedure and the top-level handler reach it.
std::atomic<bool> running{true};
// Used on the UI thread alone: by the loop, by the window procedure it dispatches to, and by the
// handler in main.
ShownFrames shown;
PaintTimes paints;
NativeGdiPresenter presenter;
std::unique_ptr<NativeDxgiPresenter> gpuPresenter; // null: pictures are painted with GDI
// Set by a failed GDI paint and raised as an exception by runGame, after the threads have been
// joined.
std::string presentationError;
FrameTraceFiles traceFiles;
GameResults game;
KeyEvents keyEvents{};

// Only the presence of the variable counts: one set to 0 switches its option on just as 1 does.
bool inEnvironment(const char* name) {
    return std::getenv(name) != nullptr;
}

SteadyTime steadyNow() {
    return std::chrono::steady_clock::now();
}

// Truncating drops the rows of an earlier run, so the header is always the first line.
void openCsv(std::ofstream& file, const char* name, const char* header) {
    file.open(name, std::ios::trunc);
    file << header;
}

// A requested 1 ms timer resolution lasts for the run.
struct TimerResolution {
    bool active = false;
    ~TimerResolution() {
        // timeEndPeriod has to match a successful timeBeginPeriod with the same value, so a
        // refused request is not ended.
        if (active) {
            timeEndPeriod(kTimerResolutionMs);
        }
    }
};

// The Direct3D presenter is released before the process ends, after the threads.
struct GpuPresenterRelease {
    ~GpuPresenterRelease() { gpuPresenter.reset(); }
};

// A thread that cannot start raises the same error code again, but with kThreadFailed as its text,
// whichever thread it was.
template <typename Body> std::jthread startThread(Body&& body) {
    try {
        return std::jthread(std::forward<Body>(body));
    } catch (const std::system_error& error) {
        throw std::system_error(error.code(), kThreadFailed);
    }
}

void paintWithGdi(HWND window) {
    const SteadyTime start = steadyNow();
    // The paint is counted by its start time and before its result is known, so a failed paint
    // counts too.
    paints.count(start);
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    // A width of 0 means that there is no separate presentation picture; the plain frame is
    // painted then.
    const NativeFrame& picture =
        shown.presentationFrame.width != 0 ? shown.presentationFrame : shown.frame;
    if (!presenter.paint(dc, client.right, client.bottom, picture)) {
        // The failure is only noted here, because an exception should not travel through the
        // Windows code that called the window procedure. Clearing running ends the UI loop, and
        // control still reaches EndPaint, which every BeginPaint needs.
        presentationError = kGdiPaintFailed;
        running.exchange(false);
        PostQuitMessage(0);
    }
    EndPaint(window, &paint);
    // The end time is taken after EndPaint, so the row covers the whole paint.
    if (traceFiles.performancePaints.is_open()) {
        writePaintRow(traceFiles.performancePaints, start, steadyNow(), shown.visibleSequence,
                      shown.visibleSubmitted);
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The portable key code has its own copies of these Windows values; a wrong copy stops the
    // build here.
    static_assert(kKeyDownMessage == WM_KEYDOWN && kKillFocusMessage == WM_KILLFOCUS &&
                  kEscapeKey == VK_ESCAPE);
    if (handleKeyMessage(keyEvents, message, wParam, lParam) == KeyOutcome::closeWindow) {
        // DestroyWindow sends WM_DESTROY back into this procedure before it returns, and that case
        // clears running.
        DestroyWindow(window);
        return 0;
    }
    switch (message) {
    case WM_DESTROY:
        running.exchange(false);
        PostQuitMessage(0);
        return 0;
    case WM_ERASEBKGND:
        // A nonzero result tells Windows that the background is already erased, so nothing is
        // filled in between two pictures.
        return 1;
    case WM_PAINT:
        // With Direct3D the picture comes from the UI loop. The empty BeginPaint and EndPaint pair
        // only marks the window as valid; without it Windows would keep sending WM_PAINT.
        if (gpuPresenter) {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
        } else {
            paintWithGdi(window);
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void startGpuPresenter(HWND window) {
    try {
        // If the constructor throws, the pointer stays null, and that is what later selects GDI
        // painting, the composer's filter and a present count of 0.
        gpuPresenter = std::make_unique<NativeDxgiPresenter>(window, false);
        std::cout << "Presentation: Direct3D 11 flip / VSync / latency 1 / "
                  << gpuPresenter->adapterName() << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "GPU initialization fallback to GDI: " << error.what() << '\n';
    }
}

// What the UI loop works with.
struct UiRun {
    const CommandLine& command;
    const LaunchSettings& settings;
    // Null when the command opens no window.
    HWND window;
    // Null without a window and in launcher mode, where the input file thread runs instead.
    Controllers* controllers;
    ContactSnapshot& contactSnapshot;
    NativeFrameComposer& composer;
    HostPhases& phases;
    SteadyTime runStart;
};

void pumpMessages(HostPhases& phases) {
    const HostPhases::Scope scope(phases, HostPhases::Phase::Messages);
    MSG message;
    // WM_QUIT gets no treatment of its own: the loop ends through running, which is cleared
    // wherever PostQuitMessage is called.
    for (int i = 0; i < kMessagesPerPass && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void presentOnGpu(const UiRun& ui, GpuSequences& sequences) {
    const HostPhases::Scope scope(ui.phases, HostPhases::Phase::Gpu);
    // Runs inside the try block of presentOrFallBack, so a standard exception thrown here, for
    // example while reading the statistics, also ends Direct3D presentation.
    const auto presented = [](SteadyTime start) {
        // Taken before any row is written, so that tracing does not lengthen the measured present.
        const SteadyTime end = steadyNow();
        paints.count(start);
        if (traceFiles.performancePaints.is_open()) {
            writePaintRow(traceFiles.performancePaints, start, end, shown.visibleSequence,
                          shown.visibleSubmitted);
        }
        if (traceFiles.dxgiFrames.is_open()) {
            const SwapChainStatistics statistics = gpuPresenter->swapChainStatistics();
            writeDxgiRow(traceFiles.dxgiFrames,
                         {start, shown.visibleSequence, shown.visibleSourceFrame,
                          statistics.lastPresent, statistics.statsValid, statistics.presentCount,
                          statistics.presentRefreshCount, statistics.syncRefreshCount,
                          statistics.syncQpcTime});
        }
    };
    // By the time repaint runs, the presenter has been reset. The WM_PAINT that follows the
    // invalidation therefore takes the GDI branch and shows the current picture without waiting
    // for a new one.
    const GpuFallback fallback{std::cerr, ui.composer,
                               [&ui] { InvalidateRect(ui.window, nullptr, FALSE); }};
    presentOrFallBack(gpuPresenter, shown, sequences, ui.settings, steadyNow, presented, fallback);
}

// The UI loop until running is cleared; returns the seconds it last measured since runStart.
double runUiLoop(const UiRun& ui, TestStall& stall) {
    double elapsedSeconds = 0;
    SteadyTime lastControllerPoll = ui.runStart - kControllerPeriod; // the first pass polls
    std::int32_t lastSnapshotPeriod = 0;
    GpuSequences gpuSequences;
    while (running.load()) {
        pumpMessages(ui.phases);
        // The messages just handled may have destroyed the window, so the rest of the pass must
        // not poll or present on it.
        if (!running.load()) {
            break;
        }
        const SteadyTime now = steadyNow();
        elapsedSeconds = std::chrono::duration<double>(now - ui.runStart).count();
        if (stall.due(elapsedSeconds)) {
            Sleep(stall.milliseconds());
            std::cout << stall.line() << std::endl;
        }
        // Counting from the last actual poll keeps polls at least 5 ms apart: after one at 10 ms,
        // a pass at 14 ms skips and one at 16 ms polls, which moves the next to 21 ms at the
        // earliest. A late pass is not made up for by extra polls.
        if (ui.controllers != nullptr && now - lastControllerPoll >= kControllerPeriod) {
            const HostPhases::Scope scope(ui.phases, HostPhases::Phase::Controllers);
            ui.controllers->poll(ui.window, ui.settings.backgroundInput != 0, keyEvents,
                                 ui.contactSnapshot);
            lastControllerPoll = now;
        }
        if (std::optional<NativeFrameComposer::Result> result = ui.composer.take()) {
            const HostPhases::Scope scope(ui.phases, HostPhases::Phase::FrameResult);
            // Updates the shown picture before the window is invalidated, so the paint that
            // follows finds the new one.
            takeFrameResult(shown, std::move(*result), ui.composer, traceFiles, game, steadyNow(),
                            elapsedSeconds, std::cerr);
            if (ui.window != nullptr) {
                InvalidateRect(ui.window, nullptr, FALSE);
            }
        }
        // While the window is minimized nothing is presented and the sequence stays due, so the
        // latest picture goes out on the first pass after it is restored. A refused draw or
        // present is likewise tried again on the next pass.
        if (gpuPresenter && gpuSequences.due(shown) && !IsIconic(ui.window)) {
            presentOnGpu(ui, gpuSequences);
        }
        // Snapshots wait until there is a picture; a width of 0 means none has arrived.
        if (ui.command.smokeRun() && shown.frame.width != 0) {
            if (const auto seconds = smokeSnapshotDue(elapsedSeconds, lastSnapshotPeriod)) {
                saveBitmap(shown.frame, smokeSnapshotName(*seconds, shown.lastResultValid));
            }
        }
        // With no handles given, this waits for the message queue alone. The timeout matters
        // because composer results and controllers are polled: without it a finished picture could
        // sit until the next message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kInputWaitMs, QS_ALLINPUT);
    }
    return elapsedSeconds;
}

// Sets up, runs and winds down one game. The order of the locals is part of the design: they are
// destroyed in reverse, so when an exception leaves this function the threads, declared after what
// they refer to, are stopped and joined before those objects go.
int runGame(const CommandLine& command, const std::vector<std::filesystem::path>& arguments) {
    LaunchSettings settings;
    if (const wchar_t* path = _wgetenv(L"VELMORA_LAUNCHER_CONFIG")) {
        settings = readLaunchSettings(path);
    }
    // Set before the window opens, since its procedure paints through this presenter.
    presenter.stretch = settings.stretch != 0;
    // Only filter 1 smooths a GDI paint.
    presenter.smooth = settings.filter == 1;
    std::filesystem::path inputPath;
    if (const wchar_t* path = _wgetenv(L"VELMORA_INPUT_FILE")) {
        inputPath = path;
    }
    // A variable that is set but empty counts as no launcher.
    const bool launcherMode = !inputPath.empty();
    LauncherInput launcherInput{};

    // Entries 1 to 4 are read without a range check, so the command line must have been accepted
    // as a game run first.
    const auto session =
        std::make_unique<NativeSession>(arguments[1], arguments[2], arguments[3], arguments[4]);

    HWND window = nullptr;
    std::unique_ptr<Controllers> controllers;
    if (command.opensWindow()) {
        window = openPlayerWindow(settings, command.smoke == SmokeKind::window, launcherMode,
                                  windowProc);
        if (!launcherMode) {
            controllers = std::make_unique<Controllers>();
        }
    }
    std::unique_ptr<Audio> audio;
    if (command.opensAudio()) {
        const AudioLevel level = audioLevel(settings);
        audio = std::make_unique<Audio>(level.gain, level.mute);
    }
    // Its place does the work: it is destroyed after the composer and the threads declared below
    // it.
    const GpuPresenterRelease gpuRelease;
    if (window != nullptr && !inEnvironment("VELMORA_FORCE_GDI")) {
        startGpuPresenter(window);
    }
    printDesktopRefresh(std::cout);

    const bool performanceTrace = inEnvironment("VELMORA_PERF_TRACE");
    if (inEnvironment("VELMORA_VIDEO_TRACE")) {
        openCsv(traceFiles.videoFrames, kVideoFramesFile, kVideoFramesHeader);
    }
    if (performanceTrace) {
        openCsv(traceFiles.performanceFrames, kPerformanceFramesFile, kPerformanceFramesHeader);
        openCsv(traceFiles.performancePaints, kPerformancePaintsFile, kPerformancePaintsHeader);
    }
    // The composer gets filter 0 while Direct3D draws, as the presenter is then given the filter
    // with each draw. Without a presenter the composer has it from the start; after a fallback it
    // receives it through setPresentationFilter.
    NativeFrameComposer composer(gpuPresenter ? 0 : settings.filter);
    session->videoCallback = [&composer](const NativeVideoView& view, std::uint64_t gameNs,
                                         std::uint64_t sourceFrame) {
        forwardVideoFrame(composer, view, gameNs, sourceFrame);
    };
    // Has to come after the presenter was tried: a run on GDI has no swap chain to report on, so
    // it gets no file.
    if (gpuPresenter && performanceTrace) {
        openCsv(traceFiles.dxgiFrames, kDxgiFramesFile, kDxgiFramesHeader);
    }
    TraceState trace;
    installTraceObservers(*session, trace,
                          {.gates = inEnvironment("VELMORA_GATES"),
                           .trace = inEnvironment("VELMORA_TRACE"),
                           .inputTrace = inEnvironment("VELMORA_INPUT_TRACE")},
                          [] { return std::uint64_t{GetTickCount64()}; });

    // Guest and host start times are taken side by side and before the game thread starts, so both
    // mark the same moment and no game time is lost.
    const std::uint64_t gameStartNs = session->guestClock();
    const SteadyTime runStart = steadyNow();
    HostPhases hostPhases(performanceTrace);
    HostPhases gamePhases(performanceTrace);
    HostPhases inputFilePhases(performanceTrace);
    ContactSnapshot contactSnapshot;
    LauncherPacketBox launcherBox;

    std::jthread inputFile;
    if (launcherMode) {
        inputFile = startThread([&](std::stop_token stop) {
            inputFileThread(running, stop, inputPath, launcherBox, inputFilePhases);
        });
    }
    // Holds references and pointers to the locals above. A null audio, contactSnapshot or
    // launcherBox stands for a part that this run does not have.
    const GameRun run{
        .running = running,
        .session = *session,
        .trace = trace,
        .phases = gamePhases,
        .launcherInput = launcherInput,
        .audio = audio.get(),
        .contactSnapshot = controllers ? &contactSnapshot : nullptr,
        .launcherBox = launcherMode ? &launcherBox : nullptr,
        .backgroundInput = settings.backgroundInput != 0,
        .smokeRun = command.smokeRun(),
        .smokeSeconds = command.smokeSeconds,
        .runStartNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(runStart.time_since_epoch())
                .count(),
        .gameStartNs = gameStartNs,
    };
    // Supplies the Windows calls as functions, so the game thread's code needs none itself.
    // Without a window the foreground test is always false.
    const GameClocks clocks{
        .steadyNs = HostPhases::steadyNanoseconds,
        .tickMs = [] { return std::uint64_t{GetTickCount64()}; },
        .windowInForeground =
            [window] { return window != nullptr && GetForegroundWindow() == window; },
    };
    std::jthread gameWorker =
        startThread([&](std::stop_token stop) { gameThread(stop, run, game, clocks); });
    const TimerResolution timerResolution{timeBeginPeriod(kTimerResolutionMs) == TIMERR_NOERROR};
    TestStall stall(std::getenv(kTestStallVariable));

    const UiRun ui{command,         settings, window,     controllers.get(),
                   contactSnapshot, composer, hostPhases, runStart};
    const double elapsedSeconds = runUiLoop(ui, stall);

    running.exchange(false);
    // Both workers must have ended before their phases are saved and the game's results are read
    // below.
    gameWorker.request_stop();
    gameWorker.join();
    // Not joinable outside launcher mode, where no thread was started.
    if (inputFile.joinable()) {
        inputFile.request_stop();
        inputFile.join();
    }
    // Saved ahead of the two throws below, so the stall files are written for a failed run too.
    hostPhases.save("native-host-stalls.csv");
    gamePhases.save("native-game-stalls.csv");
    inputFilePhases.save("native-input-file-stalls.csv");
    // An exception kept from the game thread goes first; a failed paint is reported only when
    // there is none.
    if (game.gameException) {
        std::rethrow_exception(game.gameException);
    }
    // The callback refers to the composer, which is destroyed before the session.
    session->videoCallback = nullptr;
    if (!presentationError.empty()) {
        throw std::runtime_error(presentationError);
    }

    RunStatistics statistics;
    statistics.smokeRun = command.smokeRun();
    statistics.gpuCapture = inEnvironment("VELMORA_GPU_CAPTURE");
    statistics.gameStartNs = gameStartNs;
    statistics.elapsedSeconds = elapsedSeconds;
    statistics.coreNs = game.coreNs;
    statistics.serviceGapMaxMs = game.serviceGapMaxMs;
    statistics.presentedFrames = shown.presentedFrames;
    statistics.paintedFrames = paints.paintedFrames;
    statistics.paintIntervals = paints.intervals;
    // The count belongs to the presenter, so a run that fell back to GDI reports 0, whatever was
    // presented before.
    statistics.gpuPresents = gpuPresenter ? gpuPresenter->presents() : 0;
    statistics.gdiPaints = presenter.paints;
    statistics.gdiAllocations = presenter.allocations;
    // Without audio the three fields keep their defaults.
    if (audio) {
        statistics.audioUnderruns = audio->underruns();
        statistics.audioSubmittedFrames = audio->submittedFrames();
        statistics.audioPeakQueuedFrames = audio->peakQueuedFrames();
    }
    statistics.inputPackets = launcherInput.packets;
    statistics.inputPacketAgeMaxMs = launcherInput.maxPacketAgeMs;
    statistics.recoveredTaps = launcherInput.recoveredTaps;
    finishRun(*session, composer, trace, statistics, shown.frame, game.recorded);
    return 0;
}

} // namespace
} // namespace velmora

int main(int argc, char** argv) {
    using namespace velmora;
    try {
        const CommandLine command = parseCommandLine(argc, argv);
        if (command.mode == RunMode::replay) {
            return runReplay(shown.frame);
        }
        if (command.mode == RunMode::usage) {
            std::cerr << kUsageLine;
            return kUsageStatus;
        }
        return runGame(command, wideArguments(argc));
    } catch (const std::exception& error) {
        // The locals of runGame are already destroyed here and its threads joined. The last
        // picture and the game's record are process-wide, so they can still go into the report.
        return reportFatalError(error, shown.frame, game.recorded, std::cerr);
    }
}

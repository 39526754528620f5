/*
 * Drives the game thread's work in two ways: most tests call GameLoop::pass step by step on clocks
 * they set themselves, the others call gameThread on the test's own thread and look at what it
 * leaves when it returns. A pass polls the input sources once 5 ms have gone by and then lets the
 * session run. The fixture's GameRun refers to the shared state, and GameResults collects times,
 * recorded samples and the exception that ended the run. Errors of the session turn into a crash
 * dump; errors of the audio output or the progress report are passed on as they are.
 */
#include "app/game_thread.hpp"
#include "tests/app/player_session.hpp"
#include "tests/audio/fake_wave_out.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/stream_capture.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

// The game thread on the player tests' board with manual clocks: the host's steady clock and tick
// count move only when the test moves them, guest time only with the session's clock.
namespace velmora {
namespace {

namespace fs = std::filesystem;
// One millisecond in the nanoseconds of the steady clock.
constexpr std::int64_t kMs = 1'000'000;

class GameThreadTest : public test::PlayerSessionTest {
protected:
    void SetUp() override {
        // A loop that never fails: the master's other start point fails on purpose.
        session->masterContext.pc = test::kChipLoop;
        installTrace({});
    }

    GameClocks clocks() {
        // The functions read the fixture at each call, so a test moves time or changes focus by
        // assigning a member, even after the loop was built.
        return {[this] { return steadyNs; }, [this] { return tickMs; },
                [this] { return foreground; }};
    }

    // A valid snapshot published now, with a marker that shows whether a service copied it.
    void publish(std::uint8_t marker, std::uint64_t publishedAtMs) {
        // The mutex guards the contacts, the time and the valid flag together, as a reader must
        // not see a new time with old contacts.
        const std::lock_guard lock(snapshot.mutex);
        snapshot.contacts = {marker, 0, 0, 0, 0, 0, 0};
        snapshot.tickMs = publishedAtMs;
        snapshot.valid = true;
    }

    void setLauncherText(const std::string& text) {
        const std::lock_guard lock(box.mutex);
        box.text = text;
    }

    std::int64_t steadyNs = 0;
    std::uint64_t tickMs = 10'000;
    bool foreground = true;
    std::atomic<bool> running{true};
    HostPhases phases{false};
    LauncherInput launcherInput{};
    ContactSnapshot snapshot;
    LauncherPacketBox box;
    GameResults results;
    // Declared last because it is built from the members above and from the base class's session,
    // which have to exist first.
    GameRun run{running, *session, trace, phases, launcherInput};
};

TEST_F(GameThreadTest, ServesEveryFiveMillisecondsWithoutCatchingUpAfterALongCoreCall) {
    run.contactSnapshot = &snapshot;
    GameLoop loop(run, results, clocks());
    // Each call publishes a marker not used before. If byte 0 of the contacts holds it afterwards,
    // this pass did a service; otherwise the older marker is still there.
    const auto passServes = [&](std::int64_t at, std::uint8_t marker) {
        steadyNs = at;
        publish(marker, tickMs);
        EXPECT_TRUE(loop.pass());
        return session->arcadeIo.contacts[0] == marker;
    };
    EXPECT_FALSE(passServes(4'999'999, 1)) << "first period not over";
    EXPECT_TRUE(passServes(5 * kMs, 2));
    EXPECT_FALSE(passServes(10 * kMs - 1, 3));

    // The next core call lasts 30 ms.
    bool slow = true;
    session->programCounterHook = [&](bool, std::uint32_t) {
        // exchange returns true just once, so the clock jumps by 30 ms in the first unit of the
        // core step and stands still in the later ones.
        if (std::exchange(slow, false)) {
            steadyNs += 30 * kMs;
        }
    };
    // The service happens at 10 ms, before the slow core step, which leaves the clock at 40 ms.
    EXPECT_TRUE(passServes(10 * kMs, 4));
    EXPECT_DOUBLE_EQ(results.coreMaxMs.load(), 30.0);
    // The manual clock stood still during the other core steps, so the total equals the longest
    // one.
    EXPECT_EQ(results.coreNs, std::uint64_t(30 * kMs));
    EXPECT_EQ(results.publishedMainPc.load(), session->masterContext.pc);

    EXPECT_TRUE(passServes(40 * kMs, 5)) << "one late service";
    // From the service at 10 ms to the one at 40 ms. The next is due 5 ms after the late one, at
    // 45 ms, and not at 15 ms, where the old rhythm would have put it.
    EXPECT_DOUBLE_EQ(results.serviceGapMaxMs, 30.0);
    EXPECT_FALSE(passServes(45 * kMs - 1, 6)) << "the missed periods are not caught up";
    EXPECT_TRUE(passServes(45 * kMs, 7));
}

TEST_F(GameThreadTest, ControllerContactsNeedFocusAValidSnapshotAndAtMost250Milliseconds) {
    struct Case {
        const char* what;
        std::int64_t ageMs; // tick count minus the snapshot's time; negative: in the future
        bool valid;
        bool foreground;
        bool backgroundInput;
        bool used;
    };
    const Case cases[] = {
        {"fresh", 0, true, true, false, true},
        {"exactly 250 ms old", 250, true, true, false, true},
        {"251 ms old", 251, true, true, false, false},
        {"from the future", -1, true, true, false, false},
        {"never published", 0, false, true, false, false},
        {"window in the background", 0, true, false, false, false},
        {"background input allowed", 0, true, false, true, true},
    };
    for (const Case& c : cases) {
        steadyNs = 0;
        // The subtraction is signed so that the age of -1 works: with the tick count at 10,000 it
        // gives a snapshot from 10,001. The age of 250 gives 9,750.
        publish(0x40, static_cast<std::uint64_t>(static_cast<std::int64_t>(tickMs) - c.ageMs));
        // publish always sets the flag, so the case's own value has to be written after it. No
        // other thread is running that would need the lock.
        snapshot.valid = c.valid;
        foreground = c.foreground;
        // A filler that no case expects: zeros afterwards prove that the service released the
        // contacts, and did not merely skip them.
        session->arcadeIo.contacts.fill(0xAA);
        run.contactSnapshot = &snapshot;
        run.backgroundInput = c.backgroundInput;
        // A new loop for each case starts its first period at 0, so the pass at 5 ms is due for a
        // service again.
        GameLoop loop(run, results, clocks());
        steadyNs = 5 * kMs;
        loop.pass();
        const ArcadeContacts expected =
            c.used ? ArcadeContacts{0x40, 0, 0, 0, 0, 0, 0} : ArcadeContacts{};
        EXPECT_EQ(session->arcadeIo.contacts, expected) << c.what;
    }
}

TEST_F(GameThreadTest, WithoutControllersTheSmokeScriptAloneWritesBytesZeroAndTwo) {
    run.smokeRun = true;
    run.smokeSeconds = 60;
    GameLoop loop(run, results, clocks());
    session->arcadeIo.contacts.fill(0xAA);
    clock.advance(2'100'000'000); // guest time inside the coin press
    steadyNs = 5 * kMs;
    test::StreamCapture out(std::cout);
    loop.pass();
    // The filler survives in the bytes the script does not own. Byte 2 carries the coin press and
    // byte 0 is cleared.
    EXPECT_EQ(session->arcadeIo.contacts,
              (ArcadeContacts{0x00, 0xAA, 0x01, 0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST_F(GameThreadTest, LauncherRecordsSetTheContactsAndAQuitRecordEndsTheThreadAtOnce) {
    run.launcherBox = &box;
    trace.inputReads.open("native-input-reads.csv");
    GameLoop loop(run, results, clocks());

    // A record is a running number, one bit mask for each of four players and a quit flag. Mask 8,
    // right, becomes bit 0x40 of contact byte 0.
    setLauncherText("1 8 0 0 0 0"); // player 1 right
    steadyNs = 5 * kMs;
    ASSERT_TRUE(loop.pass());
    EXPECT_EQ(session->arcadeIo.contacts, (ArcadeContacts{0x40, 0, 0, 0, 0, 0, 0}));
    setLauncherText("2 0 0 0 0 0");
    steadyNs = 10 * kMs;
    tickMs += 5;
    ASSERT_TRUE(loop.pass());
    EXPECT_EQ(session->arcadeIo.contacts, ArcadeContacts{});

    const std::uint64_t retired = session->masterContext.retired;
    // The quit flag is acted on before the masks: player 1's up never reaches the contacts and
    // leaves no line in the input log.
    setLauncherText("3 1 0 0 0 1"); // player 1 up, and quit
    steadyNs = 15 * kMs;
    EXPECT_FALSE(loop.pass());
    EXPECT_FALSE(running.load());
    EXPECT_EQ(session->arcadeIo.contacts, ArcadeContacts{}) << "the quit record's contacts";
    EXPECT_EQ(session->masterContext.retired, retired) << "no core step after the quit";

    // Closing flushes the stream; before that the file may still lack the last lines.
    trace.inputReads.close();
    // The first column is the tick count, 10,000 and then 5 ms later, and the last is the new
    // value in decimal: 64 is 0x40.
    EXPECT_EQ(test::readText("native-input-reads.csv"), "10000,0,set,0,64\n"
                                                        "10005,0,set,0,0\n");
}

TEST_F(GameThreadTest, WithoutFocusTheLauncherPlayersGetNoInputThoughTheRecordsAreAccepted) {
    struct Case {
        const char* what;
        bool foreground;
        bool backgroundInput;
        bool used;
    };
    const Case cases[] = {
        {"the window in the foreground", true, false, true},
        {"the window in the background", false, false, false},
        {"background input allowed", false, true, true},
    };
    setLauncherText("1 8 0 16 0 0"); // player 1 right, player 3 button 1
    for (const Case& c : cases) {
        // Each case serves the same record with number 1. Starting from a cleared state lets the
        // packet count below be 1 every time.
        launcherInput = {};
        foreground = c.foreground;
        run.launcherBox = &box;
        run.backgroundInput = c.backgroundInput;
        session->arcadeIo.contacts.fill(0xAA);
        steadyNs = 0;
        GameLoop loop(run, results, clocks());
        steadyNs = 5 * kMs;
        ASSERT_TRUE(loop.pass()) << c.what;
        const ArcadeContacts expected =
            c.used ? ArcadeContacts{0x40, 0, 0, 0, 0x01, 0, 0} : ArcadeContacts{};
        EXPECT_EQ(session->arcadeIo.contacts, expected) << c.what;
        // The record counts as accepted even where its contacts are withheld, so lost focus is not
        // mistaken for a silent launcher.
        EXPECT_EQ(launcherInput.packets, 1u) << c.what;
    }
}

// Standard output that refuses every write and raises, as the progress line's stream does once
// it has failed with exceptions switched on.
class RefusingStandardOutput {
public:
    // refusing_ is declared before saved_, so the buffer is already built when cout is pointed at
    // it. Setting a new buffer also clears old error bits, without which switching on the
    // exceptions could raise here.
    RefusingStandardOutput() : saved_(std::cout.rdbuf(&refusing_)) {
        std::cout.exceptions(std::ios::badbit);
    }
    ~RefusingStandardOutput() {
        // The exceptions go off first, while the stream may still be in its failed state; putting
        // the old buffer back then clears that state.
        std::cout.exceptions(std::ios::goodbit);
        std::cout.rdbuf(saved_);
    }
    RefusingStandardOutput(const RefusingStandardOutput&) = delete;
    RefusingStandardOutput& operator=(const RefusingStandardOutput&) = delete;

private:
    struct Refusing : std::streambuf {
        // The buffer has no room of its own, so the first character already ends up here.
        // Reporting end of file makes the stream set badbit, which raises.
        int_type overflow(int_type) override { return traits_type::eof(); }
    };
    Refusing refusing_;
    std::streambuf* saved_;
};

TEST_F(GameThreadTest, AFailureOfTheAudioOutputOrOfTheProgressReportEndsTheRunWithoutACrashDump) {
    // Every reading of the steady clock moves it and guest time by 1 ms, so that the chip has
    // sound to hand over and the smoke run reaches its first report.
    const GameClocks moving{[this] {
                                clock.advance(kMs);
                                return steadyNs += kMs;
                            },
                            [this] { return tickMs; }, [] { return true; }};
    {
        test::WaveOutScript device;
        Audio audio(std::make_unique<test::FakeWaveOut>(device), 1.0, false);
        // Set after the Audio object is built, so that opening the device succeeds and the first
        // submission is what fails.
        device.writeSucceeds = false;
        run.audio = &audio;
        gameThread({}, run, results, moving);
        // The Audio object ends with this block, and the second run uses the same GameRun; a
        // pointer left in place would dangle.
        run.audio = nullptr;
    }
    ASSERT_TRUE(results.gameException);
    EXPECT_EQ(test::errorOf([&] { std::rethrow_exception(results.gameException); }),
              "Windows PCM audio submission failed");
    EXPECT_FALSE(running.load());

    // The first failure cleared the flag and left its exception; both are reset so that the second
    // run starts and its result can be told apart.
    running = true;
    results.gameException = nullptr;
    run.smokeRun = true;
    run.smokeSeconds = 60;
    {
        // The block ends before the checks, so their own output goes to the restored stream.
        const RefusingStandardOutput refusing;
        gameThread({}, run, results, moving);
    }
    ASSERT_TRUE(results.gameException);
    // The text of a stream failure depends on the library, so the test looks for the part a crash
    // dump would have appended and expects not to find it.
    EXPECT_EQ(test::errorOf<std::ios_base::failure>([&] {
                  std::rethrow_exception(results.gameException);
              }).find(" at main PC "),
              std::string::npos);
    EXPECT_TRUE(fs::exists("native-frame-5.regs")) << "the report had begun";
    EXPECT_FALSE(running.load());

    for (const char* dumpOnly : {"native-scsp.bin", "native-player-stores.txt",
                                 "native-player-trace.txt", "native-workram.bin"}) {
        EXPECT_FALSE(fs::exists(dumpOnly)) << dumpOnly;
    }
}

TEST_F(GameThreadTest, ATwelveSecondSmokeRunReportsAtFiveAndTenSecondsAndEndsItself) {
    run.smokeRun = true;
    run.smokeSeconds = 12;
    // Each reading of the steady clock adds 100 ms while guest time stands still, so the report
    // times and the end of the run follow the host's clock.
    const GameClocks stepping{[this] { return steadyNs += 100 * kMs; }, [this] { return tickMs; },
                              [] { return true; }};
    test::StreamCapture out(std::cout);
    gameThread({}, run, results, stepping);
    EXPECT_FALSE(running.load());
    EXPECT_FALSE(results.gameException);

    std::istringstream lines(out.text());
    std::vector<std::string> reports;
    for (std::string line; std::getline(lines, line);) {
        // Cuts off the program counters and whatever follows them; a line without that part is
        // kept whole and would fail the comparison.
        reports.push_back(line.substr(0, line.find(" main PC=")));
    }
    EXPECT_EQ(reports, (std::vector<std::string>{"Native frame 5", "Native frame 10"}));
    EXPECT_TRUE(fs::exists("native-frame-10.regs"));
    EXPECT_FALSE(fs::exists("native-frame-15.regs"));
}

TEST_F(GameThreadTest, ASmokeRunRecordsTheSamplesItHandsToTheAudioOutput) {
    for (const bool smoke : {true, false}) {
        test::WaveOutScript device;
        Audio audio(std::make_unique<test::FakeWaveOut>(device), 0.5, false);
        // The samples of the smoke run would otherwise still be there when the second round
        // expects none.
        results.recorded.clear();
        run.audio = &audio;
        run.smokeRun = smoke;
        run.smokeSeconds = 60;
        steadyNs = 0;
        GameLoop loop(run, results, clocks());
        test::StreamCapture out(std::cout);
        loop.pass();
        clock.advance(100'000'000); // the next core step renders 100 ms of sound
        steadyNs = 5 * kMs;
        loop.pass();
        steadyNs = 10 * kMs;
        loop.pass();
        // 100 ms at 44,100 frames a second are 4,410 frames. The recording holds two samples for
        // each, 8,820 in all, and the submission is the same without it.
        EXPECT_EQ(audio.submittedFrames(), 4410u) << "smoke " << smoke;
        EXPECT_EQ(results.recorded.size(), smoke ? 8820u : 0u) << "smoke " << smoke;
    }
}

TEST_F(GameThreadTest, AFailedRunLeavesTheCrashDumpAndTheMessageWithBothProgramCounters) {
    session->masterContext.pc = 0x06004108; // the start point whose store fails
    gameThread({}, run, results, clocks());
    EXPECT_FALSE(running.load());
    ASSERT_TRUE(results.gameException);
    EXPECT_EQ(test::errorOf([&] { std::rethrow_exception(results.gameException); }),
              "Native data write service pending at 0x5800000 at main PC 100679956 sound PC 0");
    EXPECT_EQ(fs::file_size("native-workram.bin"), 1'048'576u);
}

TEST_F(GameThreadTest, AnExceptionOfAnotherKindPassesThroughUnchangedWithoutADump) {
    // An int is not a std::exception, so there is no message to extend; the thread has to store it
    // and stop without a dump.
    session->programCounterHook = [](bool, std::uint32_t) { throw 42; };
    gameThread({}, run, results, clocks());
    EXPECT_FALSE(running.load());
    ASSERT_TRUE(results.gameException);
    try {
        std::rethrow_exception(results.gameException);
    } catch (int value) {
        EXPECT_EQ(value, 42);
    } catch (...) {
        ADD_FAILURE() << "another exception";
    }
    EXPECT_FALSE(fs::exists("native-workram.bin"));
}

TEST_F(GameThreadTest, AStopRequestEndsTheThreadBeforeAnyPass) {
    std::stop_source stop;
    // The stop is requested before the thread function is entered, so the token has to be checked
    // ahead of the first pass: no instruction may retire.
    stop.request_stop();
    gameThread(stop.get_token(), run, results, clocks());
    EXPECT_EQ(session->masterContext.retired, 0u);
    EXPECT_TRUE(running.load()) << "a stop request leaves the flag to its owner";
}

} // namespace
} // namespace velmora

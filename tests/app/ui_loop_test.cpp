/*
 * Drives the UI loop's separate pieces with hand-made inputs and checks the state they leave
 * behind. Composition results pass through takeFrameResult into a ShownFrames, whose visible
 * sequence then tells GpuSequences whether a Direct3D pass is due. Scripted presenters record the
 * order of their calls, and a throw during a pass must hand the picture over to GDI. Key messages
 * fill a KeyEvents table that the keyboard poll later empties into controller contacts. Time is
 * passed in as plain values, so tap lengths, snapshot periods and the test pause are checked at
 * their exact boundaries.
 */
#include "app/gpu_presentation.hpp"
#include "app/key_messages.hpp"
#include "app/shown_frames.hpp"
#include "app/snapshot_names.hpp"
#include "app/test_stall.hpp"
#include "tests/support/scratch_directory.hpp"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// What the UI loop keeps of composition results and presents and what the window procedure does
// with keys, without a window.
namespace velmora {
namespace {

using namespace std::chrono_literals;

// Widening the width before multiplying keeps the pixel count out of 32-bit arithmetic. The
// defaults give 4 * 2 = 8 pixels of one colour.
NativeFrame picture(std::uint32_t colour, std::uint32_t width = 4, std::uint32_t height = 2) {
    return {width, height, std::vector<std::uint32_t>(std::size_t{width} * height, colour)};
}

// Source frame and submission time are derived from the sequence, so a test can tell which result
// a shown value came from: good(5, ...) carries source frame 105 and a time of 5 ms.
NativeFrameComposer::Result good(std::uint64_t sequence, std::uint32_t colour) {
    NativeFrameComposer::Result result;
    result.frame = picture(colour);
    result.sequence = sequence;
    result.sourceFrame = sequence + 100;
    result.submitted = SteadyTime{} + std::chrono::milliseconds(sequence);
    return result;
}

// The frame stays empty, so a failed result that wrongly replaced the shown picture would be
// noticed.
NativeFrameComposer::Result failed(std::uint64_t sequence, const char* error) {
    NativeFrameComposer::Result result;
    result.error = error;
    result.sequence = sequence;
    return result;
}

// The shown state belongs to the fixture, so a second take() in one test continues from where the
// first one stopped.
class FrameResults : public ::testing::Test {
protected:
    // Takes the results in turn; what went to standard error.
    std::string take(std::vector<NativeFrameComposer::Result> results, double elapsedSeconds = 1) {
        std::ostringstream errors;
        for (NativeFrameComposer::Result& result : results) {
            // The result is moved in, which lets its pixel storage travel on without a copy; the
            // storage test below depends on that.
            takeFrameResult(shown, std::move(result), composer, files, game, SteadyTime{},
                            elapsedSeconds, errors);
        }
        return errors.str();
    }

    // Declared before the composer and so destroyed after it, because the composer's callback
    // writes here.
    std::vector<std::uint32_t*> storageSeen;
    NativeFrameComposer composer{0, [this](const NativeVideoView&, NativeFrame& frame) {
                                     // The address has to be noted before the next line, which
                                     // gives the frame other storage.
                                     storageSeen.push_back(frame.pixels.data());
                                     frame = picture(0x123456);
                                 }};
    ShownFrames shown;
    FrameTraceFiles files;
    GameResults game;
};

TEST_F(FrameResults, ACompositionErrorIsPrintedOncePerTextAndKeepsTheLastGoodPicture) {
    // The second "A" is silent because the text has not changed. "B" is printed at sequence 4 and
    // again at 6, since the good result 5 in between ends the run of equal errors.
    const std::string errors = take({good(1, 0x0000FF), failed(2, "A"), failed(3, "A"),
                                     failed(4, "B"), good(5, 0x00FF00), failed(6, "B")});
    EXPECT_EQ(errors, "Composition: A\nComposition: B\nComposition: B\n");
    // Result 6 failed, so the validity flag describes the latest result while the fields below
    // still describe result 5.
    EXPECT_FALSE(shown.lastResultValid);
    EXPECT_EQ(shown.frame.pixels, picture(0x00FF00).pixels) << "the last good picture stays";
    EXPECT_EQ(shown.visibleSequence, 5u);
    EXPECT_EQ(shown.visibleSourceFrame, 105u);
    EXPECT_EQ(shown.visibleSubmitted, SteadyTime{} + 5ms);
    // Two of the six results were good; failures do not count.
    EXPECT_EQ(shown.presentedFrames, 2u);
}

TEST_F(FrameResults, TheReplacedPictureGoesBackToTheComposerForItsStorage) {
    take({good(1, 0x0000FF)});
    // Kept only for comparing addresses. It is not read through, as the storage changes hands in
    // the next step.
    std::uint32_t* const firstStorage = shown.frame.pixels.data();
    take({good(2, 0x00FF00)});
    // If both pictures had the same address, the final comparison could not show whose storage
    // came back.
    ASSERT_NE(shown.frame.pixels.data(), firstStorage);

    const std::vector<std::uint8_t> bytes(8);
    composer.submit({bytes, bytes, bytes, bytes, bytes, bytes}, 0, 0);
    // The wait makes sure that the callback has run before its record is read.
    ASSERT_TRUE(composer.waitFor(1, 3000ms));
    // Exactly one composition ran, and it was given the first picture's buffer to write into.
    EXPECT_EQ(storageSeen, std::vector<std::uint32_t*>{firstStorage});
}

TEST_F(FrameResults, TraceRowsForGoodResultsOnlyAndANearBlackSnapshotAfterFiveSeconds) {
    const test::ScratchDirectory scratch(test::currentTestName());
    files.videoFrames.open("video.csv");
    files.performanceFrames.open("performance.csv");
    // 7.5 has an exact binary form, so it can be looked for as text in the row.
    game.coreMaxMs = 7.5;
    // 5.5 seconds is past the five-second mark, and colour 0 makes the good picture entirely
    // black, which together call for the snapshot.
    take({failed(1, "A"), good(2, 0)}, 5.5);
    // Closing writes out buffered rows before the files are opened again for reading.
    files.videoFrames.close();
    files.performanceFrames.close();

    std::ifstream video("video.csv");
    std::string row;
    ASSERT_TRUE(std::getline(video, row));
    EXPECT_EQ(row, "2,0,0,0,1,0");
    EXPECT_FALSE(std::getline(video, row)) << "no row for the failed result";
    std::ifstream performance("performance.csv");
    ASSERT_TRUE(std::getline(performance, row));
    EXPECT_NE(row.find(",7.5,"), std::string::npos) << row;
    EXPECT_EQ(game.coreMaxMs.load(), 0.0) << "read and reset in one exchange";
    // The number in the name matches the sequence of the good result.
    EXPECT_TRUE(std::filesystem::exists("native-near-black-2.bmp"));
}

TEST(PaintTimes, IntervalsFromTheSecondPaintOnAndAtMostThirtyThousand) {
    PaintTimes paints;
    // The inclusive bound gives 30,002 paints and so 30,001 intervals, one more than may be kept.
    // The paint count goes on past the limit while the list stops growing.
    for (int i = 0; i <= 30'001; ++i) {
        paints.count(SteadyTime{} + std::chrono::milliseconds(2 * i));
    }
    EXPECT_EQ(paints.paintedFrames, 30'002u);
    ASSERT_EQ(paints.intervals.size(), PaintTimes::kMaxIntervals);
    // Paints lie 2 ms apart, so the first kept value is a true interval and not a zero for the
    // first paint.
    EXPECT_DOUBLE_EQ(paints.intervals.front(), 2.0);
}

// A Direct3D presenter whose answers the test scripts; the call named `failing` throws.
struct ScriptedPresenter {
    bool isReady = true;
    bool drawSucceeds = true;
    bool presentSucceeds = true;
    std::string failing;
    std::vector<std::string> calls;

    bool ready() {
        call("ready");
        return isReady;
    }
    bool draw(const NativeFrame&, bool, int) {
        call("draw");
        return drawSucceeds;
    }
    bool present() {
        call("present");
        return presentSucceeds;
    }
    // The name is recorded before the throw, so a failing call still shows up in the list. Each
    // scripted method comes through here first, so a throw takes precedence over its scripted
    // answer.
    void call(const std::string& name) {
        calls.push_back(name);
        if (name == failing) {
            throw std::runtime_error(name + " failed: 0x887a0005");
        }
    }
};

TEST(GpuPresentation, DrawsEachPictureOnceAndPresentsItAgainOnlyAfterARefusal) {
    ScriptedPresenter presenter;
    ShownFrames shown;
    GpuSequences sequences;
    // One pass of the loop. It returns notReady both when nothing is due and when the presenter
    // says so; the cleared call list tells them apart, since it stays empty in the first case.
    const auto step = [&] {
        presenter.calls.clear();
        if (!sequences.due(shown)) {
            return GpuStep::notReady;
        }
        return presentShownFrame(presenter, shown, sequences, false, 0, [] { return SteadyTime{}; })
            .step;
    };
    using Calls = std::vector<std::string>;

    EXPECT_FALSE(sequences.due(shown)) << "nothing to show yet";
    shown.frame = picture(1);
    shown.visibleSequence = 1;
    // A presenter that is not ready costs the picture nothing: no draw is tried and the sequence
    // stays due.
    presenter.isReady = false;
    EXPECT_EQ(step(), GpuStep::notReady);
    EXPECT_EQ(presenter.calls, Calls{"ready"});

    presenter.isReady = true;
    // The draw succeeds and only the present is refused, so the sequence counts as drawn but not
    // as presented. The next pass therefore goes from ready straight to present.
    presenter.presentSucceeds = false;
    EXPECT_EQ(step(), GpuStep::presentRefused);
    EXPECT_EQ(presenter.calls, (Calls{"ready", "draw", "present"}));
    presenter.presentSucceeds = true;
    EXPECT_EQ(step(), GpuStep::presented);
    EXPECT_EQ(presenter.calls, (Calls{"ready", "present"})) << "no second draw";
    EXPECT_FALSE(sequences.due(shown)) << "a presented sequence is not presented again";

    // A new sequence makes a draw necessary again, even though the picture's pixels have not
    // changed.
    shown.visibleSequence = 2;
    presenter.drawSucceeds = false;
    EXPECT_EQ(step(), GpuStep::drawRefused);
    EXPECT_EQ(presenter.calls, (Calls{"ready", "draw"})) << "no present without a draw";
    // A refused draw leaves the sequence unpresented, so a later pass can try again.
    EXPECT_TRUE(sequences.due(shown));
}

// A Direct3D presenter over a composer that starts with filter 0, as with a presenter, and
// launcher settings asking for Scale2x.
class GpuFallBack : public ::testing::Test {
protected:
    // Sequence 1 makes a picture due at once, and filter 2 differs from the composer's 0, so a
    // fallback shows as a change of filter.
    GpuFallBack() {
        shown.frame = picture(1);
        shown.visibleSequence = 1;
        settings.filter = 2;
    }

    // One pass; the clock's readings go into the presenter's calls.
    void pass(const std::string& failing) {
        // Needs a live presenter. A pass that fell back has destroyed it, so a test has to create
        // another before calling this again.
        presenter->failing = failing;
        const auto clock = [this] {
            presenter->calls.push_back("clock");
            return SteadyTime{} + 7ms;
        };
        presentOrFallBack(
            presenter, shown, sequences, settings, clock,
            [this](SteadyTime start) {
                // The time is stored before the optional throw, which stands for a failure in the
                // work that follows a successful present.
                presentedAt.push_back(start);
                if (failingAfterPresent) {
                    throw std::runtime_error("Performance row failed");
                }
            },
            GpuFallback{errors, composer, [this] { ++repaints; }});
    }

    // Handed over as the owning pointer, so the fallback can destroy the presenter; null
    // afterwards means GDI has taken over.
    std::unique_ptr<ScriptedPresenter> presenter = std::make_unique<ScriptedPresenter>();
    ShownFrames shown;
    GpuSequences sequences;
    LaunchSettings settings;
    NativeFrameComposer composer{
        0, [](const NativeVideoView&, NativeFrame& frame) { frame = picture(0x123456); }};
    std::ostringstream errors;
    std::vector<SteadyTime> presentedAt;
    bool failingAfterPresent = false;
    int repaints = 0;
};

TEST_F(GpuFallBack, APresentedPictureIsCountedFromTheTimeTakenOnceReady) {
    pass("");
    ASSERT_NE(presenter, nullptr);
    // The clock is read after ready and before draw, so the time passed on leaves out the
    // readiness check but includes drawing and presenting.
    EXPECT_EQ(presenter->calls, (std::vector<std::string>{"ready", "clock", "draw", "present"}));
    EXPECT_EQ(presentedAt, std::vector<SteadyTime>{SteadyTime{} + 7ms});
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(composer.presentationFilter(), 0);
    EXPECT_EQ(repaints, 0);
}

// The steps differ but the outcome must not: presenter gone, one line with the exception's text,
// the settings' filter given to the composer and one repaint.
TEST_F(GpuFallBack, AFailureAtAnyStepHandsTheRunToGdi) {
    struct Case {
        const char* failing;
        bool afterPresent;
        const char* line;
    };
    for (const Case& c : {
             Case{"ready", false, "GPU presentation fallback to GDI: ready failed: 0x887a0005\n"},
             Case{"draw", false, "GPU presentation fallback to GDI: draw failed: 0x887a0005\n"},
             Case{"present", false,
                  "GPU presentation fallback to GDI: present failed: 0x887a0005\n"},
             Case{"", true, "GPU presentation fallback to GDI: Performance row failed\n"},
         }) {
        SCOPED_TRACE(c.line);
        // The previous case destroyed the presenter and changed the filter, so both are set up
        // afresh. Clearing the sequences makes picture 1 due again.
        presenter = std::make_unique<ScriptedPresenter>();
        sequences = {};
        composer.setPresentationFilter(0);
        errors.str("");
        repaints = 0;
        // In the last case all presenter calls succeed and the callback throws; that must lead to
        // the same fallback.
        failingAfterPresent = c.afterPresent;
        pass(c.failing);
        EXPECT_EQ(presenter, nullptr) << "the presenter is destroyed";
        EXPECT_EQ(errors.str(), c.line);
        EXPECT_EQ(composer.presentationFilter(), 2) << "Scale2x is the composer's work again";
        EXPECT_EQ(repaints, 1) << "the window is painted again with GDI";
    }
}

TEST(KeyMessages, OnlyAFirstKeyDownBelow256IsAKeyEventAndEscapeAlwaysCloses) {
    constexpr std::intptr_t kFirst = 0x002C0001;  // repeat count 1, a scan code
    constexpr std::intptr_t kRepeat = 0x402C0001; // bit 30: the key was already down
    // These two are the Windows message numbers WM_KEYUP and WM_CHAR.
    constexpr std::uint32_t kKeyUp = 0x0101;
    constexpr std::uint32_t kChar = 0x0102;
    struct Case {
        std::uint32_t message;
        std::uintptr_t key;
        std::intptr_t lParam;
        bool event;
        KeyOutcome outcome;
    };
    // 0xFF and 0x100 stand on either side of the table's limit. Escape closes on a first and on a
    // repeated key-down, though only the first is an event, and its key-up is passed on.
    for (const Case& c : {
             Case{kKeyDownMessage, 'Z', kFirst, true, KeyOutcome::passOn},
             Case{kKeyDownMessage, 'Z', kRepeat, false, KeyOutcome::passOn},
             Case{kKeyDownMessage, 0xFF, kFirst, true, KeyOutcome::passOn},
             Case{kKeyDownMessage, 0x100, kFirst, false, KeyOutcome::passOn},
             Case{kKeyDownMessage, kEscapeKey, kFirst, true, KeyOutcome::closeWindow},
             Case{kKeyDownMessage, kEscapeKey, kRepeat, false, KeyOutcome::closeWindow},
             Case{kKeyUp, 'Z', kFirst, false, KeyOutcome::passOn},
             Case{kKeyUp, kEscapeKey, kFirst, false, KeyOutcome::passOn},
             Case{kChar, 'Z', kFirst, false, KeyOutcome::passOn},
         }) {
        SCOPED_TRACE(::testing::Message() << c.message << " key " << c.key << " " << c.lParam);
        KeyEvents events{};
        EXPECT_EQ(handleKeyMessage(events, c.message, c.key, c.lParam), c.outcome);
        // Comparing the whole table also catches a count written to the wrong key. The key is used
        // as an index only where an event is expected, which keeps 0x100 out.
        KeyEvents expected{};
        if (c.event) {
            expected[c.key] = 1;
        }
        EXPECT_EQ(events, expected);
    }
}

// The window procedure's key events taken by the keyboard poll, with the key state reading up
// so that only the taps count.
class KeyTaps : public ::testing::Test {
protected:
    // The two values differ only in bit 30, the mark of an auto-repeat.
    void keyDown(std::uintptr_t key, bool repeat) {
        handleKeyMessage(events, kKeyDownMessage, key, repeat ? 0x40000001 : 0x00000001);
    }
    // The key state callback reports each key as up, so a set contact can only come from a
    // recorded key-down. Element 0 holds player 1's contacts.
    std::uint8_t player1(std::uint64_t tickMs) {
        return contacts.poll(
            {}, events, [](std::uint8_t) { return false; }, tickMs, true)[0];
    }

    KeyEvents events{};
    ControllerContacts contacts;
};

// The tap is taken at 1000 and holds for 100 ms, so it reads down at 1099 and up at 1100. Had the
// repeat before the poll at 1050 renewed it, it would have lasted until 1150.
TEST_F(KeyTaps, AutoRepeatsDoNotRenewATap) {
    keyDown('Z', false);
    EXPECT_EQ(player1(1000), 0x01);
    keyDown('Z', true);
    EXPECT_EQ(player1(1050), 0x01);
    keyDown('Z', true);
    EXPECT_EQ(player1(1099), 0x01);
    EXPECT_EQ(player1(1100), 0x00) << "100 ms from the first key-down's poll";
    keyDown('Z', false);
    EXPECT_EQ(player1(1200), 0x01) << "a new press is a new tap";
}

TEST_F(KeyTaps, LosingTheFocusDropsTapsNotYetTaken) {
    keyDown('X', false);
    keyDown('C', false);
    // No poll runs between the key-downs and this message, so both taps are still waiting when the
    // focus goes.
    EXPECT_EQ(handleKeyMessage(events, kKillFocusMessage, 0, 0), KeyOutcome::passOn);
    EXPECT_EQ(events, KeyEvents{});
    // Focus back before the next poll: the keys pressed before the loss are gone.
    EXPECT_EQ(player1(1000), 0x00);
}

TEST(SmokeSnapshots, OnePerNewFiveSecondPeriod) {
    struct Case {
        double elapsed;
        std::int32_t lastPeriod;
        std::optional<std::uint64_t> seconds;
        std::int32_t periodAfter;
    };
    // The period is the elapsed time divided by five, rounded down, and a snapshot is due when it
    // has passed the last one. At 17.0 it is 3, which gives 15 seconds.
    const Case cases[] = {
        {4.999, 0, std::nullopt, 0},
        {5.0, 0, 5, 1},
        {9.9, 1, std::nullopt, 1},
        {10.0, 1, 10, 2},
        {17.0, 1, 15, 3}, // a skipped period is not saved
    };
    for (const Case& c : cases) {
        // A copy, because the call moves the period forward through its argument.
        std::int32_t period = c.lastPeriod;
        EXPECT_EQ(smokeSnapshotDue(c.elapsed, period), c.seconds) << c.elapsed;
        EXPECT_EQ(period, c.periodAfter) << c.elapsed;
    }
}

TEST(TestStall, TheVariableGivesOnePauseOfAtMost250MillisecondsAfter25Seconds) {
    // Leading digits count, so "40ms" gives 40, and text without them gives 0. Values above 250
    // are cut to 250, including one too long for a 64-bit integer.
    const std::pair<const char*, std::uint32_t> values[] = {
        {nullptr, 0}, {"0", 0},     {"abc", 0},    {"", 0},
        {"40", 40},   {"40ms", 40}, {"1000", 250}, {"99999999999999999999", 250},
    };
    for (const auto& [text, ms] : values) {
        EXPECT_EQ(TestStall(text).milliseconds(), ms) << (text ? text : "absent");
    }
    TestStall stall("1000");
    // Asking too early must not use up the single pause, which is still there at 25.0.
    EXPECT_FALSE(stall.due(24.99));
    EXPECT_TRUE(stall.due(25.0));
    EXPECT_FALSE(stall.due(30.0)) << "at most once";
    EXPECT_EQ(stall.line(), "Test UI pause: 250 ms; native game thread remains independent");
    // A pause of zero length never comes due, even past the 25 seconds.
    EXPECT_FALSE(TestStall("0").due(30.0));
}

} // namespace
} // namespace velmora

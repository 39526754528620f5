/*
 * Calls reportFatalError with the error that ended the run, a frame, recorded samples and a set of
 * writers, some of which raise. Whatever the writers do, the call must return 3, print the error's
 * text as one line and let nothing escape. The picture and the sound are saved independently, so a
 * failure of one must not keep the other from its file.
 */
#include "app/fatal_error.hpp"
#include "tests/support/scratch_directory.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <sstream>
#include <stdexcept>
#include <vector>

// The top-level handler after a fatal error, with writers that fail as they do after a failed
// allocation: the message and status 3 must come through whatever the saves do.
namespace velmora {
namespace {

namespace fs = std::filesystem;

void bitmapOutOfMemory(const NativeFrame&, const std::string&) {
    throw std::bad_alloc();
}

void waveOutOfMemory(std::span<const std::int16_t>) {
    throw std::bad_alloc();
}

void bitmapFailsOtherwise(const NativeFrame&, const std::string&) {
    // An int slips past a handler for std::exception, so this case needs a catch for everything.
    throw 7; // not even a standard exception
}

TEST(FatalError, TheMessageAndStatusThreeSurviveSavesThatFailAndEachSaveRunsOnItsOwn) {
    struct Case {
        const char* what;
        bool picture;
        bool sound;
        FatalErrorWriters writers;
        bool bitmapWritten;
        bool waveWritten;
    };
    const FatalErrorWriters real;
    const Case cases[] = {
        {"both saved", true, true, real, true, true},
        {"no picture, no sound", false, false, real, false, false},
        {"the picture's save fails", true, true, {bitmapOutOfMemory, saveWave}, false, true},
        {"the sound's save fails", true, true, {saveBitmap, waveOutOfMemory}, true, false},
        {"both fail", true, true, {bitmapOutOfMemory, waveOutOfMemory}, false, false},
        {"a failure of another kind", true, true, {bitmapFailsOtherwise, saveWave}, false, true},
    };
    const std::bad_alloc failure; // what ended the run
    for (const Case& c : cases) {
        // The directory lives for one case; files left by the case before would otherwise satisfy
        // the exists checks below.
        const test::ScratchDirectory scratch(test::currentTestName());
        NativeFrame frame;
        if (c.picture) {
            frame = {2, 1, {0x123456, 0x654321}};
        }
        // Round brackets mean count and value: four samples of 1, or none at all. An empty
        // recording leaves no wave file.
        const std::vector<std::int16_t> recorded(c.sound ? 4 : 0, 1);
        std::ostringstream err;
        // Starts at a value other than 3, so the status has to come from the call.
        int status = 0;
        EXPECT_NO_THROW(status = reportFatalError(failure, frame, recorded, err, c.writers))
            << c.what;
        EXPECT_EQ(status, 3) << c.what;
        EXPECT_EQ(err.str(), std::string(failure.what()) + "\n") << c.what;
        EXPECT_EQ(fs::exists("native-frame.bmp"), c.bitmapWritten) << c.what;
        EXPECT_EQ(fs::exists("native-audio.wav"), c.waveWritten) << c.what;
    }
}

} // namespace
} // namespace velmora

#include "app/output_file.hpp"
#include "tests/app/unwritable_names.hpp"
#include "tests/support/board_images.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/stream_capture.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

// A file that cannot be written whole costs one line on standard error, leaves no cut file behind
// and removes nothing the writer did not make.
namespace velmora {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kBytes(64 * 1024, 0x5A);

TEST(OutputFile, AWholeFileLeavesNoLine) {
    const test::ScratchDirectory scratch(test::currentTestName());
    const test::StreamCapture errors(std::cerr);
    writeDiagnosticFile("dump.bin", kBytes);
    writeDiagnosticText("dump.txt", [](std::ostream& out) { out << "M 1 2\n"; });
    EXPECT_EQ(test::readFile("dump.bin"), kBytes);
    EXPECT_EQ(test::readText("dump.txt"), "M 1 2\n");
    EXPECT_EQ(errors.text(), "");
}

TEST(OutputFile, AFileThatCannotBeWrittenWholeCostsOneLineNamingIt) {
    const test::ScratchDirectory scratch(test::currentTestName());
    for (const test::Unwritable kind : test::unwritableKinds()) {
        SCOPED_TRACE(test::describe(kind));
        test::makeUnwritable("dump.bin", kind);
        test::makeUnwritable("dump.txt", kind);
        EXPECT_FALSE(writeWholeFile("dump.bin", kBytes));
        const test::StreamCapture errors(std::cerr);
        writeDiagnosticFile("dump.bin", kBytes);
        writeDiagnosticText("dump.txt", [](std::ostream& out) { out << "M 1 2\n"; });
        EXPECT_EQ(errors.text(), "Cannot write dump.bin\nCannot write dump.txt\n");
        EXPECT_TRUE(test::leftAlone("dump.bin", kind));
        EXPECT_TRUE(test::leftAlone("dump.txt", kind));
        fs::remove_all("dump.bin");
        fs::remove_all("dump.txt");
    }
    const test::StreamCapture errors(std::cerr);
    writeDiagnosticFile("no-such-folder/dump.bin", kBytes);
    EXPECT_EQ(errors.text(), "Cannot write no-such-folder/dump.bin\n");
    EXPECT_FALSE(fs::exists("no-such-folder"));
}

TEST(OutputFile, AFileCutShortIsRemoved) {
#ifdef _WIN32
    GTEST_SKIP() << "a file-size limit is a POSIX resource limit: the cut file is tested natively";
#else
    const test::ScratchDirectory scratch(test::currentTestName());
    test::writeFile("dump.bin", {1, 2, 3}); // the last run's file, truncated and rewritten
    // Past the limit a write fails as on a full disk; the signal that goes with it is ignored.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = writeWholeFile("dump.bin", kBytes);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists("dump.bin")) << "no cut file is left to pass for a whole one";
#endif
}

} // namespace
} // namespace velmora

/*
 * Checks readLauncherFile, readLaunchSettings and inputFileThread against real files on Windows,
 * in a scratch folder that is created and removed around each test. The last test starts
 * launcher_file_writer.exe from the folder of the test executable and samples the box under its
 * mutex while the thread reads and the other process rewrites the file.
 */
#include "host/executable_path.hpp"
#include "host/input_file_thread.hpp"
#include "host/launch_settings.hpp"
#include "tests/host/child_process.hpp"
#include "tests/host/scratch_path.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <windows.h>

namespace velmora {
namespace {

// Files in a scratch folder whose names are not plain ASCII, so that wide paths are used.
class LauncherFiles : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path write(const std::string& text) const {
        // Binary mode keeps line ends as given, so lengths and texts compare exactly.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    const std::filesystem::path folder = test::scratchPath("launcher");
    // Has to stay below folder, as members are initialized in the order of their declaration.
    const std::filesystem::path file = folder / L"entrada-\u00f1\u6f22.txt";
};

TEST_F(LauncherFiles, OneReadOfAtMostOneByteBeyondTheLimit) {
    EXPECT_EQ(readLauncherFile(file), std::nullopt);
    // The one byte beyond 1023 is enough to tell that a text is too long, so 4096 bytes also come
    // back as 1024. An existing empty file gives an empty string, not nullopt.
    for (const std::size_t size : {0u, 11u, 1023u, 1024u, 4096u}) {
        SCOPED_TRACE(size);
        const std::string text(size, '7');
        write(text);
        EXPECT_EQ(readLauncherFile(file), text.substr(0, 1024));
    }
}

TEST_F(LauncherFiles, ReadsBesideAWriterButNotPastAnExclusiveLock) {
    write("1 0 0 0 0 0");
    // Sharing has to be agreed from both sides: this handle permits readers, and the reader's own
    // open must permit a handle that already has write access.
    const HANDLE shared = CreateFileW(file.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(shared, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readLauncherFile(file), "1 0 0 0 0 0");
    CloseHandle(shared);
    // A share mode of 0 makes any further open fail while this handle lives.
    const HANDLE locked = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(readLauncherFile(file), std::nullopt);
    CloseHandle(locked);
}

TEST_F(LauncherFiles, LaunchSettingsFromAWidePath) {
    EXPECT_EQ(readLaunchSettings(write("VELMORA_NATIVE_V2 1920 1080 1 0 2 70 0 0\n")).width, 1920);
}

// The thread follows a launcher process that keeps rewriting and replacing the file.
TEST_F(LauncherFiles, TheThreadFollowsAnotherProcessRewritingTheFile) {
    write("0 0 0 0 0 0\n");
    std::atomic<bool> running{true};
    LauncherPacketBox box;
    HostPhases phases(false);
    // Declared after running, box and phases, which it uses by reference: if the test leaves
    // early, the destructor requests a stop and joins before they are destroyed.
    std::jthread thread(
        [&](std::stop_token stop) { inputFileThread(running, stop, file, box, phases); });

    const std::filesystem::path writer =
        executablePath().parent_path() / L"launcher_file_writer.exe";
    test::ChildProcess launcher(L"\"" + writer.wstring() + L"\" \"" + file.wstring() + L"\" 300",
                                folder);
    std::set<std::string> seen;
    std::size_t longest = 0;
    // Until the last record arrives, or a little after the launcher has ended without it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ended = false;
    while (!seen.contains("final 0 0 0 0 0\n") && std::chrono::steady_clock::now() < deadline) {
        if (!ended && launcher.exited()) {
            ended = true;
            // With the writer gone, the thread needs only a moment to pick up the last text. The
            // minimum can shorten the 20 seconds but never extend them.
            deadline =
                std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(1));
        }
        std::string text;
        {
            const std::lock_guard lock(box.mutex);
            text = box.text;
        }
        longest = std::max(longest, text.size());
        seen.insert(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string output;
    // The writer returns 0 only if its writes and swaps all succeeded, even with the thread
    // opening the same file.
    EXPECT_EQ(launcher.finish(output), 0u) << output;
    thread.request_stop();
    thread.join();

    EXPECT_TRUE(seen.contains("final 0 0 0 0 0\n"));
    // Sampling can miss records, so only a small part of the 301 written is asked for.
    EXPECT_GT(seen.size(), 10u);
    // Every seventh record carries 2000 extra spaces and must not reach the box.
    EXPECT_LE(longest, 1023u);
}

} // namespace
} // namespace velmora

/*
 * Drives inputFileThread with a scripted reader, a fake clock and a callback in place of the
 * sleep, so the first three tests run it on the calling thread without files or delays. Each pass
 * takes one scripted read, and the callback records what the box holds before moving on. The last
 * test runs the body on a real thread and copies the text under the box's mutex while it writes.
 */
#include "host/input_file_thread.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

// Shared by the tests and never reset. It only moves forward, so differences hold whatever value a
// test starts from.
std::int64_t fakeNs = 0;
std::int64_t fakeClock() {
    return fakeNs;
}

// Runs the thread body on this thread over a script of reads, one per pass; the sleep after the
// last one ends the run. Returns the box's text after every pass.
struct ScriptedRun {
    std::vector<std::optional<std::string>> reads;
    std::atomic<bool> running{true};
    std::stop_source stop;
    LauncherPacketBox box;
    HostPhases phases{true, fakeClock};
    std::vector<std::filesystem::path> paths;
    std::vector<std::string> texts;

    void run() {
        std::size_t next = 0;
        inputFileThread(
            running, stop.get_token(), "launcher.txt", box, phases,
            [&](const std::filesystem::path& path) {
                paths.push_back(path);
                fakeNs += 9'000'000; // every read takes 9 ms
                return reads.at(next);
            },
            [&] {
                texts.push_back(box.text);
                // Stepping here and clearing running at the last read keeps next inside reads,
                // where at() would otherwise throw.
                if (++next == reads.size()) {
                    running = false;
                }
            });
    }
};

TEST(InputFileThread, ReadsUpTo1023BytesReplaceTheText) {
    ScriptedRun run;
    const std::string record = "1 0 0 0 0 0";
    const std::string longest(1023, ' ');
    const std::string tooLong(1024, '1');
    // A missing read and one of 1024 bytes leave the earlier text in place, while an empty read
    // does replace it.
    run.reads = {record, std::nullopt, longest, tooLong, std::string(), tooLong};
    run.run();
    EXPECT_EQ(run.texts, (std::vector<std::string>{record, record, longest, longest, "", ""}));
    EXPECT_EQ(run.paths, std::vector<std::filesystem::path>(6, "launcher.txt"));
}

TEST(InputFileThread, EveryReadIsAnInputFilePhase) {
    ScriptedRun run;
    run.reads = {std::nullopt, "2 0 0 0 0 0", std::nullopt};
    run.run();
    // Failed reads are timed like the others: the clock advances inside the reader, so each event
    // spans 9 ms.
    ASSERT_EQ(run.phases.events().size(), 3u);
    for (const HostPhases::Event& event : run.phases.events()) {
        EXPECT_EQ(event.phase, static_cast<std::uint32_t>(HostPhases::Phase::InputFile));
        EXPECT_DOUBLE_EQ(event.milliseconds, 9.0);
    }
}

TEST(InputFileThread, EndsAtAStopRequestOrWhenNotRunning) {
    ScriptedRun stopped;
    stopped.reads = {std::nullopt, std::nullopt, std::nullopt};
    stopped.stop.request_stop();
    stopped.run();
    EXPECT_TRUE(stopped.paths.empty());

    ScriptedRun cleared;
    cleared.reads = {std::nullopt};
    cleared.running = false;
    cleared.run();
    EXPECT_TRUE(cleared.paths.empty());
}

TEST(InputFileThread, TheGameThreadCopiesWhileTheThreadWrites) {
    std::atomic<bool> running{true};
    LauncherPacketBox box;
    HostPhases phases(false);
    std::atomic<std::uint64_t> sequence{0};
    std::jthread thread([&](std::stop_token stop) {
        inputFileThread(
            running, stop, "launcher.txt", box, phases,
            [&](const std::filesystem::path&) { return std::to_string(++sequence) + " 0 0 0 0 0"; },
            [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
    });
    // A copy is either empty, before the first store, or a whole record.
    while (sequence < 50) {
        std::string copy;
        {
            const std::lock_guard lock(box.mutex);
            copy = box.text;
        }
        EXPECT_TRUE(copy.empty() || copy.ends_with(" 0 0 0 0 0")) << copy;
    }
    thread.request_stop();
    thread.join();
    // The stop ends the thread after its last read, whose text stands in the box.
    EXPECT_EQ(box.text, std::to_string(sequence) + " 0 0 0 0 0");
    EXPECT_TRUE(running);
}

} // namespace
} // namespace velmora

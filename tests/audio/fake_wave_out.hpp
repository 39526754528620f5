#pragma once

#include "audio/wave_out_device.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

// How a scripted wave-out device answers and what it was asked. The test owns it, so that it
// outlives the stream that owns the device. Blocks finish only when the test says so.
struct WaveOutScript {
    static constexpr std::uint32_t kDone = 1;

    bool openSucceeds = true;
    int failingPause = 0; // the pause call of this number (from 1) fails; 0: none
    bool restartSucceeds = true;
    bool prepareSucceeds = true;
    bool writeSucceeds = true;
    std::optional<std::string> name;

    // Every call in order; calls about a block carry its number, counted from 1 by prepare:
    // "prepare 3", "write 3", "done 3", "unprepare 3".
    std::vector<std::string> calls;
    WaveFormat format;
    std::vector<std::vector<std::int16_t>> written; // each written block's samples
    std::deque<WaveHeader*> queue;                  // written and not yet done, oldest first
    std::uint32_t blocks = 0;
    int pauses = 0;

    // The oldest `count` queued blocks finish.
    void finish(std::size_t count = 1) {
        for (; count > 0 && !queue.empty(); --count) {
            queue.front()->flags |= kDone;
            queue.pop_front();
        }
    }
    void finishAll() { finish(queue.size()); }
    // One block finishes out of turn, as a device never does.
    void finishOnly(std::uint32_t number) {
        std::erase_if(queue, [&](WaveHeader* header) {
            if (header->reserved != number) {
                return false;
            }
            header->flags |= kDone;
            return true;
        });
    }

    // The calls made since `mark` (an earlier calls.size()).
    std::vector<std::string> callsSince(std::size_t mark) const {
        return {calls.begin() + static_cast<std::ptrdiff_t>(mark), calls.end()};
    }
};

class FakeWaveOut final : public WaveOutDevice {
public:
    explicit FakeWaveOut(WaveOutScript& script) : script(script) {}

    bool open(const WaveFormat& format) override {
        script.calls.push_back("open");
        script.format = format;
        return script.openSucceeds;
    }
    bool pause() override {
        script.calls.push_back("pause");
        return ++script.pauses != script.failingPause;
    }
    bool restart() override {
        script.calls.push_back("restart");
        return script.restartSucceeds;
    }
    void reset() override {
        script.calls.push_back("reset");
        script.finishAll();
    }
    void close() override { script.calls.push_back("close"); }
    std::optional<std::string> productName() override {
        script.calls.push_back("name");
        return script.name;
    }
    // The device's own field of the header carries the block's number.
    bool prepare(WaveHeader& header) override {
        header.reserved = ++script.blocks;
        script.calls.push_back(about("prepare", header));
        return script.prepareSucceeds;
    }
    bool write(WaveHeader& header) override {
        script.calls.push_back(about("write", header));
        if (!script.writeSucceeds) {
            return false;
        }
        const auto* samples = reinterpret_cast<const std::int16_t*>(header.data);
        script.written.emplace_back(samples, samples + header.bufferLength / 2);
        script.queue.push_back(&header);
        return true;
    }
    void unprepare(WaveHeader& header) override {
        script.calls.push_back(about("unprepare", header));
    }
    bool done(const WaveHeader& header) override {
        script.calls.push_back(about("done", header));
        return (header.flags & WaveOutScript::kDone) != 0;
    }

private:
    static std::string about(const char* call, const WaveHeader& header) {
        return std::string(call) + " " + std::to_string(header.reserved);
    }

    WaveOutScript& script;
};

} // namespace velmora::test

#include "app/replay.hpp"
#include "app/video_dump.hpp"
#include "tests/fuzz/compositor_refusals.hpp"
#include "tests/fuzz/harness.hpp"
#include "tests/fuzz/scratch_files.hpp"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string_view>

// The replay mode in a scratch folder holding a video-state dump of the demo, one of whose six
// files the input replaces: its own bytes, the dump's file with bytes changed, cut or
// lengthened, missing, a directory, a looping link or an endless device. A replay that ends
// well leaves a picture of the composed size.
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReplayRefusals[] = {"Invalid video snapshot",
                                                "Cannot write native-replayed-frame.bmp"};

constexpr auto kRefusals = [] {
    std::array<std::string_view,
               velmora::fuzz::kCompositorRefusals.size() + std::size(kReplayRefusals)>
        all{};
    const auto next = std::copy(velmora::fuzz::kCompositorRefusals.begin(),
                                velmora::fuzz::kCompositorRefusals.end(), all.begin());
    std::copy(std::begin(kReplayRefusals), std::end(kReplayRefusals), next);
    return all;
}();

constexpr std::uintmax_t kBitmapHeaderBytes = 54;

// The replay's working directory for one input; libFuzzer's own paths may be relative to the
// one before.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const fs::path& folder) : before_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingDirectory() { fs::current_path(before_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path before_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return velmora::fuzz::exercise(data, size, kRefusals, [](velmora::fuzz::Input& input) {
        const fs::path dump = VELMORA_REPLAY_STATE;
        const fs::path& folder = velmora::fuzz::freshScratch();
        const std::uint32_t target = input.below(velmora::kVideoDumpFiles.size());
        const fs::path replaced =
            velmora::fuzz::replacement(input, dump / velmora::kVideoDumpFiles[target].name);
        for (std::uint32_t i = 0; i < velmora::kVideoDumpFiles.size(); ++i) {
            const fs::path file = folder / velmora::kVideoDumpFiles[i].name;
            const fs::path from = i == target ? replaced : dump / file.filename();
            if (from != file) {
                fs::create_symlink(from, file);
            }
        }
        const WorkingDirectory inFolder(folder);
        velmora::NativeFrame frame;
        velmora::runReplay(frame);
        if (frame.pixels.size() != std::size_t{frame.width} * frame.height ||
            fs::file_size(velmora::kReplayedFrameFile) !=
                kBitmapHeaderBytes + 4 * frame.pixels.size()) {
            velmora::fuzz::finding("replay", "a picture of another size than composed");
        }
    });
}

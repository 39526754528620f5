#include "app/fatal_error.hpp"

#include "app/end_of_run.hpp"

namespace velmora {
namespace {

// The error may have been a failed allocation, and a writer needs memory for its bytes: a save
// that fails in its turn is dropped, so that neither the other save nor the status is lost.
template <typename Save> void tryToSave(Save&& save) {
    try {
        save();
    } catch (...) {
    }
}

} // namespace

int reportFatalError(const std::exception& error, const NativeFrame& frame,
                     std::span<const std::int16_t> recorded, std::ostream& err,
                     const FatalErrorWriters& writers) {
    err << error.what() << '\n';
    if (frame.width != 0) {
        tryToSave([&] { writers.bitmap(frame, kFinalFrameFile); });
    }
    if (!recorded.empty()) {
        tryToSave([&] { writers.wave(recorded); });
    }
    return kFatalStatus;
}

} // namespace velmora

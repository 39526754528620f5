/*
 * Pairs each span of the view with the dump file at the same index.
 */
#include "app/video_dump.hpp"

#include "app/output_file.hpp"

namespace velmora {

void dumpVideo(const NativeVideoView& view) {
    const auto spans = viewSpans(view);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        writeDiagnosticFile(kVideoDumpFiles[i].name, spans[i]);
    }
}

} // namespace velmora

/*
 * Formats a RunSummary as one line of JSON. summaryLine chains one add call per member on a
 * temporary JsonMembers, whose stream collects the text, and close ends the object and returns it.
 * The order of the calls is the order of the keys in the line.
 */
#include "app/summary_line.hpp"

#include <sstream>

namespace velmora {
namespace {

// An object's members in order, the first after "{" and the others after ",": each the quoted
// key, a colon and the value as the stream formats it.
class JsonMembers {
public:
    // Neither key nor value is escaped, and strings get no quotes, which is how the text "false"
    // becomes a JSON boolean. A one-byte integer would print as a character, so values need wider
    // types. Adding "a" as 3 and "b" as 4 builds {"a":3,"b":4 until close adds the brace.
    template <typename Value> JsonMembers& add(const char* key, const Value& value) {
        out_ << (first_ ? "{" : ",") << '"' << key << "\":" << value;
        first_ = false;
        return *this;
    }
    // Needs at least one add before it, since the first add writes the opening brace.
    std::string close() {
        out_ << "}\n";
        return out_.str();
    }

private:
    std::ostringstream out_;
    bool first_ = true;
};

} // namespace

// The temporary lives until the end of the full expression, and close returns a string of its own.
// Doubles keep six significant digits, so 1234.5678 is written as 1234.57.
std::string summaryLine(const RunSummary& s) {
    return JsonMembers()
        .add("gpu_presents", s.gpuPresents)
        .add("source_video_frames", s.sourceVideoFrames)
        .add("seconds", s.seconds)
        .add("draw_lists", s.drawLists)
        .add("main_pc", s.mainPc)
        .add("nonzero_audio_frames", s.nonzeroAudioFrames)
        .add("main_instructions", s.mainInstructions)
        .add("slave_instructions", s.slaveInstructions)
        .add("sound_instructions", s.soundInstructions)
        .add("sound_pc", s.soundPc)
        .add("zero_vector_angle_fixes", s.zeroVectorAngleFixes)
        .add("game_seconds", s.gameSeconds)
        .add("core_seconds", s.coreSeconds)
        .add("vdp1_seconds", s.vdp1Seconds)
        .add("dma_seconds", s.dmaSeconds)
        .add("composition_ms_average", s.compositionMsAverage)
        .add("composed_frames", s.composedFrames)
        .add("presented_frames", s.presentedFrames)
        .add("audio_underruns", s.audioUnderruns)
        .add("audio_submitted_frames", s.audioSubmittedFrames)
        .add("audio_peak_queue_ms", s.audioPeakQueueMs)
        .add("buffered_presentations", s.bufferedPresentations)
        .add("presentation_allocations", s.presentationAllocations)
        .add("painted_frames", s.paintedFrames)
        .add("paint_interval_p95_ms", s.paintIntervalP95Ms)
        .add("input_service_gap_max_ms", s.inputServiceGapMaxMs)
        .add("input_packet_age_max_ms", s.inputPacketAgeMaxMs)
        .add("input_packets", s.inputPackets)
        .add("recovered_taps", s.recoveredTaps)
        .add("playable_validated", "false")
        .close();
}

} // namespace velmora

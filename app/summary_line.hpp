#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The values of the JSON summary line, in the line's order.
struct RunSummary {
    std::uint64_t gpuPresents = 0;
    std::uint64_t sourceVideoFrames = 0;
    double seconds = 0;
    std::uint64_t drawLists = 0;
    std::uint32_t mainPc = 0;
    std::uint64_t nonzeroAudioFrames = 0;
    std::uint64_t mainInstructions = 0;
    std::uint64_t slaveInstructions = 0;
    std::uint64_t soundInstructions = 0;
    std::uint32_t soundPc = 0;
    std::uint64_t zeroVectorAngleFixes = 0;
    double gameSeconds = 0;
    double coreSeconds = 0;
    double vdp1Seconds = 0;
    double dmaSeconds = 0;
    double compositionMsAverage = 0;
    std::uint64_t composedFrames = 0;
    std::uint64_t presentedFrames = 0;
    std::uint64_t audioUnderruns = 0;
    std::uint64_t audioSubmittedFrames = 0;
    double audioPeakQueueMs = 0;
    std::uint64_t bufferedPresentations = 0;
    std::uint64_t presentationAllocations = 0;
    std::uint64_t paintedFrames = 0;
    double paintIntervalP95Ms = 0;
    double inputServiceGapMaxMs = 0;
    std::uint64_t inputPacketAgeMaxMs = 0;
    std::uint64_t inputPackets = 0;
    std::uint64_t recoveredTaps = 0;
};

// {"gpu_presents":...,"playable_validated":false} and a line end: no spaces, integers in
// decimal, doubles in the stream's default format.
std::string summaryLine(const RunSummary& summary);

} // namespace velmora

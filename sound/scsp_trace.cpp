/*
 * Prints a line on standard error for a started voice and saves sound RAM to numbered files for
 * the first few starts. The trace call does not look at the environment variable itself, so the
 * caller has to ask for the switch first.
 */
#include "sound/scsp_trace.hpp"

#include "sound/sample_clock.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace velmora::scsp {
namespace {

constexpr const char* kTraceVariable = "VELMORA_SCSP_TRACE";
constexpr unsigned kDumpLimit = 2;
constexpr unsigned kTracedWords = 12;

// Sound-RAM dumps written in this process, across every chip instance.
unsigned captures = 0;

// A file that cannot be written is skipped: the dump is a diagnostic only.
void dumpSampleRam(std::span<const std::uint8_t> sampleRam, unsigned number) {
    std::ofstream file("native-keyon-" + std::to_string(number) + ".bin", std::ios::binary);
    if (file) {
        file.write(reinterpret_cast<const char*>(sampleRam.data()),
                   static_cast<std::streamsize>(sampleRam.size()));
    }
}

} // namespace

// Presence alone switches the trace on: an empty value or "0" counts too.
bool keyOnTraceEnabled() {
    return std::getenv(kTraceVariable) != nullptr;
}

void traceKeyOn(std::span<const std::uint8_t> sampleRam, std::uint64_t renderedFrames,
                std::uint32_t slot, const std::uint16_t* words) {
    if (captures < kDumpLimit) {
        // Counted before the write, so files are numbered from 1 and a failed dump still uses up
        // its number.
        ++captures;
        dumpSampleRam(sampleRam, captures);
    }
    // Built in a local stream so that std::hex does not stick to std::cerr.
    std::ostringstream line;
    line << "SCSP keyon time=" << static_cast<double>(renderedFrames) / double{audioSampleRate}
         << " slot=" << slot << " words=" << std::hex;
    for (unsigned i = 0; i < kTracedWords; ++i) {
        line << words[i] << ',';
    }
    line << '\n';
    std::cerr << line.str();
}

} // namespace velmora::scsp

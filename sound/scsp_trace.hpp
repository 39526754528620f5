#pragma once

#include <cstdint>
#include <span>

// The key-on trace of "VELMORA_SCSP_TRACE": a line per voice started and sound-RAM dumps at the
// first two.
namespace velmora::scsp {

bool keyOnTraceEnabled();

// words are the slot's 12 register words with word 0 as the key execute saw it.
void traceKeyOn(std::span<const std::uint8_t> sampleRam, std::uint64_t renderedFrames,
                std::uint32_t slot, const std::uint16_t* words);

} // namespace velmora::scsp

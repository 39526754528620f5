#pragma once

#include <cstdint>
#include <span>

namespace velmora {

inline constexpr const char* kAudioFile = "native-audio.wav";

// Writes the recorded samples (16-bit stereo, left first, 44,100 frames per second) as a PCM
// WAV file "native-audio.wav"; an empty recording gives the 44-byte header alone. A file not
// written whole is reported on standard error (app/output_file.hpp).
void saveWave(std::span<const std::int16_t> recorded);

} // namespace velmora

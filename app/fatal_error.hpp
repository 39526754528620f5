#pragma once

#include "app/bitmap_file.hpp"
#include "app/wave_file.hpp"
#include "video/native_frame.hpp"

#include <cstdint>
#include <exception>
#include <ostream>
#include <span>
#include <string>

// The player's top-level handler: what a fatal error leaves behind before the process ends.
namespace velmora {

inline constexpr int kFatalStatus = 3;

// The writers the handler saves with; tests give it writers that fail.
struct FatalErrorWriters {
    void (*bitmap)(const NativeFrame&, const std::string&) = saveBitmap;
    void (*wave)(std::span<const std::int16_t>) = saveWave;
};

// Writes the error's message and a line end to `err`, then saves the last picture as
// "native-frame.bmp" when it has pixels and the recording as "native-audio.wav" when it is not
// empty; returns kFatalStatus. A save that fails is dropped: the other save still runs, and
// nothing leaves this function.
int reportFatalError(const std::exception& error, const NativeFrame& frame,
                     std::span<const std::int16_t> recorded, std::ostream& err,
                     const FatalErrorWriters& writers = {});

} // namespace velmora

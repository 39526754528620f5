#pragma once

namespace velmora {

inline constexpr const char* kUsageLine =
    "<EPROM> <raw jp1 BIOS> <mapped cart> <resident profile> [--smoke seconds]\n";
inline constexpr int kUsageStatus = 2;

enum class RunMode { replay, usage, game };

// The fifth argument of a smoke run: "--smoke" (no window, no audio), "--smoke-audio" (audio, no
// window) or "--smoke-window" (window and audio).
enum class SmokeKind { none, headless, audio, window };

struct CommandLine {
    RunMode mode = RunMode::usage;
    SmokeKind smoke = SmokeKind::none;
    double smokeSeconds = 0; // 0 outside smoke runs

    bool smokeRun() const { return smoke != SmokeKind::none; }
    bool opensWindow() const { return smoke == SmokeKind::none || smoke == SmokeKind::window; }
    bool opensAudio() const { return opensWindow() || smoke == SmokeKind::audio; }
};

// Decides the mode from main's narrow arguments (argv[0] the program): "--replay" alone, four
// image paths, or four paths, a smoke option and its duration in seconds; anything else is a
// usage error (write kUsageLine to standard error, exit with kUsageStatus). The duration is read
// as a decimal number (leading white space skipped, trailing characters ignored; no
// hexadecimal). An unknown option word, or a duration outside (0, 300] or NaN, raises
// invalid-argument "Invalid smoke duration"; a duration that does not begin with a number, or
// lies beyond the double range, raises the number parser's invalid-argument or out-of-range
// error.
CommandLine parseCommandLine(int argc, const char* const argv[]);

} // namespace velmora

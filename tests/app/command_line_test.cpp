/*
 * Feeds argument lists to parseCommandLine and checks the mode, the smoke kind and the duration
 * that come out, or the type and text of the exception. parse puts a program name in front, as
 * main would receive it, and smoke builds the six-argument form that the duration tests share. The
 * tests keep two kinds of refusal apart: text without a readable number, or with one that a double
 * cannot hold, gives the message "stod", while a number outside the range or an unknown option
 * gives "Invalid smoke duration".
 */
#include "app/command_line.hpp"
#include "tests/support/error_text.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::errorOf;

CommandLine parse(std::vector<const char*> arguments) {
    // The list is taken by value, so the insertion leaves the caller's cases unchanged. The count
    // passed on includes the program name: the four files of a game run give 5.
    arguments.insert(arguments.begin(), "velmora-native.exe");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

std::vector<const char*> smoke(const char* option, const char* seconds) {
    return {"e.bin", "b.bin", "c.bin", "r.bin", option, seconds};
}

TEST(CommandLine, TheArgumentCountAndTheOptionDecideTheMode) {
    struct Case {
        std::vector<const char*> arguments;
        RunMode mode;
        SmokeKind smoke;
        double seconds;
    };
    // Three or five arguments fall back to usage, four start the game and six add a smoke run. A
    // single argument has to be exactly --replay.
    const Case cases[] = {
        {{}, RunMode::usage, SmokeKind::none, 0},
        {{"e.bin", "b.bin", "c.bin"}, RunMode::usage, SmokeKind::none, 0},
        {{"e.bin", "b.bin", "c.bin", "r.bin", "--smoke"}, RunMode::usage, SmokeKind::none, 0},
        {{"--replay"}, RunMode::replay, SmokeKind::none, 0},
        {{"--replay-x"}, RunMode::usage, SmokeKind::none, 0},
        {{"e.bin", "b.bin", "c.bin", "r.bin"}, RunMode::game, SmokeKind::none, 0},
        {smoke("--smoke", "300"), RunMode::game, SmokeKind::headless, 300},
        {smoke("--smoke-audio", "0.001"), RunMode::game, SmokeKind::audio, 0.001},
        {smoke("--smoke-window", "10s"), RunMode::game, SmokeKind::window, 10},
        {smoke("--smoke", " \t7.5"), RunMode::game, SmokeKind::headless, 7.5},
    };
    for (const Case& c : cases) {
        // Element 5, the duration, exists in the six-argument lists alone; indexing a shorter list
        // would read past its end.
        SCOPED_TRACE(c.arguments.size() > 5 ? c.arguments[5] : "");
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.smoke, c.smoke);
        EXPECT_EQ(line.smokeSeconds, c.seconds);
    }
}

TEST(CommandLine, BadSmokeArgumentsRaiseBeforeAnythingElse) {
    const char* kInvalid = "Invalid smoke duration";
    // These values lie just outside the limits: 300 and 0.001 are accepted in the test above,
    // 300.5 and 0 are not. The words nan and inf do parse and are then refused by the range.
    for (const char* seconds : {"0", "300.5", "-1", "nan", "inf"}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(errorOf<std::invalid_argument>([&] { parse(smoke("--smoke", seconds)); }),
                  kInvalid);
    }
    // The option word is checked first: the unreadable duration is never parsed.
    EXPECT_EQ(errorOf<std::invalid_argument>([] { parse(smoke("--smoke-fast", "abc")); }),
              kInvalid);
    // The number parser's own errors.
    EXPECT_EQ(errorOf<std::invalid_argument>([] { parse(smoke("--smoke", "s10")); }), "stod");
    EXPECT_EQ(errorOf<std::out_of_range>([] { parse(smoke("--smoke", "1e999")); }), "stod");
}

TEST(CommandLine, TheDurationIsReadAsADecimalNumberOnly) {
    struct Accepted {
        const char* text;
        double seconds;
    };
    // An exponent without digits is not part of the number, so "1e+" reads as 1, while "1e2x"
    // takes the exponent and stops at the x.
    const Accepted accepted[] = {
        {" 10s", 10}, {".5", 0.5}, {"5.", 5},   {"+3", 3},     {"2E1", 20},
        {"1e", 1},    {"1e+", 1},  {"3e-0", 3}, {"1e2x", 100}, {"\n\v\f\r 8", 8},
    };
    for (const Accepted& a : accepted) {
        SCOPED_TRACE(a.text);
        EXPECT_EQ(parse(smoke("--smoke", a.text)).smokeSeconds, a.seconds);
    }
    // Hexadecimal is not read: "0x10" is 0 followed by ignored characters. The words inf and
    // nan are numbers the range refuses.
    for (const char* text : {"0x10", "0X1A", "0x", "0x1p3", "1e5x", "-.5", "nan", "NaN", "inf",
                             "infinity", "-inf", "+INF"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf<std::invalid_argument>([&] { parse(smoke("--smoke", text)); }),
                  "Invalid smoke duration");
    }
    for (const char* text : {"", " ", "+", ".", "-e5", "e5", "x10", "--5"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf<std::invalid_argument>([&] { parse(smoke("--smoke", text)); }), "stod");
    }
    // Too small counts as unrepresentable just like too large: 1e-400 raises out_of_range instead
    // of becoming 0 and failing the range check.
    for (const char* text : {"1e400", "-1e400", "1e-400"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf<std::out_of_range>([&] { parse(smoke("--smoke", text)); }), "stod");
    }
}

TEST(CommandLine, OnlyTheHeadlessSmokeRunsGoWithoutAWindow) {
    struct Case {
        SmokeKind smoke;
        bool smokeRun;
        bool window;
        bool audio;
    };
    // Window and sound are decided separately: an audio smoke run opens the audio output without a
    // window.
    const Case cases[] = {
        {SmokeKind::none, false, true, true},
        {SmokeKind::headless, true, false, false},
        {SmokeKind::audio, true, false, true},
        {SmokeKind::window, true, true, true},
    };
    for (const Case& c : cases) {
        const CommandLine line{RunMode::game, c.smoke, 1};
        EXPECT_EQ(line.smokeRun(), c.smokeRun);
        EXPECT_EQ(line.opensWindow(), c.window);
        EXPECT_EQ(line.opensAudio(), c.audio);
    }
}

} // namespace
} // namespace velmora

/*
 * Checks the translator's edges: what it refuses on the command line, in input files and in page
 * plans, and what it writes into generated comments. The refusal tests hand a callable to errorOf
 * and compare the full message, so a change of wording or of a limit has to be made here too. The
 * plan tests build small guest memories with memoryWith, run parsed plans through translatePlan
 * and look at the resulting page numbers. The output test follows hostile path strings through
 * commentText, writeTranslation and renderProfileConstants.
 */
#include "tests/support/error_text.hpp"
#include "tools/aotgen/arguments.hpp"
#include "tools/aotgen/code_text.hpp"
#include "tools/aotgen/guest_image.hpp"
#include "tools/aotgen/page_plan.hpp"
#include "tools/aotgen/profile_images.hpp"
#include "tools/aotgen/translate.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::aotgen {
namespace {

using test::errorOf;

// Puts a plan and an output folder before the given words, so a case lists only the options it is
// about.
std::vector<std::string> withPlan(std::vector<std::string> words) {
    words.insert(words.begin(), {"--plan", "p.plan", "--out", "out"});
    return words;
}

// Every refusal names the option and the value, as an invalid-argument error (exit status 2).
TEST(AotgenArguments, RefusedValuesNameTheirOption) {
    // Several values would slip through a plain strtoul: it takes a minus sign and leading spaces,
    // and 4294967297 is 2^32 + 1, which becomes a valid 1 when cut to 32 bits. Likewise 100000000
    // in hexadecimal is 2^32, one past the last 32-bit address.
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"--shards", "-1"}, "--shards: expected a number from 1 to 4096, got '-1'"},
        {{"--shards", "0"}, "--shards: expected a number from 1 to 4096, got '0'"},
        {{"--shards", "4097"}, "--shards: expected a number from 1 to 4096, got '4097'"},
        {{"--shards", "4294967297"},
         "--shards: expected a number from 1 to 4096, got '4294967297'"},
        {{"--shards", "abc"}, "--shards: expected a number from 1 to 4096, got 'abc'"},
        {{"--shards", " 2"}, "--shards: expected a number from 1 to 4096, got ' 2'"},
        {{"--sh2", "f@zz"}, "--sh2: bad hexadecimal address in 'f@zz'"},
        {{"--m68k", "f@-1"}, "--m68k: bad hexadecimal address in 'f@-1'"},
        {{"--sh2", "f@100000000"}, "--sh2: bad hexadecimal address in 'f@100000000'"},
        {{"--sh2", "f"}, "--sh2: expected FILE@ADDRESS, got 'f'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf<std::invalid_argument>([&] { parseArguments(withPlan(c.words)); }),
                  c.message);
    }
    // The upper limit itself is accepted, and addresses are hexadecimal with or without 0x, so
    // "1000" means 0x1000.
    const Arguments arguments = parseArguments(
        withPlan({"--shards", "4096", "--sh2", "code.bin@0x6004000", "--m68k", "d@1000"}));
    EXPECT_EQ(arguments.shards, 4096u);
    EXPECT_EQ(arguments.sh2.front().second, 0x06004000u);
    EXPECT_EQ(arguments.m68k.front().second, 0x1000u);
}

// Inputs are read through a bound: an endless device, a directory or a missing file is
// refused with its path, never read whole or taken for an empty file.
TEST(AotgenInputs, UnreadableInputsAreRefusedWithTheirPath) {
    // The temporary folder serves as a directory that is sure to exist, and /dev/zero as an input
    // without an end.
    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(errorOf([] { readPagePlan("/dev/zero"); }),
              "page plan /dev/zero is larger than 1048576 bytes");
    EXPECT_EQ(errorOf([&] { readPagePlan(folder); }), "page plan " + folder + " is a directory");
    EXPECT_EQ(errorOf([] { readPagePlan("/nonexistent/p.plan"); }),
              "cannot read page plan /nonexistent/p.plan");
    GuestMemory memory;
    EXPECT_EQ(errorOf([&] { memory.load(folder, 0); }),
              "guest binary " + folder + " is a directory");
    EXPECT_EQ(errorOf([&] { memory.load("/dev/zero", 0); }),
              "guest binary /dev/zero is larger than 67108864 bytes");
    GuestMemory m68k;
    // Both checks expect an error about the bios entry, so readImageSet must refuse that one
    // before it complains about the other names, which this test does not create.
    const ImageSet zeroBios{"eprom.bin", "/dev/zero", "cartridge.bin", "resident.bin", ""};
    EXPECT_EQ(errorOf([&] { readImageSet(zeroBios, memory, m68k); }),
              "image /dev/zero is larger than 524288 bytes");
    EXPECT_EQ(errorOf([&] {
                  ImageSet images = zeroBios;
                  images.bios = folder;
                  readImageSet(images, memory, m68k);
              }),
              "image " + folder + " is a directory");
}

// The block covers size bytes from address on; the plan tests depend on which pages it touches.
GuestMemory memoryWith(std::uint32_t address, std::size_t size) {
    GuestMemory memory;
    memory.place("code", address, std::vector<std::uint8_t>(size, 0x09)); // nop
    return memory;
}

std::vector<std::uint32_t> numbers(const std::vector<PageCode>& pages) {
    std::vector<std::uint32_t> result;
    for (const PageCode& page : pages) {
        result.push_back(page.pageNumber);
    }
    return result;
}

// Pages without a byte of code are left out, so a plan over the whole address space costs what
// the code costs; a line that covers no code at all is a mistake and refused.
TEST(AotgenPlan, OnlyPagesWithCodeAreTranslated) {
    // A page is 256 bytes and its number is the address shifted right by 8. Bytes 0x06004080 to
    // 0x0600417F therefore touch pages 0x60040 and 0x60041.
    const GuestMemory sh2 = memoryWith(0x06004080, 0x100);
    const GuestMemory none;
    // The second plan line repeats a page of the first, yet the page comes out once. Pages
    // 0x260040 and 0x260041 are the same memory at the SH-2's cache-through addresses, 0x20000000
    // higher.
    const Translation all = translatePlan(parsePagePlan("sh2 0-FFFFFF\nsh2 60040\n"), sh2, none);
    EXPECT_EQ(numbers(all.sh2Pages),
              (std::vector<std::uint32_t>{0x60040, 0x60041, 0x260040, 0x260041}));
    EXPECT_EQ(errorOf([&] {
                  translatePlan(parsePagePlan("sh2 60040\n\nsh2 60042-1fffff\n"), sh2, none);
              }),
              "page plan line 3: sh2 pages 60042-1fffff hold no byte of the guest code");
    EXPECT_EQ(errorOf([&] { translatePlan(parsePagePlan("m68k 10-5d\n"), sh2, none); }),
              "page plan line 1: m68k pages 10-5d hold no byte of the guest code");
}

// The original game's plan over stand-ins for its images: the boot ROM at 0, work RAM at
// 0x06000000 and the sound driver at 0 of the 68000's memory.
TEST(AotgenPlan, TheGamePlanKeepsEveryPage) {
    GuestMemory sh2 = memoryWith(0, 0x80000);
    sh2.place("work RAM", 0x06000000, std::vector<std::uint8_t>(0x100000, 0x09));
    // 0x5E00 bytes fill pages 0x00 to 0x5D. The plan begins at page 0x10, which leaves 0x5E - 0x10
    // = 78 sound pages.
    const GuestMemory m68k = memoryWith(0, 0x5E00);
    const Translation game = translatePlan(readPagePlan(VELMORA_GAME_PLAN), sh2, m68k);
    // These counts belong to the plan file: adding or removing a page there changes them, and so
    // does a planned page that no longer holds code.
    EXPECT_EQ(game.sh2Pages.size(), 1891u);
    EXPECT_EQ(game.m68kPages.size(), 78u);
    EXPECT_EQ(game.m68kPages.front().pageNumber, 0x10u);
}

// Input paths are written into comments of the generated code: whatever they hold, each stays
// one comment line, so a path cannot put code into the profile.
TEST(AotgenOutput, PathsStayInsideTheirCommentLine) {
    const struct {
        const char* path;
        const char* written;
    } cases[] = {
        {"/work/build/guest/board/eprom.bin", "/work/build/guest/board/eprom.bin"},
        {"images/\n#error injected", "images/\\x0a#error injected"},
        {"tab\there\r", "tab\\x09here\\x0d"},
        {"a*/b /* c", "a*\\x2fb /* c"},
        {"folder\\", "folder\\x5c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commentText(c.path), c.written);
    }

    // Written unescaped, this path would end its comment and put an #error directive on a line of
    // its own.
    const std::string injected = "images/eprom.bin\n#error injected\n//";
    const auto linesOf = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    };
    const std::string folder =
        (std::filesystem::temp_directory_path() / "velmora-aotgen-comments").string();
    std::filesystem::create_directories(folder);
    Translation translation;
    translation.inputs = {injected + " at 0x6004000 (SH-2)"};
    writeTranslation(translation, folder, 1);
    std::ifstream in(folder + "/page_table.cpp", std::ios::binary);
    const std::vector<std::string> table = linesOf({std::istreambuf_iterator<char>(in), {}});
    // The folder is removed before the assertions, since a failing ASSERT leaves the test at once
    // and would leave the files behind.
    std::filesystem::remove_all(folder);
    ASSERT_GE(table.size(), 3u);
    EXPECT_EQ(table[1], "//   images/eprom.bin\\x0a#error injected\\x0a// at 0x6004000 (SH-2)");
    // The include directly after the path's line shows that the path took up one line; a surviving
    // newline would push it further down.
    EXPECT_EQ(table[2], "#include \"aot/page_table.hpp\"");

    // The path reaches the profile in two ways, as an image name and inside the driver's location
    // text, and both have to be escaped.
    ProfileConstants constants;
    constants.soundDriverLocation = "EPROM offset 0x0 (" + injected + ")";
    const std::vector<std::string> profile = linesOf(renderProfileConstants(
        constants, {injected, "bios.bin", "cartridge.bin", "resident.bin", ""}));
    ASSERT_GE(profile.size(), 7u);
    EXPECT_EQ(profile[1], "//   images/eprom.bin\\x0a#error injected\\x0a//");
    EXPECT_EQ(profile[5], "// Sound driver found at EPROM offset 0x0 (images/eprom.bin\\x0a#error "
                          "injected\\x0a//).");
    EXPECT_EQ(profile[6], "#include \"boot/profile_constants.hpp\"");
}

} // namespace
} // namespace velmora::aotgen

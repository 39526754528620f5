#include "tests/support/video_state.hpp"
#include "video/compose_frame.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {

using velmora::test::VideoState;

// A busy video state laid out as a game lays out VRAM: 128 KiB of character patterns shared by
// the layers, a pattern name table per layer naming characters of that set, then the line-scroll,
// rotation and coefficient tables. Four character-mode NBGs of different depths, name forms and
// character sizes (NBG0 zoomed with line scroll); RBG0 with both parameter sets (a rotated,
// scaled A with a per-line coefficient table over a plain B); 96 sprites; colour offsets on every
// layer.
VideoState busy_state(std::uint16_t tvmd) {
    VideoState state;
    std::mt19937 random(7);
    const auto word = [&] { return static_cast<std::uint16_t>(random()); };
    for (std::uint32_t i = 0; i < 0x20000; ++i) { // character patterns
        state.vram[i] = static_cast<std::uint8_t>(random());
    }
    for (std::uint8_t& byte : state.colorRam) {
        byte = static_cast<std::uint8_t>(random());
    }
    // Name tables: NBG0 0x20000 (0x4000), NBG1 0x24000, NBG2 0x26000, NBG3 0x28000, RBG0 0x2C000.
    for (std::uint32_t address = 0x20000; address < 0x26000; address += 2) {
        state.vram16(address, word());
    }
    for (std::uint32_t address = 0x26000; address < 0x27000; address += 4) {
        state.vram32(address, (std::uint32_t{word()} << 16 & 0xFF7F0000) | (word() & 0x03FF));
    }
    for (std::uint32_t address = 0x28000; address < 0x30000; address += 2) {
        state.vram16(address, word());
    }
    state.reg(0x40, 0x1010); // NBG0: map number 16, plane size 1: (16 >> 1) << 14
    state.reg(0x42, 0x1010);
    state.reg(0x44, 0x0808); // NBG1: 8 + (1 << 6), plane size 3: (0x48 >> 2) << 13
    state.reg(0x46, 0x0808);
    state.reg(0x48, 0x2626); // NBG2: 38 << 12
    state.reg(0x4A, 0x2626);
    state.reg(0x4C, 0x1414); // NBG3: 20 << 13
    state.reg(0x4E, 0x1414);
    for (std::uint32_t offset = 0x50; offset < 0x70; offset += 2) {
        state.reg(offset, 0x1616); // RBG0: (22 >> 1) << 14
    }

    state.reg(0x00, tvmd);
    state.reg(0x0E, 0x1000); // RAMCTL: 2048 colours, coefficients in VRAM
    state.reg(0x20, 0x001F); // BGON: NBG0-3 and RBG0
    state.reg(0x28, 0x1110); // CHCTLA: NBG0 256 colours; NBG1 256 colours, 2 x 2 cells
    state.reg(0x2A, 0x1003); // CHCTLB: NBG2 2 x 2 at 256, NBG3 16; RBG0 256 colours
    state.reg(0x30, 0x8000); // PNCN0-3: one-word, one-word, two-word, one-word supplement mode
    state.reg(0x32, 0x8000);
    state.reg(0x34, 0x0000);
    state.reg(0x36, 0xC000);
    state.reg(0x38, 0x8000); // PNCR
    state.reg(0x3A, 0x1D0D); // PLSZ: NBG0 1, NBG1 3, NBG2 0; RBG0 A 1 over 3, B 1 over 0
    state.reg(0x3C, 0x0010); // MPOFN: NBG1 1
    state.reg(0x70, 17);     // NBG0 scroll
    state.reg(0x74, 5);
    state.reg(0x78, 0x0000); // NBG0 increment X 0.75, Y 1.0
    state.reg(0x7A, 0xC000);
    state.reg(0x7C, 0x0001);
    state.reg(0x88, 0x0001); // NBG1 increment 1.0
    state.reg(0x8C, 0x0001);
    state.reg(0x90, 3); // NBG2 and NBG3 scroll
    state.reg(0x94, 200);
    state.reg(0x9A, 0x0006); // SCRCTL: NBG0 line scroll X and Y
    state.reg(0xA0, 0x0001); // LSTA0: table at 0x30000
    state.reg(0xA2, 0x8000);
    for (std::uint32_t row = 0; row < 544; ++row) {
        state.vram32(0x30000 + 8 * row, (row * 3 % 16) << 16);
        state.vram32(0x30004 + 8 * row, (row % 4) << 16);
    }
    state.reg(0xAC, 0x0001); // BKTA: 0x3F000
    state.reg(0xAE, 0xF800);
    state.vram16(0x3F000, 0x2108);
    state.reg(0xB0, 0x0002); // RPMD: B then A
    state.reg(0xB4, 0x0001); // KTCTL: A coefficients on, two-word, mode 0
    state.reg(0xB6, 0x0001); // KTAOF: A table at 0x40000
    state.reg(0xBC, 0x0001); // RPTA: 0x32000
    state.reg(0xBE, 0x9000);
    state.reg(0xF0, 0x0507); // PRISA-D
    state.reg(0xF2, 0x0302);
    state.reg(0xF4, 0x0406);
    state.reg(0xF6, 0x0101);
    state.reg(0xF8, 0x0403);  // PRINA: NBG0 3, NBG1 4
    state.reg(0xFA, 0x0502);  // PRINB: NBG2 2, NBG3 5
    state.reg(0xFC, 0x0003);  // PRIR
    state.reg(0x110, 0x007F); // CLOFEN: every layer
    state.reg(0x112, 0x0055);
    state.reg(0x114, 0x0010);
    state.reg(0x116, 0x01F0);
    state.reg(0x118, 0x0020);
    state.reg(0x11A, 0x01E0);
    for (std::uint32_t set = 0; set < 2; ++set) {
        const std::uint32_t table = 0x32000 + 0x80 * set;
        state.vram32(table + 0x00, 0x00200000);           // Xst 32
        state.vram32(table + 0x04, 0x00100000);           // Yst 16
        state.vram32(table + 0x10, 0x0000F000);           // dYst 0.94
        state.vram32(table + 0x14, 0x0000E000);           // dX 0.88
        state.vram32(table + 0x18, 0x00002000);           // dY 0.13
        state.vram32(table + 0x1C, 0x0000EC80);           // A = cos
        state.vram32(table + 0x20, 0x000FA000);           // B = -sin
        state.vram32(table + 0x28, 0x00006000);           // D = sin
        state.vram32(table + 0x2C, 0x0000EC80);           // E = cos
        state.vram32(table + 0x4C, 0x00010000 + set);     // kx
        state.vram32(table + 0x50, 0x00010000);           // ky
        state.vram32(table + 0x58, set ? 0 : 0x00010000); // dKAst 1.0
    }
    for (std::uint32_t line = 0; line < 1024; ++line) {
        state.vram32(0x40000 + 4 * line, line % 8 == 0 ? 0x80000000 : 0x00010000 + 64 * line);
    }
    // Sprites: rectangles of one value each, some over the layers and some under them.
    for (int sprite = 0; sprite < 96; ++sprite) {
        const std::uint32_t left = random() % 448, top = random() % 224;
        const std::uint32_t width = 8 + random() % 56, height = 8 + random() % 56;
        const auto value = static_cast<std::uint16_t>(word() | 1);
        for (std::uint32_t y = top; y < std::min(top + height, 256u); ++y) {
            for (std::uint32_t x = left; x < std::min(left + width, 512u); ++x) {
                state.sprite16(y, x, value);
            }
        }
    }
    return state;
}

void composeFrame(benchmark::State& state) {
    const VideoState video = busy_state(static_cast<std::uint16_t>(state.range(0)));
    velmora::NativeFrame frame;
    for (auto _ : state) {
        velmora::compose_native_frame_into(video.view(), frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    state.SetLabel(std::to_string(frame.width) + "x" + std::to_string(frame.height));
}
BENCHMARK(composeFrame)->Arg(0x8000)->Arg(0x8011)->Arg(0x80F3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

#include "tests/support/video_state.hpp"
#include "video/compose_frame.hpp"

#include <benchmark/benchmark.h>
#include <random>

namespace {

using velmora::test::VideoState;

// A busy video state: four character-mode NBGs of different depths and character sizes, NBG0
// zoomed with line scroll, RBG0 with both parameter sets (B under A, A with a per-line
// coefficient table), a full sprite framebuffer and colour offsets on every layer.
VideoState busy_state(std::uint16_t tvmd) {
    VideoState state;
    std::mt19937 random(7);
    for (std::uint8_t& byte : state.vram) {
        byte = static_cast<std::uint8_t>(random());
    }
    for (std::uint8_t& byte : state.colorRam) {
        byte = static_cast<std::uint8_t>(random());
    }
    for (std::uint32_t i = 0; i < state.displayFramebuffer.size(); i += 2) {
        // Three in four sprite pixels transparent, the others over the layers or under them.
        const std::uint16_t value = (random() % 4 == 0) ? static_cast<std::uint16_t>(random()) : 0;
        VideoState::put16(state.displayFramebuffer, i, value);
    }
    state.reg(0x00, tvmd);
    state.reg(0x0E, 0x1000); // RAMCTL: 2048 colours, coefficients in VRAM
    state.reg(0x20, 0x001F); // BGON: NBG0-3 and RBG0
    state.reg(0x28, 0x1110); // CHCTLA: NBG0 256 colours; NBG1 256 colours, 2 x 2 cells
    state.reg(0x2A, 0x1003); // CHCTLB: NBG2 2 x 2 at 256, NBG3 16; RBG0 256 colours
    state.reg(0x30, 0x8000); // PNCN0-3: one-word names
    state.reg(0x32, 0x8000);
    state.reg(0x34, 0x0000); // NBG2: two-word names
    state.reg(0x36, 0xC000);
    state.reg(0x38, 0x8000); // PNCR
    state.reg(0x3A, 0x1D0D); // PLSZ: NBG0 1, NBG1 3, NBG2 0; RBG0 A 1 over 3, B 1 over 0
    state.reg(0x3C, 0x3210); // MPOFN
    state.reg(0x3E, 0x0010); // MPOFR
    for (std::uint32_t offset = 0x40; offset < 0x70; offset += 2) {
        state.reg(offset, static_cast<std::uint16_t>(random() & 0x3F3F));
    }
    state.reg(0x70, 17); // NBG0 scroll
    state.reg(0x74, 5);
    state.reg(0x78, 0x0000); // NBG0 increment X 0.75, Y 1.0
    state.reg(0x7A, 0xC000);
    state.reg(0x7C, 0x0001);
    state.reg(0x88, 0x0001); // NBG1 increment 1.0
    state.reg(0x8C, 0x0001);
    state.reg(0x90, 3); // NBG2 and NBG3 scroll
    state.reg(0x94, 200);
    state.reg(0x9A, 0x0006); // SCRCTL: NBG0 line scroll X and Y
    state.reg(0xA2, 0x0000); // LSTA0: table at 0
    state.reg(0xB0, 0x0002); // RPMD: B then A
    state.reg(0xB4, 0x0001); // KTCTL: A coefficients on, two-word, mode 0
    state.reg(0xB6, 0x0001); // KTAOF: A table at 0x40000
    state.reg(0xBE, 0x8000); // RPTA: 0x10000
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
    // Rotation parameters: A a rotated, scaled view with a per-line coefficient; B a plain one.
    for (std::uint32_t set = 0; set < 2; ++set) {
        const std::uint32_t table = 0x10000 + 0x80 * set;
        for (std::uint32_t offset = 0; offset < 0x80; offset += 4) {
            state.vram32(table + offset, 0);
        }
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

/*
 * Times VDP1 drawing per pixel and command list walking per table, on plain byte vectors. For
 * drawing, a Command is expanded into a fresh Memory holding its table, texels and colour data;
 * drawCommand draws it once over a sentinel to count its pixels, refills the framebuffer, then
 * repeats the same draw in the timed loop. The count must come first, as the reported cost is
 * divided by it. The walker benchmark shares none of this: it builds its own list and steps a job
 * through it.
 */
#include "video/vdp1_command_list.hpp"
#include "video/vdp1_primitive.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

using velmora::CommandListState;

// The regions must not overlap: the table ends at 0x5F, the look-up table fills 0x2000 to 0x201F,
// the gouraud words 0x3000 to 0x3007 and the texels 0x10000 to 0x2FFFF.
constexpr std::uint32_t kTable = 0x40;
constexpr std::uint32_t kCharacter = 0x10000;
constexpr std::uint32_t kGouraud = 0x3000;
constexpr std::uint16_t kSentinel = 0x5A5A;

struct Memory {
    std::vector<std::uint8_t> vram = std::vector<std::uint8_t>(0x80000);
    std::vector<std::uint8_t> framebuffer = std::vector<std::uint8_t>(0x40000);

    // Stores big-endian, high byte first, as pixelsDrawn reads pixels back; address + 1 must lie
    // inside VRAM, as nothing checks it.
    void word(std::uint32_t address, std::uint16_t value) {
        vram[address] = static_cast<std::uint8_t>(value >> 8);
        vram[address + 1] = static_cast<std::uint8_t>(value);
    }

    void fill(std::uint16_t value) {
        for (std::size_t k = 0; k < framebuffer.size(); k += 2) {
            framebuffer[k] = static_cast<std::uint8_t>(value >> 8);
            framebuffer[k + 1] = static_cast<std::uint8_t>(value);
        }
    }

    void draw() {
        // A new CommandListState for each draw keeps list state from carrying over between
        // iterations.
        velmora::draw_vdp1_primitive(vram, kTable, CommandListState{}, framebuffer, false, 0);
    }

    // Pixels one command writes, counted against a sentinel-filled framebuffer.
    std::int64_t pixelsDrawn() {
        // This destroys the framebuffer's contents, so the caller has to fill it again before
        // timing.
        fill(kSentinel);
        draw();
        std::int64_t count = 0;
        for (std::size_t k = 0; k < framebuffer.size(); k += 2) {
            // A pixel drawn with the value 0x5A5A itself would not be counted.
            count += (framebuffer[k] << 8 | framebuffer[k + 1]) != kSentinel;
        }
        return count;
    }
};

struct Command {
    std::uint16_t ctrl, pmod, colr, size;
    int xa, ya, xb, yb, xc, yc, xd, yd;
};

Memory memoryFor(const Command& c) {
    Memory m;
    // Addresses are stored in units of 8 bytes, so 0x10000 becomes 0x2000 and the constants must
    // be multiples of 8. Coordinates keep their low 11 bits in two's complement: -100 becomes
    // 0x79C.
    const std::uint16_t words[] = {c.ctrl,
                                   0,
                                   c.pmod,
                                   c.colr,
                                   kCharacter / 8,
                                   c.size,
                                   static_cast<std::uint16_t>(c.xa & 0x7FF),
                                   static_cast<std::uint16_t>(c.ya & 0x7FF),
                                   static_cast<std::uint16_t>(c.xb & 0x7FF),
                                   static_cast<std::uint16_t>(c.yb & 0x7FF),
                                   static_cast<std::uint16_t>(c.xc & 0x7FF),
                                   static_cast<std::uint16_t>(c.yc & 0x7FF),
                                   static_cast<std::uint16_t>(c.xd & 0x7FF),
                                   static_cast<std::uint16_t>(c.yd & 0x7FF),
                                   kGouraud / 8,
                                   0};
    for (int k = 0; k < 16; ++k) {
        m.word(kTable + 2 * k, words[k]);
    }
    // Opaque texels without end codes in every colour mode: 4-bit 1..14, 8-bit 1..254, RGB with
    // bit 15; a look-up table for mode 1 at 0x2000.
    for (std::uint32_t k = 0; k < 0x20000; ++k) {
        // The nibbles run out of step: k = 0 gives 0x16 and k = 13 gives 0xE5, and neither nibble
        // is ever 0 or 15.
        const std::uint8_t nibbles =
            static_cast<std::uint8_t>((k % 14 + 1) << 4 | ((k + 5) % 14 + 1));
        m.vram[kCharacter + k] = (c.pmod >> 3 & 7) == 5   ? static_cast<std::uint8_t>(0x80 | k)
                                 : (c.pmod >> 3 & 7) <= 1 ? nibbles
                                                          : static_cast<std::uint8_t>(k % 254 + 1);
    }
    for (std::uint32_t k = 0; k < 16; ++k) {
        // Multiplying by 0x421 puts k in all three five-bit components, giving a grey ramp from
        // 0x8000 to 0xBDEF.
        m.word(0x2000 + 2 * k, static_cast<std::uint16_t>(0x8000 | k * 0x421));
    }
    const std::uint16_t gouraud[] = {0x0000, 0x7FFF, 0x4210, 0x1234};
    for (int k = 0; k < 4; ++k) {
        m.word(kGouraud + 2 * k, gouraud[k]);
    }
    return m;
}

// Host time per drawn pixel of one command drawn over and over.
void drawCommand(benchmark::State& state, const Command& command, std::uint16_t under) {
    Memory m = memoryFor(command);
    const std::int64_t pixels = m.pixelsDrawn();
    // Filled once only: from the second iteration on, each draw lands on what the previous one
    // left.
    m.fill(under);
    for (auto _ : state) {
        m.draw();
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(pixels);
    // The inverted rate is time divided by pixels times iterations: 4096 pixels in 8.192
    // microseconds a draw report as 2 ns.
    state.counters["per_pixel"] = benchmark::Counter(static_cast<double>(pixels),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

constexpr std::uint16_t mode(unsigned m) {
    return static_cast<std::uint16_t>(m << 3);
}
// Width in units of 8 pixels goes in the high byte and height in the low byte, giving 0x0840.
constexpr std::uint16_t kSprite64 = (64 / 8) << 8 | 64;

void normalSprite(benchmark::State& state) {
    drawCommand(state,
                Command{0, mode(static_cast<unsigned>(state.range(0))), 0x2000 / 8, kSprite64, 100,
                        50, 0, 0, 0, 0, 0, 0},
                0);
}
BENCHMARK(normalSprite)->DenseRange(0, 5)->ArgName("colourMode");

void scaledSprite(benchmark::State& state) {
    // Corners A (100, 50) and C (227, 177) are inclusive, so the 64 x 64 character is doubled to
    // 128 x 128.
    drawCommand(state,
                Command{1, mode(static_cast<unsigned>(state.range(0))), 0x2000 / 8, kSprite64, 100,
                        50, 0, 0, 227, 177, 0, 0},
                0);
}
BENCHMARK(scaledSprite)->Arg(0)->Arg(4)->Arg(5)->ArgName("colourMode");

void distortedSprite(benchmark::State& state) {
    // A rotated square of about 128 x 128 pixels.
    drawCommand(state,
                Command{2, mode(static_cast<unsigned>(state.range(0))), 0x2000 / 8, kSprite64, 200,
                        20, 290, 110, 200, 200, 110, 110},
                0);
}
BENCHMARK(distortedSprite)->Arg(4)->Arg(5)->ArgName("colourMode");

void concaveDistortedSprite(benchmark::State& state) {
    // Corner C at (220, 100) lies on A's side of the line from B to D at y = 110, which makes the
    // outline fold inwards there.
    drawCommand(state, Command{2, mode(5), 0, kSprite64, 200, 20, 290, 110, 220, 100, 110, 110}, 0);
}
BENCHMARK(concaveDistortedSprite);

void polygon(benchmark::State& state) {
    drawCommand(state, Command{4, 0, 0x7C1F, 0, 100, 50, 227, 50, 227, 177, 100, 177}, 0);
}
BENCHMARK(polygon);

void gouraudPolygon(benchmark::State& state) {
    // 0xC210 holds 16 in each colour component, the middle of the range, so shading can both raise
    // and lower it.
    drawCommand(state, Command{4, 4, 0xC210, 0, 100, 50, 227, 50, 227, 177, 100, 177}, 0);
}
BENCHMARK(gouraudPolygon);

void halfTransparentPolygon(benchmark::State& state) {
    // VDP1 blends only over pixels with bit 15 set, hence 0x83E0 underneath where the other cases
    // use 0.
    drawCommand(state, Command{4, 3, 0xFC1F, 0, 100, 50, 227, 50, 227, 177, 100, 177}, 0x83E0);
}
BENCHMARK(halfTransparentPolygon);

void line(benchmark::State& state) {
    // Both ends lie outside a 512-pixel row. Only stored pixels are counted, so any time spent on
    // the clipped parts is charged to the visible ones.
    drawCommand(state, Command{6, 0, 0x7C1F, 0, -100, 10, 600, 250, 0, 0, 0, 0}, 0);
}
BENCHMARK(line);

// Host time per table of a list of local-coordinate commands, walked in the session's grants.
void walker(benchmark::State& state) {
    constexpr std::uint32_t kTables = 4096;
    std::vector<std::uint8_t> vram(0x80000);
    for (std::uint32_t k = 0; k < kTables; ++k) {
        // Low byte of the control word: command 0xA sets local coordinates. The next line varies
        // the X coordinate from table to table.
        vram[k * 32 + 1] = 0x0A;
        vram[k * 32 + 0x0D] = static_cast<std::uint8_t>(k);
    }
    // The end bit in the table after the last command stops the walk.
    vram[kTables * 32] = 0x80;
    velmora::NativeVdp1Job job;
    std::uint64_t drawn = 0;
    for (auto _ : state) {
        // Rewinds the job, as the previous pass left it at the end of the list.
        job.current = 0;
        job.running = true;
        job.step(vram, 0x4000, [&drawn](std::uint32_t, const CommandListState&) { ++drawn; });
        benchmark::DoNotOptimize(job.state);
    }
    // The end table counts too, making 4097; the figure holds only if one step reaches it.
    state.counters["per_table"] = benchmark::Counter(
        kTables + 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(walker);

} // namespace

BENCHMARK_MAIN();

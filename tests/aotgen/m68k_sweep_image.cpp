// Writes the decoder sweep image for one extension word: m68k_sweep_image OUT HEX-WORD.
#include "tests/aotgen/m68k_sweep.hpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: m68k_sweep_image OUT EXTENSION-WORD\n", stderr);
        return 2;
    }
    const auto extension = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 16));
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    using namespace velmora::test;
    // The image is 0x10000 * 12 = 786432 bytes long. The high byte of a word goes first, because
    // the 68000 is big-endian.
    for (std::uint32_t address = 0; address < kSweepSlots * kSweepSlotBytes; address += 2) {
        const std::uint16_t word = sweepWord(address, extension);
        std::fputc(word >> 8, out);
        std::fputc(word & 0xFF, out);
    }
    // fclose writes out what is still buffered, so its failure has to show in the exit status.
    return std::fclose(out) == 0 ? 0 : 1;
}

/*
 * Turns a picture of at most 256 colours into a run-length encoded 8-bit BMP and back. The encoder
 * goes over the pixels twice, first to number the colours in order of appearance and then to write
 * runs of those numbers; the header is put together last, because it holds the size of both
 * results. The decoder reads that layout at fixed offsets, and checks the header fields it depends
 * on and each run before it stores pixels, so the two functions must change together. The top byte
 * of a pixel is dropped on the way out and comes back as zero.
 */
#include "tests/demo/golden_picture.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace velmora::test {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kMaxColours = 256;
constexpr std::uint32_t kMaxRun = 255;
constexpr std::uint16_t kBitsPerPixel = 8;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint8_t kEscape = 0;
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;

// BMP fields are little-endian whatever the host is: 0x1234 goes out as 34 12. Bits above the low
// sixteen are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// There is no bounds check here or in get32. decodeBmp makes sure of 54 header bytes before its
// first read, and the last field it takes ends at byte 49.
std::uint32_t get16(std::span<const std::uint8_t> in, std::size_t at) {
    return std::uint32_t{in[at]} | std::uint32_t{in[at + 1]} << 8;
}

std::uint32_t get32(std::span<const std::uint8_t> in, std::size_t at) {
    return get16(in, at) | get16(in, at + 2) << 16;
}

[[noreturn]] void refuse(const char* what) {
    throw std::invalid_argument(std::string("not a picture of the demo's golden form: ") + what);
}

} // namespace

std::vector<std::uint8_t> encodeBmp(const NativeFrame& picture) {
    std::map<std::uint32_t, std::uint8_t> index;
    std::vector<std::uint32_t> palette;
    for (const std::uint32_t colour : picture.pixels) {
        if (index.count(colour & 0xFFFFFF) == 0) {
            if (palette.size() == kMaxColours) {
                throw std::invalid_argument("picture has more than 256 colours");
            }
            // The size before the push is the new colour's position. The limit above keeps it at
            // 255 or less, so it fits the byte.
            index[colour & 0xFFFFFF] = static_cast<std::uint8_t>(palette.size());
            palette.push_back(colour & 0xFFFFFF);
        }
    }
    std::vector<std::uint8_t> runs;
    for (std::uint32_t row = picture.height; row-- > 0;) { // bottom-up
        const std::uint32_t* line = picture.pixels.data() + std::size_t{row} * picture.width;
        for (std::uint32_t x = 0; x < picture.width;) {
            std::uint32_t length = 1;
            // A run's length is one byte, so 600 equal pixels become runs of 255, 255 and 90.
            // Whole pixels are compared here: two that differ only in the top byte split a run but
            // still get the same colour number.
            while (x + length < picture.width && length < kMaxRun && line[x + length] == line[x]) {
                ++length;
            }
            runs.push_back(static_cast<std::uint8_t>(length));
            runs.push_back(index[line[x] & 0xFFFFFF]);
            x += length;
        }
        runs.push_back(kEscape);
        // Row 0 is stored last and ends with the bitmap marker in place of the line marker. A
        // picture of one line with two pixels of its first colour gives the bytes 2, 0, 0, 1.
        runs.push_back(row == 0 ? kEndOfBitmap : kEndOfLine);
    }

    // A palette entry takes four bytes, so three colours put the runs at 14 + 40 + 12 = 66.
    const auto paletteBytes = static_cast<std::uint32_t>(palette.size() * 4);
    const std::uint32_t dataOffset = kFileHeaderBytes + kInfoHeaderBytes + paletteBytes;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, dataOffset + static_cast<std::uint32_t>(runs.size()));
    put32(out, 0);
    put32(out, dataOffset);
    put32(out, kInfoHeaderBytes);
    put32(out, picture.width);
    put32(out, picture.height);
    put16(out, 1); // planes
    put16(out, kBitsPerPixel);
    put32(out, kRle8);
    put32(out, static_cast<std::uint32_t>(runs.size()));
    put32(out, 0); // resolution
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(palette.size()));
    put32(out, 0);
    for (const std::uint32_t colour : palette) {
        out.push_back(static_cast<std::uint8_t>(colour));       // blue
        out.push_back(static_cast<std::uint8_t>(colour >> 8));  // green
        out.push_back(static_cast<std::uint8_t>(colour >> 16)); // red
        out.push_back(0);
    }
    out.insert(out.end(), runs.begin(), runs.end());
    return out;
}

NativeFrame decodeBmp(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeaderBytes + kInfoHeaderBytes || file[0] != 'B' || file[1] != 'M') {
        refuse("no BMP header");
    }
    const std::uint32_t dataOffset = get32(file, 10);
    const std::uint32_t width = get32(file, 18);
    const std::uint32_t height = get32(file, 22);
    const std::uint32_t colours = get32(file, 46);
    // The colour count is limited before it enters 4 * colours, so the product cannot wrap. The
    // limits on width and height bound the allocation below to 16,777,216 pixels before a single
    // run has been read.
    if (get16(file, 28) != kBitsPerPixel || get32(file, 30) != kRle8 || colours > kMaxColours ||
        dataOffset != kFileHeaderBytes + kInfoHeaderBytes + 4 * colours ||
        dataOffset > file.size() || width > 4096 || height > 4096) {
        refuse("not an 8-bit run-length encoded picture");
    }
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < colours; ++i) {
        const std::size_t at = kFileHeaderBytes + kInfoHeaderBytes + 4 * i;
        palette.push_back(std::uint32_t{file[at + 2]} << 16 | std::uint32_t{file[at + 1]} << 8 |
                          file[at]);
    }

    NativeFrame picture{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    std::size_t at = dataOffset;
    for (std::uint32_t row = height; row-- > 0;) {
        std::uint32_t* line = picture.pixels.data() + std::size_t{row} * width;
        for (std::uint32_t x = 0;;) {
            // Runs and markers are both byte pairs, so one check covers the two reads below.
            if (at + 2 > file.size()) {
                refuse("the runs end early");
            }
            const std::uint8_t length = file[at];
            const std::uint8_t colour = file[at + 1];
            at += 2;
            if (length == kEscape) {
                // A zero length is accepted only as the marker due at this row, with the line
                // exactly filled. The format's other escapes, position changes and literal runs,
                // fail the same test.
                if (x != width || colour != (row == 0 ? kEndOfBitmap : kEndOfLine)) {
                    refuse("a line of the wrong length");
                }
                break;
            }
            // Both tests must come before the fill: the number indexes the palette, and too long a
            // run would spill into the neighbouring row or past the pixels.
            if (colour >= colours || x + length > width) {
                refuse("a run outside the picture or the palette");
            }
            std::fill_n(line + x, length, palette[colour]);
            x += length;
        }
    }
    return picture;
}

} // namespace velmora::test

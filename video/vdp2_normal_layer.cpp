/*
 * Draws one of the scrolling layers NBG0 to NBG3 onto the canvas. draw_normal_layer leaves early
 * when the layer is off or has priority 0; otherwise a NormalLayer decodes the registers once into
 * masks, steps and addresses, and the layer pass asks it for pixels row by row. beginRow leaves
 * the row's start and horizontal step in rowX_, rowY_ and rowIncrementX_, which pixel() reads, so
 * it has to run before the first pixel of each row.
 */
#include "video/vdp2_normal_layer.hpp"

#include "video/vdp2_window.hpp"

#include <bit>
#include <stdexcept>

namespace velmora::vdp2 {

namespace {

constexpr std::uint32_t kChctla = 0x28;
constexpr std::uint32_t kChctlb = 0x2A;
constexpr std::uint32_t kBmpna = 0x2C;
constexpr std::uint32_t kPncn0 = 0x30;
constexpr std::uint32_t kPlsz = 0x3A;
constexpr std::uint32_t kMpofn = 0x3C;
constexpr std::uint32_t kMpabn0 = 0x40; // four bytes per layer
constexpr std::uint32_t kScrctl = 0x9A;
constexpr std::uint32_t kCraofa = 0xE4;
constexpr std::uint32_t kPrina = 0xF8; // NBG0, NBG1; PRINB NBG2, NBG3

// Scroll, increment and line-table registers of NBG0 and NBG1 (NBG1 at +0x10, +0x04).
constexpr std::uint32_t kScxin0 = 0x70;
constexpr std::uint32_t kScyin0 = 0x74;
constexpr std::uint32_t kZmxin0 = 0x78;
constexpr std::uint32_t kZmyin0 = 0x7C;
constexpr std::uint32_t kLsta0u = 0xA0;
// Integer scroll registers of NBG2 and NBG3 (NBG3 at +0x04).
constexpr std::uint32_t kScxn2 = 0x90;
constexpr std::uint32_t kScyn2 = 0x92;

constexpr unsigned kCharacterTwoByTwo = 0x1;
constexpr unsigned kCharacterBitmap = 0x2;
constexpr unsigned kBitmap512Rows = 0x4;
constexpr unsigned kBitmap1024Columns = 0x8;

constexpr unsigned kVerticalCellScroll = 0x1;
constexpr unsigned kLineScrollX = 0x2;
constexpr unsigned kLineScrollY = 0x4;
constexpr unsigned kLineIncrementX = 0x8;

// Increments are 16.16 fixed point, cut to three integer bits and the upper eight fraction bits,
// so the largest is 0x7FF00, just under 8.
constexpr std::uint32_t kIncrementMask = 0x7FF00;
constexpr std::uint32_t kIncrementOne = 0x10000;
constexpr std::uint32_t kBitmapBank = 0x20000;

std::uint32_t increment(const Vdp2Registers& registers, std::uint32_t offset) {
    return ((std::uint32_t{registers[offset]} << 16) | registers[offset + 2]) & kIncrementMask;
}

} // namespace

NormalLayer::NormalLayer(const Vdp2Registers& registers, const Vdp2Memory& memory,
                         const Vdp2Palettes& palettes, unsigned layer)
    : memory_(memory) {
    const bool large = layer < 2; // NBG0 and NBG1 have bitmaps, zoom and line scroll
    unsigned character;
    std::uint32_t depth;
    if (large) {
        character = (registers[kChctla] >> (8 * layer)) & 0xFF;
        depth = (character >> 4) & (layer == 0 ? 7 : 3);
    } else {
        // NBG2 and NBG3 have four bits each in CHCTLB with a single depth bit, so they reach only
        // the 16 and 256 colour depths.
        character = (registers[kChctlb] >> (4 * (layer - 2))) & 0xF;
        depth = (character >> 1) & 1;
    }
    twoByTwo_ = (character & kCharacterTwoByTwo) != 0;
    bitmap_ = large && (character & kCharacterBitmap);
    const std::uint32_t planeSize = (registers[kPlsz] >> (2 * layer)) & 3;
    const std::uint32_t mapOffset = (registers[kMpofn] >> (4 * layer)) & 7;
    const unsigned scrollControl = large ? (registers[kScrctl] >> (8 * layer)) & 0x3F : 0;

    // A bitmap makes no use of the plane size, so a reserved value is refused only for character
    // maps.
    if (!bitmap_) {
        check_plane_size(planeSize);
    }
    if (scrollControl & kVerticalCellScroll) {
        throw std::runtime_error("VDP2 vertical cell scroll compositor pending");
    }

    pixel_.depth = depth;
    pixel_.drawCodeZero = (registers[kBgon] >> (8 + layer)) & 1;
    pixel_.colorRamBase = ((registers[kCraofa] >> (4 * layer)) & 7) << 8;
    pixel_.colors = &palettes.colors(kOffsetBitNbg0 + layer);

    if (bitmap_) {
        bitmapWidth_ = (character & kBitmap1024Columns) ? 1024 : 512;
        bitmapHeight_ = (character & kBitmap512Rows) ? 512 : 256;
        bitmapBase_ = mapOffset * kBitmapBank;
        bitmapPalette_ = ((registers[kBmpna] >> (8 * layer)) & 7) << 8;
    } else {
        const PatternNameFormat names =
            pattern_name_format(registers[kPncn0 + 2 * layer], twoByTwo_, depth);
        map_.emplace(registers, names, planeSize, mapOffset, kMpabn0 + 4 * layer, 2);
        // The map is two planes wide and high, and its size is a power of two, so size minus one
        // works as a wrap mask: 512-pixel planes give 1023.
        mapWidthMask_ = 2 * map_->planeWidth() - 1;
        mapHeightMask_ = 2 * map_->planeHeight() - 1;
    }

    if (large) {
        const std::uint32_t step = 0x10 * layer;
        scrollX_ = registers[kScxin0 + step];
        scrollY_ = registers[kScyin0 + step];
        incrementX_ = increment(registers, kZmxin0 + step);
        incrementY_ = increment(registers, kZmyin0 + step);
        const std::uint32_t table = kLsta0u + 4 * layer;
        // The registers hold the table address in 16-bit units, hence the doubling to bytes.
        lineTable_ = ((((registers[table] & 7u) << 16) | registers[table + 2]) * 2);
    } else {
        scrollX_ = registers[kScxn2 + 4 * (layer - 2)];
        scrollY_ = registers[kScyn2 + 4 * (layer - 2)];
        incrementX_ = kIncrementOne;
        incrementY_ = kIncrementOne;
        lineTable_ = 0;
    }
    lineControl_ = scrollControl & (kLineScrollX | kLineScrollY | kLineIncrementX);
    lineIntervalShift_ = (scrollControl >> 4) & 3;
    // Each enabled line item takes four bytes, so scroll X plus increment makes 8-byte entries.
    lineEntryBytes_ = 4 * static_cast<std::uint32_t>(std::popcount(lineControl_));
}

void NormalLayer::beginRow(std::uint32_t y) {
    std::uint32_t lineX = 0;
    std::uint32_t lineY = 0;
    rowIncrementX_ = incrementX_;
    if (lineControl_) {
        // Rows share an entry in groups of 1, 2, 4 or 8: with an interval shift of 2 and 8-byte
        // entries, row 10 reads at lineTable_ + 16. The items are packed in the order X, Y,
        // increment and entry moves only past enabled ones, so the three tests below must keep
        // their order.
        std::uint32_t entry = lineTable_ + (y >> lineIntervalShift_) * lineEntryBytes_;
        if (lineControl_ & kLineScrollX) {
            lineX = memory_.vram16(entry);
            entry += 4;
        }
        if (lineControl_ & kLineScrollY) {
            lineY = memory_.vram16(entry);
            entry += 4;
        }
        if (lineControl_ & kLineIncrementX) {
            rowIncrementX_ = ((memory_.vram8(entry + 1) & 7u) << 16) |
                             (std::uint32_t{memory_.vram8(entry + 2)} << 8);
        }
    }
    rowX_ = lineX + scrollX_;
    // The vertical step is multiplied out from row 0, so dropped fractions do not add up: with an
    // increment of 0x18000 (1.5), row 3 lies 4 map rows down.
    rowY_ = lineY + scrollY_ + static_cast<std::uint32_t>((std::uint64_t{y} * incrementY_) >> 16);
    // CharacterMap expects wrapped coordinates, because its plane index comes straight from the
    // upper bits. Bitmap rows are wrapped in pixel() instead.
    if (!bitmap_) {
        rowY_ &= mapHeightMask_;
    }
}

void draw_normal_layer(const Vdp2Registers& registers, const Vdp2Memory& memory,
                       const Vdp2Palettes& palettes, const Canvas& canvas, unsigned layer) {
    const auto priority =
        static_cast<std::uint8_t>((registers[kPrina + 2 * (layer / 2)] >> (8 * (layer % 2))) & 7);
    // Returning before NormalLayer is built keeps the unsupported set-up of a hidden layer from
    // throwing.
    if (!((registers[kBgon] >> layer) & 1) || priority == 0) {
        return;
    }
    NormalLayer normal(registers, memory, palettes, layer);
    const WindowRule window(registers, static_cast<WindowLayer>(layer));
    run_layer_pass_in_blocks<1, 1>(normal, canvas, priority, window);
}

} // namespace velmora::vdp2

/*
 * Draws the rotation layer RBG0 by mapping each screen position through a parameter set from VRAM
 * to a point in a character map or bitmap. draw_rotation_layer makes one pass per parameter set in
 * use, each with its own RotationLayer. The constructor does the work that is constant for the
 * picture, beginRow the part that is constant for a row, and pixel() combines both with the column
 * before fetch() handles points outside the map. pixel() therefore relies on beginRow having run
 * for the current row. Positions and factors are 16.16 fixed point held in 64 bits.
 */
#include "video/vdp2_rotation_layer.hpp"

namespace velmora::vdp2 {

namespace {

constexpr std::uint32_t kChctlb = 0x2A;
constexpr std::uint32_t kBmpnb = 0x2E;
constexpr std::uint32_t kPncr = 0x38;
constexpr std::uint32_t kPlsz = 0x3A;
constexpr std::uint32_t kMpofr = 0x3E;
constexpr std::uint32_t kMpabra = 0x50;
constexpr std::uint32_t kMpabrb = 0x60;
constexpr std::uint32_t kRprctl = 0xB2;
constexpr std::uint32_t kKtctl = 0xB4;
constexpr std::uint32_t kKtaof = 0xB6;
constexpr std::uint32_t kOvpnra = 0xB8;
constexpr std::uint32_t kOvpnrb = 0xBA;
constexpr std::uint32_t kRptau = 0xBC;
constexpr std::uint32_t kRptal = 0xBE;
constexpr std::uint32_t kCraofb = 0xE6;
constexpr std::uint32_t kPrir = 0xFC;

constexpr std::uint32_t kParameterSetBytes = 0x80;
// This bit is in 16-bit units, so it becomes 0x80 in bytes, the distance between sets A and B.
constexpr std::uint32_t kParameterTableAddressBit = 0x40;
constexpr std::uint16_t kCoefficientsInColorRam = 0x8000; // RAMCTL

// Character control bits of RBG0 in CHCTLB.
constexpr unsigned kCharacterTwoByTwo = 0x100;
constexpr unsigned kCharacterBitmap = 0x200;
constexpr unsigned kBitmap512Rows = 0x400;
constexpr unsigned kOverBound1024Columns = 0x800;

constexpr unsigned kCoefficientTableOn = 0x1;
constexpr unsigned kCoefficientOneWord = 0x2;

// A set bit holds the value at its table entry for the whole picture instead of stepping it by its
// delta on each row.
constexpr unsigned kKeepXst = 0x1;
constexpr unsigned kKeepYst = 0x2;
constexpr unsigned kKeepKast = 0x4;

constexpr unsigned kParameterAOnly = 0;
constexpr unsigned kParameterBOnly = 1;

constexpr unsigned kOverRepeat = 0;
constexpr unsigned kOverPatternName = 1;
constexpr unsigned kOverTransparent = 2;

constexpr std::uint32_t kBitmapBank = 0x20000;
constexpr std::uint32_t kBitmapWidth = 512;

// Bits top..low of a table word as a signed value with its sign in bit top; lower bits read 0.
std::int64_t signed_field(std::uint32_t raw, unsigned top, unsigned low) {
    // Bits above top are discarded and the sign bit is subtracted at twice its weight: 0x3FFF with
    // top 13 and low 0 gives 0x3FFF - 0x4000 = -1.
    const std::uint64_t width = std::uint64_t{1} << (top + 1);
    const std::uint64_t kept = raw & (width - 1) & ~((std::uint64_t{1} << low) - 1);
    return static_cast<std::int64_t>(kept) -
           (((raw >> top) & 1) ? static_cast<std::int64_t>(width) : std::int64_t{0});
}

PatternNameFormat rotation_names(const Vdp2Registers& registers) {
    const unsigned character = registers[kChctlb];
    return pattern_name_format(registers[kPncr], (character & kCharacterTwoByTwo) != 0,
                               (character >> 12) & 7);
}

std::uint32_t plane_size_of(const Vdp2Registers& registers, bool setB) {
    return (registers[kPlsz] >> (setB ? 12 : 8)) & 3;
}

std::uint32_t map_offset_of(const Vdp2Registers& registers, bool setB) {
    return (registers[kMpofr] >> (setB ? 4 : 0)) & 7;
}

} // namespace

// Brings every field to the same 16.16 scale so that the later arithmetic can mix them freely. The
// 32-bit words already have their point at bit 16 and need only sign extension and masking, while
// the 16-bit words hold whole numbers and are multiplied by 65536.
RotationParameterSet read_rotation_parameters(const Vdp2Memory& memory, std::uint32_t address) {
    const auto word32 = [&](std::uint32_t offset) { return memory.vram32(address + offset); };
    const auto whole = [&](std::uint32_t offset) {
        return signed_field(memory.vram16(address + offset), 13, 0) * 65536;
    };
    RotationParameterSet p{};
    p.xst = signed_field(word32(0x00), 28, 6);
    p.yst = signed_field(word32(0x04), 28, 6);
    p.zst = signed_field(word32(0x08), 28, 6);
    p.deltaXst = signed_field(word32(0x0C), 18, 6);
    p.deltaYst = signed_field(word32(0x10), 18, 6);
    p.deltaX = signed_field(word32(0x14), 18, 6);
    p.deltaY = signed_field(word32(0x18), 18, 6);
    p.a = signed_field(word32(0x1C), 19, 6);
    p.b = signed_field(word32(0x20), 19, 6);
    p.c = signed_field(word32(0x24), 19, 6);
    p.d = signed_field(word32(0x28), 19, 6);
    p.e = signed_field(word32(0x2C), 19, 6);
    p.f = signed_field(word32(0x30), 19, 6);
    p.px = whole(0x34);
    p.py = whole(0x36);
    p.pz = whole(0x38);
    p.cx = whole(0x3C);
    p.cy = whole(0x3E);
    p.cz = whole(0x40);
    p.mx = signed_field(word32(0x44), 29, 6);
    p.my = signed_field(word32(0x48), 29, 6);
    p.kx = signed_field(word32(0x4C), 23, 0);
    p.ky = signed_field(word32(0x50), 23, 0);
    // Unlike its deltas this start value is unsigned, so it is masked without sign extension.
    p.kast = word32(0x54) & 0xFFFFFFC0u;
    p.deltaKast = signed_field(word32(0x58), 25, 6);
    p.deltaKax = signed_field(word32(0x5C), 25, 6);
    return p;
}

// Collects the terms that depend on neither row nor column. A product of two 16.16 values has 32
// fraction bits, so each is shifted back by 16 before it is added. The products are rounded down
// one by one; merging them under a single shift could change the lowest bit of the result.
RotationSetup rotation_setup(const RotationParameterSet& p) {
    const std::int64_t zc = p.zst - p.pz;
    return {((p.a * (p.px - p.cx)) >> 16) + ((p.b * (p.py - p.cy)) >> 16) +
                ((p.c * (p.pz - p.cz)) >> 16) + p.cx + p.mx,
            ((p.d * (p.px - p.cx)) >> 16) + ((p.e * (p.py - p.cy)) >> 16) +
                ((p.f * (p.pz - p.cz)) >> 16) + p.cy + p.my,
            (p.c * zc) >> 16, (p.f * zc) >> 16};
}

// Steps are multiplied by the row index rather than accumulated, so a row can be computed without
// the ones before it. For example, a deltaKast of 0x8000 moves row 10 on by 5 coefficient entries,
// and two successive rows share each entry.
RotationRow rotation_row(const RotationParameterSet& p, const RotationSetup& setup,
                         std::int64_t rowIndex, unsigned readControl) {
    RotationRow row{};
    row.xs0 = p.xst - p.px + ((readControl & kKeepXst) ? 0 : rowIndex * p.deltaXst);
    row.ys0 = p.yst - p.py + ((readControl & kKeepYst) ? 0 : rowIndex * p.deltaYst);
    row.ka = p.kast + ((readControl & kKeepKast) ? 0 : rowIndex * p.deltaKast);
    row.xsp = ((p.a * row.xs0) >> 16) + ((p.b * row.ys0) >> 16) + setup.cX;
    row.ysp = ((p.d * row.xs0) >> 16) + ((p.e * row.ys0) >> 16) + setup.cY;
    return row;
}

BlockSize rotation_block_size(const ScreenMode& mode, const WindowRule& window) {
    // In a doubled direction both pixels of a pair map to the same point, since beginRow and
    // pixel() halve the coordinate, so one sample can serve the pair.
    BlockSize block{mode.doubledWidth ? 2u : 1u, mode.interlaced ? 2u : 1u};
    for (unsigned index = 0; index < 2; ++index) {
        const WindowRectangle& w = window.window(index);
        if (!w.enabled) {
            continue;
        }
        // Window ends are inclusive, so a start on an odd pixel or an end on an even one splits a
        // pair: a start at 101 leaves 100 outside and 101 inside. A block tests the window only at
        // its top-left pixel, so one such edge inside the picture drops the whole pass to single
        // pixels.
        const bool edgeInColumnPair =
            ((w.startX & 1) && w.startX < mode.width) || (!(w.endX & 1) && w.endX < mode.width - 1);
        const bool edgeInRowPair = ((w.startY & 1) && w.startY < mode.height) ||
                                   (!(w.endY & 1) && w.endY < mode.height - 1);
        if ((mode.doubledWidth && edgeInColumnPair) || (mode.interlaced && edgeInRowPair)) {
            return {};
        }
    }
    return block;
}

RotationLayer::RotationLayer(const Vdp2Registers& registers, const Vdp2Memory& memory,
                             const Vdp2Palettes& palettes, const ScreenMode& mode,
                             RotationParameter parameter)
    : memory_(memory), doubledWidth_(mode.doubledWidth), interlaced_(mode.interlaced),
      map_(registers, rotation_names(registers),
           plane_size_of(registers, parameter == RotationParameter::b),
           map_offset_of(registers, parameter == RotationParameter::b),
           parameter == RotationParameter::b ? kMpabrb : kMpabra, 4) {
    const bool setB = parameter == RotationParameter::b;
    const unsigned character = registers[kChctlb];
    const std::uint32_t depth = (character >> 12) & 7;
    bitmap_ = (character & kCharacterBitmap) != 0;
    twoByTwo_ = (character & kCharacterTwoByTwo) != 0;
    overMode_ = (registers[kPlsz] >> (setB ? 14 : 10)) & 3;
    // map_ exists in bitmap mode as well, where its size still feeds the wrap masks, but the plane
    // size is checked only when characters are drawn.
    if (!bitmap_) {
        check_plane_size(plane_size_of(registers, setB));
    }

    pixel_.depth = depth;
    pixel_.drawCodeZero = (registers[kBgon] >> 12) & 1;
    pixel_.colorRamBase = (registers[kCraofb] & 7u) << 8;
    pixel_.colors = &palettes.colors(kOffsetBitRbg0);
    // Only noted here; pixel() raises the error, so a layer whose pixels are all hidden by
    // priority or windows does not throw.
    reservedDepth_ = depth > kDepthRgb888;

    mapWidthMask_ = 4 * map_.planeWidth() - 1;
    mapHeightMask_ = 4 * map_.planeHeight() - 1;
    bitmapHeight_ = (character & kBitmap512Rows) ? 512 : 256;
    bitmapBase_ = map_offset_of(registers, setB) * kBitmapBank;
    bitmapPalette_ = (registers[kBmpnb] & 7u) << 8;
    if (bitmap_) {
        // The 1024-column bit widens only the screen-over limit. fetch() still wraps bitmap
        // columns at kBitmapWidth, so columns 512 to 1023 repeat the first 512.
        boundWidth_ = (character & kOverBound1024Columns) ? 1024 : 512;
        boundHeight_ = bitmapHeight_;
    } else {
        boundWidth_ = mapWidthMask_ + 1;
        boundHeight_ = mapHeightMask_ + 1;
    }
    // The screen-over name is always one word, decoded with PNCR's supplement rules.
    PatternNameFormat overFormat = rotation_names(registers);
    overFormat.twoWord = false;
    overName_ = decode_one_word_name(overFormat, registers[setB ? kOvpnrb : kOvpnra]);

    readControl_ = (registers[kRprctl] >> (setB ? 8 : 0)) & 7;
    const unsigned coefficientControl = (registers[kKtctl] >> (setB ? 8 : 0)) & 0xF;
    coefficientsOn_ = (coefficientControl & kCoefficientTableOn) != 0;
    oneWordCoefficients_ = (coefficientControl & kCoefficientOneWord) != 0;
    coefficientMode_ = (coefficientControl >> 2) & 3;
    coefficientsInColorRam_ = (registers[kRamctl] & kCoefficientsInColorRam) != 0;
    const std::uint32_t tableOffset = (registers[kKtaof] >> (setB ? 8 : 0)) & 7;
    // The offset counts blocks of 65536 entries, which makes the byte step depend on the entry
    // size: offset 1 means 0x20000 with two-byte entries and 0x40000 with four-byte ones.
    coefficientBase_ = oneWordCoefficients_ ? tableOffset * 0x20000 : (tableOffset & 3) * 0x40000;

    // Clearing the address bit first makes set A start on an even 0x80-byte slot with set B right
    // after it. A register address of 0x1040 becomes 0x1000, so A is read at byte 0x2000 and B at
    // 0x2080.
    const std::uint32_t tableAddress =
        ((((registers[kRptau] & 7u) << 16) | registers[kRptal]) & ~kParameterTableAddressBit) * 2 +
        (setB ? kParameterSetBytes : 0);
    parameters_ = read_rotation_parameters(memory, tableAddress);
    // The set-up and both steps are derived from parameters_, so they have to follow the read
    // above.
    setup_ = rotation_setup(parameters_);
    wholeStep_ = whole_screen_step(parameters_);
    step_ = screen_step(parameters_);
}

// The integer part of ka selects the entry. The top bit of an entry marks it transparent and the
// rest is a signed value; a one-word entry has 10 fraction bits, so multiplying by 64 brings it to
// 16.16, and 0x0400 becomes 0x10000, which is 1.0. The memory accessors wrap addresses that run
// past the table.
RotationLayer::Coefficient RotationLayer::coefficient(std::int64_t ka) const {
    const std::uint32_t entryBytes = oneWordCoefficients_ ? 2 : 4;
    const auto address =
        static_cast<std::uint32_t>(coefficientBase_ + (ka >> 16) * std::int64_t{entryBytes});
    if (oneWordCoefficients_) {
        const std::uint16_t raw =
            coefficientsInColorRam_ ? memory_.colorRam16(address) : memory_.vram16(address);
        return {(raw & 0x8000) != 0, signed_field(raw, 14, 0) * 64};
    }
    const std::uint32_t raw =
        coefficientsInColorRam_ ? memory_.colorRam32(address) : memory_.vram32(address);
    return {(raw & 0x80000000u) != 0, signed_field(raw, 23, 0)};
}

// Overwrites only what the mode selects, so the caller must first load all three from the
// parameter set or the others would be undefined or left over.
void RotationLayer::applyCoefficient(std::int64_t value, std::int64_t& kx, std::int64_t& ky,
                                     std::int64_t& xp) const {
    switch (coefficientMode_) {
    case 0:
        kx = value;
        ky = value;
        break;
    case 1:
        kx = value;
        break;
    case 2:
        ky = value;
        break;
    default:
        xp = value;
        break;
    }
}

void RotationLayer::beginRow(std::uint32_t y) {
    // Both rows of an interlaced pair use the same table step.
    const std::int64_t rowIndex = interlaced_ ? y >> 1 : y;
    row_ = rotation_row(parameters_, setup_, rowIndex, readControl_);
    rowKx_ = parameters_.kx;
    rowKy_ = parameters_.ky;
    rowXp_ = setup_.xp;
    rowTransparent_ = false;
    // One coefficient serves the whole row. pixel() uses this result, including the transparent
    // flag, only when deltaKax is zero; otherwise it reads an entry for each column.
    if (coefficientsOn_) {
        const Coefficient line = coefficient(row_.ka);
        rowTransparent_ = line.transparent;
        if (!line.transparent) {
            applyCoefficient(line.value, rowKx_, rowKy_, rowXp_);
        }
    }
}

inline std::uint32_t RotationLayer::pixel(std::uint32_t x) {
    if (reservedDepth_) {
        raise_reserved_color_depth();
    }
    const std::int64_t column = doubledWidth_ ? x >> 1 : x;
    std::int64_t kx = rowKx_;
    std::int64_t ky = rowKy_;
    std::int64_t xp = rowXp_;
    if (parameters_.deltaKax != 0) {
        // Starts again from the parameter set, because the row values may already hold the
        // coefficient read by beginRow.
        kx = parameters_.kx;
        ky = parameters_.ky;
        xp = setup_.xp;
        if (coefficientsOn_) {
            const Coefficient dot = coefficient(row_.ka + column * parameters_.deltaKax);
            if (dot.transparent) {
                return kTransparent;
            }
            applyCoefficient(dot.value, kx, ky, xp);
        }
    } else if (rowTransparent_) {
        return kTransparent;
    }
    const ScreenPoint point = wholeStep_ ? screen_point_whole_step(step_, row_, column)
                                         : screen_point(parameters_, setup_, row_, column);
    // The first shift returns the product to 16.16 and the second drops the fraction. With kx
    // 0x8000, xs 0x30000 and xp 0x20000 the sum is 0x38000, so the map column is 3. The shifts
    // round down, so -0.5 becomes -1 and is seen as outside the map rather than as column 0.
    const std::int64_t mapX = (((kx * point.xs) >> 16) + xp) >> 16;
    const std::int64_t mapY = (((ky * point.ys) >> 16) + setup_.yp) >> 16;
    return fetch(mapX, mapY);
}

inline std::uint32_t RotationLayer::fetch(std::int64_t x, std::int64_t y) {
    bool overName = false;
    if (overMode_ != kOverRepeat) {
        const bool outsideMap = x < 0 || y < 0 || x >= boundWidth_ || y >= boundHeight_;
        const bool outside512 = x < 0 || y < 0 || x > 511 || y > 511;
        // Mode 1 replaces points outside the map with the over character, mode 2 leaves them
        // undrawn, and the remaining mode draws only the first 512 by 512 pixels whatever the map
        // size.
        if (overMode_ == kOverPatternName) {
            overName = outsideMap;
        } else if (overMode_ == kOverTransparent ? outsideMap : outside512) {
            return kTransparent;
        }
    }
    // Negative coordinates wrap correctly through the unsigned conversion: -1 under a mask of 2047
    // gives 2047. Map lookups depend on this wrapping in repeat mode.
    const auto mapX = static_cast<std::uint32_t>(x) & mapWidthMask_;
    const auto mapY = static_cast<std::uint32_t>(y) & mapHeightMask_;
    if (overName) {
        return character_pixel(memory_, pixel_, twoByTwo_, overName_, mapX, mapY);
    }
    if (bitmap_) {
        const std::uint32_t u =
            (mapY & (bitmapHeight_ - 1)) * kBitmapWidth + (mapX & (kBitmapWidth - 1));
        return fetch_pixel(memory_, pixel_, bitmapBase_, u, bitmapPalette_);
    }
    return character_pixel(memory_, pixel_, twoByTwo_, map_.name(memory_, mapX, mapY), mapX, mapY);
}

void draw_rotation_layer(const Vdp2Registers& registers, const Vdp2Memory& memory,
                         const Vdp2Palettes& palettes, const ScreenMode& mode,
                         const Canvas& canvas) {
    const auto priority = static_cast<std::uint8_t>(registers[kPrir] & 7);
    // A layer that is off or has priority 0 leaves before any set-up that could throw.
    if (!(registers[kBgon] & kBgonRbg0) || priority == 0) {
        return;
    }
    const unsigned parameterMode = registers[kRpmd] & 3;
    const WindowRule window(registers, WindowLayer::rbg0);
    const BlockSize block = rotation_block_size(mode, window);
    // When both sets are in use, B goes first and A second. The pass lets an equal priority
    // overwrite, so A covers B, and B stays visible where A is transparent. Swapping the two
    // blocks would reverse that.
    if (parameterMode != kParameterAOnly) {
        RotationLayer layer(registers, memory, palettes, mode, RotationParameter::b);
        run_layer_pass(layer, canvas, priority, window, block);
    }
    if (parameterMode != kParameterBOnly) {
        RotationLayer layer(registers, memory, palettes, mode, RotationParameter::a);
        run_layer_pass(layer, canvas, priority, window, block);
    }
}

} // namespace velmora::vdp2

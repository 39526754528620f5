/*
 * Supplies the memory that the VDP1 tests draw with: command tables and texture data are written
 * into VRAM, and the framebuffer is scanned afterwards for everything that changed. Words are
 * stored high byte first in both buffers. A framebuffer row is 1024 bytes, read either as 512
 * pixels of 16 bits or as 1024 pixels of 8 bits. The scans return pixels row by row, in the order
 * that Pixel's comparison defines, so a sorted expectation can be compared directly.
 */
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

namespace velmora::test {

// One VDP1 command table as the game writes it.
struct Table {
    // The declaration order matters: designated initializers must follow it, and some tests fill
    // the fields by position.
    std::uint16_t ctrl = 0;
    std::uint16_t link = 0;
    std::uint16_t pmod = 0;
    std::uint16_t colr = 0;
    std::uint16_t srca = 0;
    std::uint16_t size = 0;
    std::uint16_t xa = 0, ya = 0, xb = 0, yb = 0, xc = 0, yc = 0, xd = 0, yd = 0;
    std::uint16_t grda = 0;
};

struct Pixel {
    int x;
    int row;
    std::uint16_t value;
    bool operator==(const Pixel&) const = default;
    // Orders by row first and column second, the order in which drawn() and drawnBytes() collect
    // pixels. The value takes no part, so a set keeps one entry per position.
    bool operator<(const Pixel& o) const { return std::tie(row, x) < std::tie(o.row, o.x); }
};

// VDP1 VRAM and a draw framebuffer filled with a sentinel, so that every written pixel shows.
struct Vdp1Memory {
    // Both bytes are 0x5A, so filling the buffer with the byte below gives this word everywhere. A
    // test that draws 0x5A5A itself would see its pixel reported as untouched.
    static constexpr std::uint16_t kSentinel = 0x5A5A; // bit 15 clear
    static constexpr std::uint8_t kSentinelByte = 0x5A;

    std::vector<std::uint8_t> vram = std::vector<std::uint8_t>(0x80000);
    std::vector<std::uint8_t> framebuffer = std::vector<std::uint8_t>(0x40000, kSentinelByte);

    void word(std::uint32_t address, std::uint16_t value) {
        vram[address] = static_cast<std::uint8_t>(value >> 8);
        vram[address + 1] = static_cast<std::uint8_t>(value);
    }

    void bytes(std::uint32_t address, const std::vector<std::uint8_t>& values) {
        for (std::uint8_t value : values) {
            vram[address++] = value;
        }
    }

    void table(std::uint32_t address, const Table& t) {
        // Sixteen words fill the 32 bytes of a table. The closing 0 covers the last word, so
        // nothing from an earlier table at this address remains.
        const std::uint16_t words[] = {t.ctrl, t.link, t.pmod, t.colr, t.srca, t.size, t.xa,   t.ya,
                                       t.xb,   t.yb,   t.xc,   t.yc,   t.xd,   t.yd,   t.grda, 0};
        for (std::uint16_t w : words) {
            word(address, w);
            address += 2;
        }
    }

    std::uint16_t pixel(int x, int row) const {
        // Two bytes per pixel: (10, 20) is at 20 * 1024 + 20 = 20500. The caller keeps x in 0 to
        // 511, as 512 would already be the first pixel of the next row.
        const std::size_t at =
            static_cast<std::size_t>(row) * 1024 + static_cast<std::size_t>(x) * 2;
        return static_cast<std::uint16_t>(framebuffer[at] << 8 | framebuffer[at + 1]);
    }

    void setPixel(int x, int row, std::uint16_t value) {
        const std::size_t at =
            static_cast<std::size_t>(row) * 1024 + static_cast<std::size_t>(x) * 2;
        framebuffer[at] = static_cast<std::uint8_t>(value >> 8);
        framebuffer[at + 1] = static_cast<std::uint8_t>(value);
    }

    // Every 16-bit pixel that no longer holds the sentinel, row by row.
    std::vector<Pixel> drawn() const {
        std::vector<Pixel> pixels;
        for (int row = 0; row < 256; ++row) {
            for (int x = 0; x < 512; ++x) {
                if (pixel(x, row) != kSentinel) {
                    pixels.push_back({x, row, pixel(x, row)});
                }
            }
        }
        return pixels;
    }

    // Every byte of an 8-bit framebuffer that no longer holds the sentinel byte.
    std::vector<Pixel> drawnBytes() const {
        std::vector<Pixel> pixels;
        for (int row = 0; row < 256; ++row) {
            for (int x = 0; x < 1024; ++x) {
                const std::uint8_t value = framebuffer[static_cast<std::size_t>(row) * 1024 + x];
                if (value != kSentinelByte) {
                    pixels.push_back({x, row, value});
                }
            }
        }
        return pixels;
    }
};

} // namespace velmora::test

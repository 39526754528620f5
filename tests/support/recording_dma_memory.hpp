/*
 * Lets tests of DMA code run against a handful of memory regions and afterwards inspect which
 * calls were made. Addresses are folded before a region is looked up, while the log keeps them as
 * the caller gave them. read and write go through byte, which ignores the direction flags; those
 * matter in validateRange alone. byte and store32 log nothing, so tests can prepare memory without
 * disturbing the record.
 */
#pragma once

#include "devices/address_text.hpp"
#include "devices/dma_memory.hpp"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace velmora::test {

// DMA memory over a few RAM regions that logs every call. Addresses fold like the session's map
// (bit 29 is the cache-through alias, high work RAM repeats through 0x06000000-0x07FFFFFF), and
// validateRange refuses what no region takes in that direction, with the map's message.
class RecordingDmaMemory : public NativeDmaMemory {
public:
    enum class Kind { Validate, Read, Write };
    struct Call {
        Kind kind;
        std::uint32_t address; // as given, not folded
        std::uint64_t size;    // width, or the validated length
        std::uint64_t value;   // read result, written value, or 1 for a destination check
        bool operator==(const Call&) const = default;
    };

    struct Region {
        std::uint32_t base;
        std::vector<std::uint8_t> bytes;
        bool source;
        bool destination;
    };

    std::vector<Call> calls;
    bool logging = true;

    void addRegion(std::uint32_t base, std::size_t size, bool source = true,
                   bool destination = true) {
        regions_.push_back({base, std::vector<std::uint8_t>(size), source, destination});
    }

    std::uint8_t& byte(std::uint32_t address) {
        const std::uint32_t folded = fold(address);
        // Each byte is folded and looked up by itself, so an access may run from 0x060FFFFF on to
        // 0x06000000, or from one region into the next.
        Region* region = find(folded, 1);
        if (region == nullptr) {
            throw std::out_of_range("recording memory: no memory at " + at("", address));
        }
        return region->bytes[folded - region->base];
    }

    void store32(std::uint32_t address, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            byte(address + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
        }
    }

    std::uint64_t read(std::uint32_t address, std::uint32_t width) override {
        std::uint64_t value = 0;
        for (std::uint32_t i = 0; i < width; ++i) {
            value = value << 8 | byte(address + i);
        }
        log({Kind::Read, address, width, value});
        return value;
    }

    void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) override {
        // Logged before the bytes are stored, so a write that throws is still on record; a read is
        // logged after it has its value.
        log({Kind::Write, address, width, value});
        for (std::uint32_t i = 0; i < width; ++i) {
            byte(address + i) = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
        }
    }

    std::uint32_t validateRange(std::uint32_t address, std::uint64_t length,
                                bool destination) override {
        log({Kind::Validate, address, length, destination ? 1u : 0u});
        const std::uint32_t folded = fold(address);
        const Region* region = find(folded, length);
        // find returns the first region that holds the whole range. If that one refuses the
        // direction, no later region is tried.
        if (region == nullptr || !(destination ? region->destination : region->source)) {
            throw std::runtime_error(at("DMA destination/source device or range pending", address));
        }
        return folded;
    }

    std::size_t count(Kind kind) const {
        std::size_t n = 0;
        for (const Call& call : calls) {
            n += call.kind == kind;
        }
        return n;
    }

    std::vector<Call> only(Kind kind) const {
        std::vector<Call> selected;
        for (const Call& call : calls) {
            if (call.kind == kind) {
                selected.push_back(call);
            }
        }
        return selected;
    }

private:
    static std::uint32_t fold(std::uint32_t address) {
        if (address < 0x40000000) {
            // The alias bit has to go first, so that 0x27F12345 becomes 0x07F12345 and then falls
            // into the mirrored range below.
            address &= ~0x20000000u;
        }
        if (address >= 0x06000000 && address <= 0x07FFFFFF) {
            // Keeps the address within the first megabyte of high work RAM: 0x07F12345 becomes
            // 0x06012345.
            address &= 0x060FFFFF;
        }
        return address;
    }

    Region* find(std::uint32_t address, std::uint64_t length) {
        for (Region& region : regions_) {
            // The end is computed in 64 bits, so a long range cannot wrap round. A length of 0
            // also matches just past the end of a region.
            if (address >= region.base && std::uint64_t{address} + length <=
                                              std::uint64_t{region.base} + region.bytes.size()) {
                return &region;
            }
        }
        return nullptr;
    }

    void log(const Call& call) {
        if (logging) {
            calls.push_back(call);
        }
    }

    std::vector<Region> regions_;
};

} // namespace velmora::test

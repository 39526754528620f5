/*
 * Implements aot::DataBus over one block of memory and keeps a record of what was asked of it.
 * Reads, writes and source checks turn their address into a pointer through at, which throws
 * outside the window, and they treat multi-byte values as high byte first. The log keeps calls in
 * order, so a test can compare it with an expected sequence.
 */
#pragma once

#include "aot/context.hpp"
#include "aot/data_bus.hpp"

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::test {

// A bus over one window of RAM that also holds the guest code, logging every call.
class FakeBus : public aot::DataBus {
public:
    enum class Kind { Native, Read, Write, Verify };
    struct Call {
        Kind kind;
        std::uint32_t address;
        std::uint32_t width;
        std::uint64_t value; // read result, written value, or the opcode to verify
        bool operator==(const Call&) const = default;
    };

    FakeBus(std::uint32_t base, std::size_t size, std::span<const std::uint8_t> code = {})
        : base_(base), ram_(size) {
        if (!code.empty()) {
            std::memcpy(ram_.data(), code.data(), code.size());
        }
    }

    std::vector<Call> calls;
    bool logging = true;

    // Called for runNativeFunction; absent means "not native".
    std::function<bool(aot::Context&)> nativeFunction;

    // A write to this address sets stopFlag of stopContext, as a stop request would.
    std::optional<std::uint32_t> stopAddress;
    aot::Context* stopContext = nullptr;

    bool runNativeFunction(aot::Context& context) override {
        // Logged before the call, so that bus accesses made by nativeFunction come after it in the
        // log.
        log({Kind::Native, context.pc, 0, 0});
        return nativeFunction ? nativeFunction(context) : false;
    }

    std::uint64_t read(std::uint32_t address, std::uint32_t width) override {
        // A read outside the window throws here and leaves no log entry, whereas write logs first
        // and so records the failed attempt too.
        const std::uint8_t* p = at(address, width);
        std::uint64_t value = 0;
        for (std::uint32_t i = 0; i < width; ++i) {
            value = value << 8 | p[i];
        }
        log({Kind::Read, address, width, value});
        return value;
    }

    void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) override {
        log({Kind::Write, address, width, value});
        std::uint8_t* p = at(address, width);
        for (std::uint32_t i = 0; i < width; ++i) {
            p[i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
        }
        // The flag goes up once the bytes are stored, and just for a write that starts at
        // stopAddress, not for a wider one that merely covers it.
        if (stopAddress && *stopAddress == address && stopContext != nullptr) {
            stopContext->stopFlag = 1;
        }
    }

    void verifySource(std::uint32_t address, std::uint32_t opcode, std::uint32_t width) override {
        log({Kind::Verify, address, width, opcode});
        // Clears bit 29, so code at 0x26000000 is compared with the bytes at 0x06000000; read and
        // write take their address as it stands.
        const std::uint8_t* p = at(address & ~0x20000000u, width);
        std::uint32_t loaded = 0;
        for (std::uint32_t i = 0; i < width; ++i) {
            loaded = loaded << 8 | p[i];
        }
        if (loaded != opcode) {
            throw std::runtime_error("fake bus: source mismatch");
        }
    }

    std::uint8_t* at(std::uint32_t address, std::uint32_t width) {
        // The sums are 64 bits wide so that an address near 0xFFFFFFFF cannot wrap round and pass.
        if (address < base_ ||
            std::uint64_t{address} + width > std::uint64_t{base_} + ram_.size()) {
            throw std::out_of_range("fake bus: no memory at " + std::to_string(address));
        }
        return ram_.data() + (address - base_);
    }

    std::size_t count(Kind kind) const {
        std::size_t n = 0;
        for (const Call& call : calls) {
            n += call.kind == kind;
        }
        return n;
    }

private:
    void log(const Call& call) {
        if (logging) {
            calls.push_back(call);
        }
    }

    std::uint32_t base_;
    std::vector<std::uint8_t> ram_;
};

} // namespace velmora::test

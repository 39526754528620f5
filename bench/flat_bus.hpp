#pragma once

#include "aot/big_endian.hpp"
#include "aot/data_bus.hpp"

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

namespace velmora::bench {

// The cheapest honest bus: one 1 MiB window of RAM (addresses wrap inside it) holding the code,
// with a real source check. What the page machinery costs on its own.
class FlatBus : public aot::DataBus {
public:
    FlatBus(std::uint32_t base, std::span<const std::uint8_t> code) : base_(base), ram_(kSize + 4) {
        std::memcpy(ram_.data(), code.data(), code.size());
    }

    std::uint64_t read(std::uint32_t address, std::uint32_t width) override {
        return loadBe(at(address), width);
    }

    void write(std::uint32_t address, std::uint32_t width, std::uint64_t value) override {
        storeBe(at(address), width, value);
    }

    void verifySource(std::uint32_t address, std::uint32_t opcode, std::uint32_t width) override {
        const std::uint8_t* p = at(address);
        if ((width == 2 ? loadBe16(p) : loadBe32(p)) != opcode) {
            throw std::runtime_error("flat bus: source mismatch");
        }
    }

private:
    static constexpr std::uint32_t kSize = 1u << 20;
    // Four spare bytes take an access that starts at the window's last address.
    std::uint8_t* at(std::uint32_t address) {
        return ram_.data() + ((address - base_) & (kSize - 1));
    }

    std::uint32_t base_;
    std::vector<std::uint8_t> ram_;
};

} // namespace velmora::bench

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <ios>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

// What every harness shares: the fuzzer's bytes taken from the front, and the one rule on how a
// reader may end: normally, or with one of the three error kinds and a message of its own.
// Anything else (a crash, a sanitizer report, another kind of error, std::bad_alloc included)
// is a finding: the harness aborts, and libFuzzer keeps the input.
namespace velmora::fuzz {

class Input {
public:
    explicit Input(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }

    // The next sizeof(T) bytes, little-endian; 0 for what is missing at the end.
    template <typename T> T take() {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(T) && !bytes_.empty(); ++i) {
            value |= std::uint64_t{bytes_.front()} << (8 * i);
            bytes_ = bytes_.subspan(1);
        }
        return static_cast<T>(value);
    }
    // A value below `count` (count > 0), from one byte when that is enough.
    std::uint32_t below(std::uint32_t count) {
        return (count <= 0x100 ? take<std::uint8_t>() : take<std::uint32_t>()) % count;
    }
    // Up to `count` bytes, fewer at the end.
    std::span<const std::uint8_t> bytes(std::size_t count) {
        const std::span<const std::uint8_t> taken = bytes_.first(std::min(count, bytes_.size()));
        bytes_ = bytes_.subspan(taken.size());
        return taken;
    }
    std::span<const std::uint8_t> rest() { return bytes(bytes_.size()); }

private:
    std::span<const std::uint8_t> bytes_;
};

// How a refusal's message may begin; a harness lists its reader's messages (a braced list, or
// an array where lists are joined).
using Messages = std::initializer_list<std::string_view>;
using MessageList = std::span<const std::string_view>;

[[noreturn]] inline void finding(const char* kind, const char* message) {
    std::fprintf(stderr, "==fuzz finding== %s: %s\n", kind, message);
    std::abort();
}

inline void checkMessage(const char* kind, const std::exception& error, MessageList messages) {
    const std::string_view text = error.what();
    for (const std::string_view message : messages) {
        if (text.substr(0, message.size()) == message) {
            return;
        }
    }
    finding(kind, error.what());
}

// Runs one input through `body` and checks how it ends. A stream failure is a runtime error by
// kind but never a reader's own refusal, so it counts as a finding.
template <typename Body>
int exercise(const std::uint8_t* data, std::size_t size, MessageList messages, Body&& body) {
    Input input(std::span<const std::uint8_t>(data, size));
    try {
        body(input);
    } catch (const std::ios_base::failure& error) {
        finding("stream failure", error.what());
    } catch (const std::runtime_error& error) {
        checkMessage("runtime error", error, messages);
    } catch (const std::out_of_range& error) {
        checkMessage("out-of-range error", error, messages);
    } catch (const std::invalid_argument& error) {
        checkMessage("invalid-argument error", error, messages);
    } catch (const std::exception& error) {
        finding(typeid(error).name(), error.what());
    } catch (...) {
        finding("unknown exception", "");
    }
    return 0;
}

} // namespace velmora::fuzz

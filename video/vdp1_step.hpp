#pragma once

#include <cstdint>

// The exact walk of one segment attribute: at step k of an n-step walk it equals
// start + k * delta / n, truncated toward zero.
namespace velmora::vdp1 {

// The walk keeps value and fraction in one 64-bit fixed-point number and adds a rounded-up step
// of |delta| * 2^40 / n. That step exceeds the true one by at most 2^-40, so after k <= n steps
// the sum is at most n * 2^-40 above k * |delta| / n, less than the 1/n by which that quotient
// falls short of the next whole number whenever n < 2^20; the whole part is then exactly the
// truncated quotient. A falling walk starts just below start + 1 and steps down, so its whole
// part is start minus the same quotient. Segment coordinates, texels and Gouraud offsets keep
// |start| + |delta| below 2^22 and n below 2^20, far inside the 64-bit range.
struct Step {
    static constexpr int kFractionBits = 40;
    static constexpr std::int64_t kOne = std::int64_t{1} << kFractionBits;

    std::int64_t position = 0;
    std::int64_t increment = 0;

    Step() = default;

    // The walk from `start` to `end` in `n` steps, at step `k` (0 <= k <= n).
    Step(std::int32_t start, std::int32_t end, std::int64_t n, std::int64_t k)
        : position(std::int64_t{start} * kOne) {
        const std::int64_t delta = std::int64_t{end} - start;
        if (n == 0 || delta == 0) {
            return;
        }
        const std::int64_t magnitude = delta < 0 ? -delta : delta;
        const std::int64_t rise = magnitude * kOne / n + 1;
        if (delta < 0) {
            position += kOne - 1 - k * rise;
            increment = -rise;
        } else {
            position += k * rise;
            increment = rise;
        }
    }

    std::int32_t value() const { return static_cast<std::int32_t>(position >> kFractionBits); }

    void advance() { position += increment; }
};

} // namespace velmora::vdp1

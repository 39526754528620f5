#pragma once

#include <cstdint>

// Addresses that SH-2 instructions compute from their own address A; constants of the page,
// worked out when it is generated. A delayed branch's slot uses its own address.
namespace velmora::aot::sh2 {

// MOV.W @(disp,PC),Rn: no alignment.
constexpr std::uint32_t pcRelativeWord(std::uint32_t a, std::uint32_t disp) {
    return a + 4 + disp * 2;
}

// MOV.L @(disp,PC),Rn and MOVA: A + 4 with its two low bits cleared.
constexpr std::uint32_t pcRelativeLong(std::uint32_t a, std::uint32_t disp) {
    return ((a + 4) & ~3u) + disp * 4;
}

// BT, BF, BT/S, BF/S (8-bit displacement) and BRA, BSR (12-bit), displacement in words.
constexpr std::uint32_t branchTarget(std::uint32_t a, std::int32_t disp) {
    return a + 4 + static_cast<std::uint32_t>(disp) * 2;
}

// The address after a delayed branch and its slot: BSR's, BSRF's and JSR's return address, and
// the base of BRAF and BSRF.
constexpr std::uint32_t afterPair(std::uint32_t a) {
    return a + 4;
}

} // namespace velmora::aot::sh2

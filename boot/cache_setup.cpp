/*
 * Records a cache initialisation as a list of register writes: cache off, the address array zeroed
 * way by way, cache on. One run leaves 280 entries, 24 for CCR and 256 for the address array. The
 * list restarts on each call, while the purge count keeps growing.
 */
#include "boot/reset_routines.hpp"

namespace velmora {
namespace {

constexpr std::uint32_t kCacheControl = 0xFFFFFE92; // CCR
constexpr std::uint32_t kAddressArray = 0x60000000;
constexpr std::uint32_t kLinesPerWay = 64;
constexpr std::uint32_t kLineBytes = 16;
constexpr std::uint32_t kWays = 4;
constexpr std::uint32_t kWaySelectShift = 6;
constexpr std::uint8_t kCacheOn = 1;
constexpr int kControlRepeats = 4; // the boot ROM writes CCR four times each step

void writeControl(NativeCodePolicy& policy, std::uint8_t value) {
    for (int i = 0; i < kControlRepeats; ++i) {
        policy.writes.push_back({kCacheControl, value, 1});
        policy.ccr = value;
    }
}

} // namespace

void bios_000040ce(NativeCodePolicy& codePolicy) {
    codePolicy.writes.clear();
    codePolicy.recordedLines = 0;
    writeControl(codePolicy, 0);
    for (std::uint32_t way = 0; way < kWays; ++way) {
        // The way number goes into CCR bits 6-7 (way 3 gives 0xC0) and must come before its lines,
        // because the line addresses below are the same for all four ways.
        writeControl(codePolicy, static_cast<std::uint8_t>(way << kWaySelectShift));
        for (std::uint32_t line = 0; line < kLinesPerWay; ++line) {
            codePolicy.writes.push_back({kAddressArray + kLineBytes * line, 0, 4});
        }
    }
    ++codePolicy.purges;
    writeControl(codePolicy, kCacheOn);
}

} // namespace velmora

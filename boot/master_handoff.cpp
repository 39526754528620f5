#include "boot/reset_routines.hpp"

namespace velmora {
namespace {

constexpr std::uint32_t kStackWord = 0x06064E7C; // a word of the game program
constexpr std::uint32_t kStartGbr = 0x060FFC00;
constexpr std::uint32_t kStartSr = 0xF0; // interrupt mask 15

} // namespace

MasterStartRecord handoff_060540a4(const WorkRam& workRam) {
    return {workRam.read32(kStackWord), kStartGbr, kStartSr};
}

} // namespace velmora

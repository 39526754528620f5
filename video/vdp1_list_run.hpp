#pragma once

#include "video/vdp1_command_list.hpp"

#include <cstdint>
#include <span>

namespace velmora {

// The points one run may walk: as many as the most tables a run may execute (16,384) plot as
// 8 x 8 sprites. A list of a few huge tables then costs no more host time per run than one of
// many small ones, so that it cannot hold the game thread for seconds; the tables it leaves
// run at the next polls, which with the real clock moves the list's end by microseconds. Lists
// of small sprites run exactly as many tables as they are granted.
inline constexpr std::uint64_t kVdp1PointsPerRun = 0x4000 * 8 * 8;

// Executes up to `tables` tables of the running list, drawing each drawing command into the
// framebuffer, and stops after the table with which the points walked reach `pointBudget`.
// Returns the tables executed; the rest of the grant waits for a later run.
std::uint32_t run_vdp1_list(NativeVdp1Job& job, std::span<const std::uint8_t> vram,
                            std::span<std::uint8_t> framebuffer, bool eightBit, std::uint8_t fbcr,
                            std::uint32_t tables, std::uint64_t pointBudget = kVdp1PointsPerRun);

} // namespace velmora

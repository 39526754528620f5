#include "app/smoke_script.hpp"

namespace velmora {
namespace {

constexpr std::uint8_t kCoin1 = 0x01;
constexpr std::uint8_t kStart1 = 0x10;
constexpr std::uint8_t kButton1 = 0x01;

// The presses before the walk: [from, until) guest seconds.
struct Press {
    double from;
    double until;
    SmokeInput input;
};
constexpr Press kPresses[] = {
    {2.0, 2.2, {kCoin1, 0}},
    {4.0, 4.2, {kStart1, 0}},
    {8.0, 8.2, {0, kButton1}},
};

constexpr double kWalkFrom = 18.0;
constexpr double kWalkLegSeconds = 3.0;
// Right, up, left, down: the direction of leg k is byte k, counted from the least significant.
constexpr std::uint32_t kWalkDirections = 0x10802040;

} // namespace

SmokeInput smokeInput(double g) {
    if (g >= kWalkFrom) {
        const auto leg = static_cast<std::uint64_t>((g - kWalkFrom) / kWalkLegSeconds) & 3;
        auto player1 = static_cast<std::uint8_t>(kWalkDirections >> (8 * leg));
        // Half-second steps: the first of every four presses the button.
        if ((static_cast<std::uint64_t>(2 * g) & 3) == 0) {
            player1 |= kButton1;
        }
        return {0, player1};
    }
    for (const Press& press : kPresses) {
        if (g >= press.from && g < press.until) {
            return press.input;
        }
    }
    return {};
}

} // namespace velmora

/*
 * Forwards the system manager's requests to the session, and polls the chip with a board object
 * that lives only for that poll.
 */
#include "session/smpc_board.hpp"

#include "video/raster_clock.hpp"

namespace velmora {

void NativeSession::SmpcSide::startSlave() {
    session_.startSlave();
}

void NativeSession::SmpcSide::sendSystemCommand(std::uint8_t command) {
    session_.platform.sendSystemCommand(command);
}

// Port 2's bit 4 holds or releases the sound CPU.
void NativeSession::SmpcSide::resetSoundPort(std::uint8_t value) {
    session_.resetSoundPort(value);
}

void NativeSession::SmpcSide::postScu(std::uint32_t source) {
    session_.postScu(source);
}

bool NativeSession::SmpcSide::clock28() const {
    return velmora::clock28(session_.workRam->bytes);
}

void NativeSession::pollSmpc() {
    pollSmpc(guestClock());
}

// Takes the caller's clock reading, so the scheduler can use the same time for this and its other
// polls.
void NativeSession::pollSmpc(std::uint64_t now) {
    SmpcSide board{*this};
    smpc.poll(now, board);
}

} // namespace velmora

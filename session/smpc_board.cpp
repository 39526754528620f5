#include "session/smpc_board.hpp"

#include "video/raster_clock.hpp"

namespace velmora {

// The slave start belongs to the scheduler (NativeSession::startSlave) and is joined here with it.
void NativeSession::SmpcSide::startSlave() {}

void NativeSession::SmpcSide::sendSystemCommand(std::uint8_t command) {
    session_.platform.sendSystemCommand(command);
}

// Port 2's bit 4 holds the sound CPU; the sound port (NativeSession::resetSoundPort) belongs to
// the sound CPU's side of the session and is joined here with it.
void NativeSession::SmpcSide::resetSoundPort(std::uint8_t) {}

void NativeSession::SmpcSide::postScu(std::uint32_t source) {
    session_.postScu(source);
}

bool NativeSession::SmpcSide::clock28() const {
    return velmora::clock28(session_.workRam->bytes);
}

void NativeSession::pollSmpc() {
    SmpcSide board{*this};
    smpc.poll(guestClock(), board);
}

} // namespace velmora

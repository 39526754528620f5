#include "session/smpc_board.hpp"

#include "video/raster_clock.hpp"

namespace velmora {

// Command 0x02 completes here; starting the slave is the scheduler's NativeSession::startSlave,
// called from this function once the scheduler is part of the session.
void NativeSession::SmpcSide::startSlave() {}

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
    SmpcSide board{*this};
    smpc.poll(guestClock(), board);
}

} // namespace velmora

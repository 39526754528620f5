#pragma once

#include "devices/smpc/smpc.hpp"
#include "session/native_session.hpp"

namespace velmora {

// The board as the system manager sees it, served by the session.
class NativeSession::SmpcSide final : public SmpcBoard {
public:
    explicit SmpcSide(NativeSession& session) : session_(session) {}

    void startSlave() override;
    void sendSystemCommand(std::uint8_t command) override;
    void resetSoundPort(std::uint8_t value) override;
    void postScu(std::uint32_t source) override;
    bool clock28() const override;

private:
    NativeSession& session_;
};

} // namespace velmora

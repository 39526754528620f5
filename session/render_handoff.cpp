#include "session/memory_map.hpp"
#include "session/native_session.hpp"

namespace velmora {
namespace {

// SINIT (0x01000000-0x017FFFFF) signals the slave, MINIT (0x01800000-0x01FFFFFF) the master.
constexpr std::uint32_t kMinit = 0x01800000;
constexpr std::uint32_t kMaster = 0;
constexpr std::uint32_t kSlave = 1;

// The game's render publication: the master signals the slave from one unit with a token in
// work RAM, and the slave acknowledges it by reading the token, or storing it beside it.
constexpr std::uint32_t kArmingUnit = 0x0605EE10;
constexpr std::uint32_t kTokenAddress = 0x060FFC48;
constexpr std::uint32_t kTokenReadUnit = 0x06062B9A;
constexpr std::uint32_t kAcknowledgeAddress = 0x060FFC44;
constexpr std::uint32_t kAcknowledgeUnit = 0x06062BC4;
constexpr unsigned kTokenRegister = 4;

} // namespace

void NativeSession::stopRequest(std::uint32_t folded) {
    const std::uint32_t target = folded >= kMinit ? kMaster : kSlave;
    captureInput(target);
    if (inTranslatedCode && !currentIsSlave && target == kSlave &&
        canonicalAddress(masterContext.pc) == kArmingUnit) {
        renderPublicationToken = workRam->read32(kTokenAddress);
        renderPublicationArmed = true;
    }
    currentContext().stopFlag = 1;
}

void NativeSession::checkRenderPublicationRead(std::uint32_t address, std::uint32_t width) {
    if (inTranslatedCode && currentIsSlave && width == 4 &&
        canonicalAddress(address) == kTokenAddress &&
        canonicalAddress(slaveContext.pc) == kTokenReadUnit &&
        slaveContext.reg(kTokenRegister) == renderPublicationToken) {
        renderPublicationArmed = false;
    }
}

void NativeSession::checkRenderPublicationWrite(std::uint32_t address, std::uint32_t width,
                                                std::uint64_t value) {
    if (inTranslatedCode && currentIsSlave && width == 4 &&
        static_cast<std::uint32_t>(value) == renderPublicationToken &&
        canonicalAddress(address) == kAcknowledgeAddress &&
        canonicalAddress(slaveContext.pc) == kAcknowledgeUnit) {
        renderPublicationArmed = false;
    }
}

} // namespace velmora

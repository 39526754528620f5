/*
 * Shares a budget of retired units among the two SH-2s and the sound CPU, one turn at a time. Each
 * pass selects the CPU, polls the devices against one clock reading, then runs a slice or skips a
 * held CPU. The turn and what is left of its quantum belong to the session, so they carry over
 * from one call to the next.
 */
#include "aot/dispatch.hpp"
#include "session/native_session.hpp"

#include <algorithm>
#include <stdexcept>

namespace velmora {
namespace {

constexpr std::uint32_t kSlaveTurn = 1;
constexpr std::uint32_t kSoundTurn = 2;
constexpr std::uint32_t kTurnCount = 3;

constexpr std::uint64_t kSh2Quantum = 64;
constexpr std::uint64_t kSoundQuantum = 24;

constexpr const char* kStopSentinel = "Native CPU returned to its stop sentinel";
constexpr const char* kQuantumExceeded = "Native scheduler exceeded its quantum";
constexpr const char* kWorkerHeld = "Native render publication requires a running worker";

// Marks the span in which an SH-2 runs translated code; cleared however the run ends.
class TranslatedCodeScope {
public:
    explicit TranslatedCodeScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TranslatedCodeScope() { flag_ = false; }
    TranslatedCodeScope(const TranslatedCodeScope&) = delete;
    TranslatedCodeScope& operator=(const TranslatedCodeScope&) = delete;

private:
    bool& flag_;
};

} // namespace

std::uint64_t NativeSession::totalRetired() const {
    return masterContext.retired + slaveContext.retired + soundContext.retired;
}

std::uint64_t NativeSession::runCooperative(std::uint64_t budget) {
    const std::uint64_t start = totalRetired();
    if (budget == 0) {
        return 0;
    }
    for (;;) {
        soundTurn = turn == kSoundTurn;
        currentIsSlave = turn == kSlaveTurn;
        // One reading of guest time serves every poll of the pass.
        const std::uint64_t now = guestClock();
        // Only a pending INTBACK step can fall due.
        if (smpc.intbackBusy != 0) {
            pollSmpc(now);
        }
        pollVideo(now);
        pollScsp(now);
        updateSoundRequest();
        if (currentIsSlave && platform.slaveHeld == 1) {
            // A held slave can neither read nor acknowledge the token, and switchTurn() would pick
            // it again on each pass, so the loop would spin without progress.
            if (renderPublicationArmed) {
                throw std::runtime_error(kWorkerHeld);
            }
            switchTurn();
        } else if (soundTurn && soundCpuHeld) {
            switchTurn();
        } else {
            const std::uint64_t before = totalRetired();
            // The loop returns once the budget is met, so the subtraction cannot wrap. With 64
            // left in the quantum and 40 in the budget the slice gets 40 units; if all retire
            // without a stop request, the next call resumes this turn with 24.
            const std::uint64_t units = std::min(quantum, budget - (before - start));
            bool yield = false;
            if (soundTurn) {
                runSound(units);
            } else {
                yield = runSh2Slice(units, now);
            }
            const std::uint64_t used = totalRetired() - before;
            if (used > quantum) {
                throw std::runtime_error(kQuantumExceeded);
            }
            quantum -= used;
            // Outside an armed hand-off, a CPU that retired nothing makes way for the next one
            // even with quantum left.
            if (used == 0 || quantum == 0 || yield) {
                switchTurn();
            }
        }
        const std::uint64_t progress = totalRetired() - start;
        if (progress >= budget) {
            return progress;
        }
    }
}

bool NativeSession::runSh2Slice(std::uint64_t units, std::uint64_t now) {
    aot::Context& context = currentContext();
    if (context.pc == context.stopPc) {
        throw std::runtime_error(kStopSentinel);
    }
    // Cleared before the delivery and the run, so the result tells of a stop requested during this
    // slice.
    context.stopFlag = 0;
    deliverCaptureInterrupt(now);
    {
        const TranslatedCodeScope scope(inTranslatedCode);
        aot::run(context, *this, units);
    }
    return context.stopFlag != 0;
}

void NativeSession::switchTurn() {
    // While the hand-off is armed the slave gets every turn until it releases it.
    if (renderPublicationArmed) {
        turn = kSlaveTurn;
        quantum = kSh2Quantum;
        return;
    }
    // From the master (0) to the slave (1) to sound (2), then round to 0.
    turn = (turn + 1) % kTurnCount;
    quantum = turn == kSoundTurn ? kSoundQuantum : kSh2Quantum;
}

} // namespace velmora

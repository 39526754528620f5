/*
 * Writes trace records and CPU registers as text files. Each public function passes
 * writeDiagnosticText a callback that fills the stream; the two store dumps share writeStores and
 * differ only in file name and list.
 */
#include "app/trace_dumps.hpp"

#include "app/output_file.hpp"
#include "host/trace_observers.hpp"

namespace velmora {
namespace {

constexpr unsigned kGeneralRegisters = 16;

void writeStores(const char* path, const std::deque<Store>& stores) {
    writeDiagnosticText(path, [&stores](std::ostream& out) {
        for (const Store& store : stores) {
            writeStoreLine(out, store);
        }
    });
}

// Register numbers are decimal and values hexadecimal without padding, so a value of 255 in
// register 10 reads R10=ff.
void writeRegisters(std::ostream& out, const aot::Context& context) {
    out << "PC=" << std::hex << context.pc;
    for (unsigned i = 0; i < kGeneralRegisters; ++i) {
        out << " R" << std::dec << i << '=' << std::hex << context.reg(i);
    }
    // Puts the stream back to decimal for whatever is written next.
    out << std::dec << '\n';
}

} // namespace

void writeFrameGates(const TraceState& trace) {
    writeStores("native-frame-gates.txt", trace.gateStores);
}

void writePlayerStores(const TraceState& trace) {
    writeStores("native-player-stores.txt", trace.playerStores);
}

void writePlayerTrace(const TraceState& trace, const NativeSession& session) {
    writeDiagnosticText("native-player-trace.txt", [&](std::ostream& out) {
        for (const ProgramCounterVisit& visit : trace.pcHistory) {
            out << cpuTag(visit.slave) << std::hex << visit.pc << std::dec << '\n';
        }
        // The two register lines carry no CPU tag; only their order tells master from slave.
        writeRegisters(out, session.masterContext);
        writeRegisters(out, session.slaveContext);
    });
}

} // namespace velmora

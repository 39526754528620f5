#pragma once

#include "session/native_session.hpp"

// Binary dumps of guest memories and registers, in guest byte order (most significant byte of
// each word first), for the crash dump and the end of a run. A dump not written whole is reported
// on standard error (app/output_file.hpp).
namespace velmora {

// "native-workram.bin": the 1 MiB high work RAM, read as 32-bit guest words.
void dumpWorkRam(NativeSession& session);
// "native-vdp1-source.bin": the 512 KiB VDP1 memory from 0x05C00000, as 32-bit guest words.
void dumpVdp1Source(NativeSession& session);
// "native-soundram.bin": the 1 MiB sound RAM, read byte by byte.
void dumpSoundRam(NativeSession& session);
// "native-scsp.bin": the sound chip's 2,048 register words through guest reads, which bring the
// chip up to the current guest time first (its timers, their pending bits, the monitor word).
void dumpScspRegisters(NativeSession& session);
// "native-scsp.bin" for the crash dump: the register words as stored, without bringing the chip
// up to date: a chip that failed in its poll would only fail again and lose the rest of the dump.
void dumpScspRegistersUnpolled(const NativeSession& session);
// "native-vdp2-regs.bin": the 512 bytes of the VDP2 register file.
void dumpVdp2Registers(const NativeSession& session);

} // namespace velmora

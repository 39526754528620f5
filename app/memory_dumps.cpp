/*
 * Copies ranges of guest memory and registers into binary files. Four dumps share one helper that
 * goes through session.read; the other two take stored state from a const session. Both SCSP dumps
 * use the same file name, so a later one replaces an earlier one.
 */
#include "app/memory_dumps.hpp"

#include "aot/big_endian.hpp"
#include "app/output_file.hpp"
#include "app/video_dump.hpp"
#include "sound/scsp_register_map.hpp"

#include <vector>

namespace velmora {
namespace {

constexpr std::uint32_t kWorkRam = 0x06000000;
// 262,144 words of 4 bytes are 0x100000 bytes, so the last read is at 0x060FFFFC.
constexpr std::uint32_t kWorkRamWords = 262'144;
constexpr std::uint32_t kVdp1Memory = 0x05C00000;
constexpr std::uint32_t kVdp1SourceWords = 131'072;
constexpr std::uint32_t kSoundRam = 0x05A00000;
constexpr std::uint32_t kSoundRamBytes = 1'048'576;
constexpr std::uint32_t kScspRegisters = 0x05B00000;
constexpr const char* kScspFile = "native-scsp.bin";

// `count` guest reads of `width` bytes from `base` on, each stored most significant byte first.
void dumpGuestReads(NativeSession& session, const char* path, std::uint32_t base,
                    std::uint32_t count, std::uint32_t width) {
    std::vector<std::uint8_t> bytes(std::size_t{count} * width);
    for (std::uint32_t i = 0; i < count; ++i) {
        // With a width of 4, read 1 takes base + 4 and fills bytes 4 to 7.
        storeBe(&bytes[std::size_t{i} * width], width, session.read(base + i * width, width));
    }
    writeDiagnosticFile(path, bytes);
}

} // namespace

void dumpWorkRam(NativeSession& session) {
    dumpGuestReads(session, "native-workram.bin", kWorkRam, kWorkRamWords, 4);
}

void dumpVdp1Source(NativeSession& session) {
    dumpGuestReads(session, "native-vdp1-source.bin", kVdp1Memory, kVdp1SourceWords, 4);
}

void dumpSoundRam(NativeSession& session) {
    dumpGuestReads(session, "native-soundram.bin", kSoundRam, kSoundRamBytes, 1);
}

void dumpScspRegisters(NativeSession& session) {
    dumpGuestReads(session, kScspFile, kScspRegisters, scsp::kRegisterWords, 2);
}

void dumpScspRegistersUnpolled(const NativeSession& session) {
    std::vector<std::uint8_t> bytes(scsp::kWindowBytes);
    // Offsets count from the start of the register window, not from a guest address; offset 2
    // fills bytes 2 and 3.
    for (std::uint32_t offset = 0; offset < scsp::kWindowBytes; offset += 2) {
        storeBe16(&bytes[offset], session.scsp.read(offset));
    }
    writeDiagnosticFile(kScspFile, bytes);
}

void dumpVdp2Registers(const NativeSession& session) {
    // The register file is also the last file of the video-state dump.
    writeDiagnosticFile(kVideoDumpFiles.back().name, session.videoView().vdp2Registers);
}

} // namespace velmora

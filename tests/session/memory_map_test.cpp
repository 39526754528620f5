/*
 * Checks how a session maps addresses: folding of mirrors, reads and writes per region, refusals
 * with their exact messages, direct views and DMA range checks. The MemoryMap tests share one
 * session, so bytes written in one test stay visible in later ones, and a changed hook or slave
 * flag has to be put back. Reads and writes accept mirrored addresses and can fall back to single
 * bytes, whereas memoryRange takes the address unfolded and validateRange returns the folded one.
 */
#include "session/memory_map.hpp"
#include "session/native_session.hpp"
#include "tests/support/board_session.hpp"
#include "tests/support/error_text.hpp"
#include "tests/support/session_test_access.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using Access = NativeSessionTestAccess;
using test::errorOf;

// One session for the whole suite: building it digests 48 MiB. Tests that write use addresses
// of their own.
class MemoryMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // GoogleTest creates a new fixture object for each test, so the session lives in a static
        // pointer; release hands its ownership over to TearDownTestSuite, which deletes it.
        session = test::makeBoardSession(test::ManualClock{}).release();
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }

    static NativeSession* session;
};

NativeSession* MemoryMap::session = nullptr;

TEST(AddressFold, CanonicalAddresses) {
    // Bit 29 is dropped in the rows below 0x40000000, and both work RAMs fold onto their first
    // copy: 0x07F04000 keeps its low 20 bits and becomes 0x06004000. The rows from 0x60000010 up
    // stay whole. The 4 KiB repeat of colour RAM is not part of the fold: 0x25F01002 loses bit 29
    // but keeps its offset 0x1002, and the read itself resolves the repeat.
    const std::pair<std::uint32_t, std::uint32_t> folds[] = {
        {0x26004000, 0x06004000}, {0x07F04000, 0x06004000}, {0x06104000, 0x06004000},
        {0x00300010, 0x00200010}, {0x20380000, 0x00280000}, {0x20000200, 0x00000200},
        {0x25F01002, 0x05F01002}, {0x60000010, 0x60000010}, {0xFFFFFE10, 0xFFFFFE10},
        {0x3FFFFFFF, 0x1FFFFFFF}, {0x00400000, 0x00400000},
    };
    for (const auto& [address, folded] : folds) {
        EXPECT_EQ(canonicalAddress(address), folded) << std::hex << address;
    }
    EXPECT_EQ(at("Message", 0x0), "Message at 0x0");
    EXPECT_EQ(at("Message", 0x25FE00A0), "Message at 0x25fe00a0");
}

TEST_F(MemoryMap, ReadsOfEveryRegion) {
    // The table below reads these values back, partly through mirrors, so each region gets a
    // pattern of its own.
    session->write(0x00200010, 4, 0x10203040); // low work RAM
    session->write(0x05A00020, 2, 0x5152);     // sound RAM
    session->write(0x05C80000, 4, 0x61626364); // VDP1 draw framebuffer
    session->write(0x05E00010, 2, 0x7172);     // VDP2 VRAM
    session->write(0x05F00002, 2, 0x8182);     // colour RAM
    session->write(0x060FFFFE, 2, 0xA1B2);     // end of work RAM
    session->write(0x06000000, 2, 0xC3D4);     // start of work RAM
    session->write(0x05E00000, 2, 0x0102);     // VDP2 VRAM start, for the wrap below
    struct Case {
        std::uint32_t address;
        std::uint32_t width;
        std::uint64_t expected;
    };
    // Values are big-endian and right-aligned, so width 3 at "EPR0" yields 0x455052. An access
    // that leaves a block is put together from bytes, each mapped on its own: 0x05E7FFFF reads
    // 0x00 from the copy's last byte, then 0x01 from the start of VRAM.
    const Case cases[] = {
        {0x00000200, 2, 0xE001},             // boot ROM, by bytes
        {0x20000200, 4, 0xE0017002},         // boot ROM, cache-through
        {0x0007FFFE, 2, 0xE07F},             // last ROM word
        {0x02000000, 4, 0x43415254},         // cartridge "CART"
        {0x24000000, 4, 0x55505052},         // cartridge offset 0x2000000 through bit 29
        {0x04FFFFFC, 4, 0x4C415354},         // last cartridge word
        {0x06004000, 4, 0x45505230},         // work RAM "EPR0"
        {0x26004000, 4, 0x45505230},         // cache-through
        {0x07F04000, 4, 0x45505230},         // mirror
        {0x06004000, 8, 0x4550523000000000}, // width 8, big-endian in one value
        {0x06004000, 3, 0x455052},           // odd width
        {0x060FFFFE, 4, 0xA1B2C3D4},         // crosses the end: bytes from 0x06000000 on
        {0x00300010, 4, 0x10203040},         // low work RAM mirror
        {0x20200010, 2, 0x1020},             //   and cache-through
        {0x05A00020, 2, 0x5152},             // sound RAM
        {0x05C80000, 4, 0x61626364},         // VDP1 memory
        {0x05E80010, 2, 0x7172},             // VDP2 VRAM window repeats every 512 KiB
        {0x05E7FFFF, 2, 0x0001},             //   a word across the copy's end, by bytes
        {0x05F01002, 2, 0x8182},             // colour RAM repeats every 4 KiB
        {0x05F7F002, 1, 0x81},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(session->read(c.address, c.width), c.expected)
            << std::hex << c.address << " width " << c.width;
    }
}

TEST_F(MemoryMap, BackupRamSitsOnOddBytes) {
    session->write(0x00180000, 1, 0x12);
    session->write(0x00180001, 1, 0x34);
    // Split into bytes: 0x56 falls on an even address and is lost, while 0x78 reaches 0x00180003.
    // An odd address maps to half its offset, rounded down, so 0x00180003 is byte 1 and 0x0018FFFF
    // is byte 0x7FFF.
    session->write(0x00180002, 2, 0x5678);
    EXPECT_EQ(session->readByte(0x00180000), 0);
    EXPECT_EQ(session->readByte(0x00180001), 0x34);
    EXPECT_EQ(session->read(0x00180000, 4), 0x00340078u);
    EXPECT_EQ(Access::backupRam(*session)[0], 0x34);
    EXPECT_EQ(Access::backupRam(*session)[1], 0x78);
    session->write(0x2018FFFF, 1, 0x9A);
    EXPECT_EQ(Access::backupRam(*session)[0x7FFF], 0x9A);
}

TEST_F(MemoryMap, ReservedPlatformWord) {
    session->write(0x257FFFFC, 2, 0xBEEF);
    EXPECT_EQ(Access::platform(*session).reserved16, 0xBEEF);
}

TEST_F(MemoryMap, StoreHookSeesEveryWriteFirst) {
    struct Seen {
        bool slave;
        std::uint32_t pc, address, width;
        std::uint64_t value;
    };
    std::vector<Seen> seen;
    // The hook runs ahead of the width and range check and of the region's refusal, so both
    // failing writes below are recorded too. The pc it gets belongs to the CPU that currentIsSlave
    // selects.
    session->storeHook = [&](bool slave, std::uint32_t pc, std::uint32_t address,
                             std::uint32_t width, std::uint64_t value) {
        seen.push_back({slave, pc, address, width, value});
    };
    session->write(0x26001000, 4, 0x11223344);
    EXPECT_EQ(errorOf<std::out_of_range>([] { session->write(0xFFFFFFFF, 2, 7); }),
              "Invalid native data transfer");
    Access::currentIsSlave(*session) = true;
    session->slaveContext.pc = 0x06002222;
    EXPECT_THROW(session->write(0x00100063, 1, 2), std::runtime_error) << "after the hook";
    Access::currentIsSlave(*session) = false;
    // The session outlives this test and the lambda refers to a local vector, so the hook must be
    // gone before the test returns. ASSERT_EQ below returns on failure, so the reset has to stand
    // ahead of it.
    session->storeHook = nullptr;
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].address, 0x06001000u) << "folded";
    EXPECT_EQ(seen[0].pc, 0x06004108u);
    EXPECT_FALSE(seen[0].slave);
    EXPECT_EQ(seen[0].value, 0x11223344u);
    EXPECT_EQ(seen[1].address, 0xFFFFFFFFu);
    EXPECT_EQ(seen[1].width, 2u);
    EXPECT_TRUE(seen[2].slave);
    EXPECT_EQ(seen[2].pc, 0x06002222u);
}

TEST_F(MemoryMap, Refusals) {
    struct Case {
        const char* what;
        std::function<void()> access;
        std::string message;
        bool outOfRange = false;
    };
    const std::string read = "Native data read service pending at 0x";
    const std::string write = "Native data write service pending at 0x";
    const std::string scu = "SCU operation outside translated reset pending at 0x";
    // Malformed transfers throw out_of_range and unserviced ones runtime_error; neither type
    // derives from the other, so outOfRange picks the one to catch. Messages carry the address as
    // the caller gave it, so 0x20080000 is not shortened to 80000. Where a transfer falls back to
    // bytes, the first failing byte is named: four bytes at 0x0007FFFE report 80000.
    const Case cases[] = {
        {"width 0", [] { session->read(0x06000000, 0); }, "Invalid native data transfer", true},
        {"width 9", [] { session->read(0x06000000, 9); }, "Invalid native data transfer", true},
        {"past 4 GiB", [] { session->read(0xFFFFFFFE, 4); }, "Invalid native data transfer", true},
        {"write width 9", [] { session->write(0x06000000, 9, 0); }, "Invalid native data transfer",
         true},
        {"byte past the boot ROM", [] { session->read(0x00080000, 1); }, read + "80000"},
        {"unfolded address in the message", [] { session->read(0x20080000, 1); },
         read + "20080000"},
        {"word across the ROM's end", [] { session->read(0x0007FFFE, 4); }, read + "80000"},
        {"boot ROM write", [] { session->write(0x00000100, 2, 0); }, write + "100"},
        {"cartridge write", [] { session->write(0x22000000, 4, 0); }, write + "22000000"},
        {"SCU 16-bit write", [] { session->write(0x05FE0010, 2, 0); }, scu + "5fe0010"},
        {"SCU 32-bit write", [] { session->write(0x25FE00A8, 4, 0); }, scu + "25fe00a8"},
        {"SCU word past the window", [] { session->write(0x05FE00BC, 8, 0); }, scu + "5fe00bc"},
        {"SCU read past the window", [] { session->read(0x05FE00BC, 8); }, read + "5fe00bc"},
        {"VDP1 ENDR read", [] { session->read(0x05D0000C, 2); }, read + "5d0000c"},
        {"VDP1 read past MODR", [] { session->readByte(0x25D00018); }, read + "25d00018"},
        {"VDP1 EDSR write", [] { session->write(0x05D00010, 2, 0); }, write + "5d00010"},
        {"SMPC input register", [] { session->readByte(0x00100001); }, read + "100001"},
        {"SMPC below its write window", [] { session->writeByte(0x000FFFFF, 0); }, write + "fffff"},
        {"on-chip byte outside the modelled registers", [] { session->read(0xFFFFFE00, 1); },
         read + "fffffe00"},
        {"on-chip FICR write", [] { session->write(0xFFFFFE18, 2, 0); }, write + "fffffe18"},
        {"SINIT byte", [] { session->write(0x01000000, 1, 0); }, write + "1000000"},
        {"cache address array off a line", [] { session->write(0x60000014, 4, 0); },
         write + "60000014"},
        {"unmapped", [] { session->writeByte(0x05000000, 0); }, write + "5000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.outOfRange ? errorOf<std::out_of_range>(c.access)
                               : errorOf<std::runtime_error>(c.access),
                  c.message)
            << c.what;
    }
}

TEST_F(MemoryMap, ByteFallbackStopsAtTheFirstFailingByte) {
    std::vector<std::uint8_t>& vdp1 = Access::vdp1Memory(*session);
    // VDP1 memory is 0xC0000 bytes from 0x05C00000, so the third byte is the first one outside.
    // The two stored before it stay: a refused wide write is not rolled back.
    EXPECT_EQ(errorOf<std::runtime_error>([] { session->write(0x05CBFFFE, 4, 0xA1A2A3A4); }),
              "Native data write service pending at 0x5cc0000");
    EXPECT_EQ(vdp1[0xBFFFE], 0xA1);
    EXPECT_EQ(vdp1[0xBFFFF], 0xA2);
}

TEST_F(MemoryMap, MemoryRangeViewsOneDirectBlockWithoutTheFold) {
    std::span<std::uint8_t> view = session->memoryRange(0x06004000, 4);
    ASSERT_EQ(view.size(), 4u);
    EXPECT_EQ(std::string(view.begin(), view.end()), "EPR0");
    view[3] = '9';
    EXPECT_EQ(session->read(0x06004000, 4), 0x45505239u) << "the view is the memory";
    // The shared session must show "EPR0" again, since ReadsOfEveryRegion compares this word.
    view[3] = '0';

    // Written here again so that the test also holds when it runs by itself or in another order.
    session->write(0x05E00010, 2, 0x7172);
    session->write(0x05F00002, 2, 0x8182);
    struct Case {
        std::uint32_t address, length;
        std::uint64_t firstBytes; // the first two bytes, or none for an empty view
    };
    // Two bytes fill at most 16 bits, so all ones cannot collide with a real expectation.
    constexpr std::uint64_t kEmpty = ~0ull;
    // A view is one contiguous block, so ranges that read() would join from separate bytes come
    // back empty, without an exception. In the wrap rows, offset 0x10 plus length 0xFFFFFFF0 is 0
    // in 32 bits, which would pass a bound check done in that width.
    const Case cases[] = {
        {0x05E80010, 2, 0x7172},           // the VDP2 VRAM window repeats its memory
        {0x05F01002, 2, 0x8182},           // and so does the colour RAM window
        {0x060FFFFE, 2, 0xA1B2},           // the last word of work RAM
        {0x060FFFFE, 4, kEmpty},           // past it
        {0x26004000, 4, kEmpty},           // no fold: not the cache-through view
        {0x07F04000, 4, kEmpty},           //   nor a work-RAM mirror
        {0x05E7FFFF, 2, kEmpty},           // across the VDP2 copy's end
        {0x05E00010, 0xFFFFFFF0u, kEmpty}, // a length that would wrap the bound
        {0x05F00002, 0xFFFFFFFEu, kEmpty}, //   of either window
        {0x00000200, 2, kEmpty},           // the boot ROM is not writable memory
        {0x00200000, 0x100000, 0x1020},    // the whole low work RAM
    };
    session->write(0x060FFFFE, 2, 0xA1B2);
    session->write(0x00200000, 2, 0x1020);
    for (const Case& c : cases) {
        view = session->memoryRange(c.address, c.length);
        if (c.firstBytes == kEmpty) {
            EXPECT_TRUE(view.empty()) << std::hex << c.address;
            continue;
        }
        ASSERT_EQ(view.size(), c.length) << std::hex << c.address;
        EXPECT_EQ(std::uint64_t{view[0]} << 8 | view[1], c.firstBytes) << std::hex << c.address;
    }
}

TEST_F(MemoryMap, ValidateRange) {
    struct Case {
        std::uint32_t address;
        // 64 bits wide, so a row can hold a length whose sum wraps: 0x06000010 plus
        // 0xFFFFFFFFFFFFFFF8 gives 0x06000008, an end that looks like work RAM.
        std::uint64_t length;
        bool destination;
        // Optional because 0 is a valid result: the boot ROM row at 0x20000000 folds to it.
        std::optional<std::uint32_t> folded; // none: refused
    };
    const auto refused = std::nullopt;
    // The end is exclusive and the direction counts. 0x02000000 with length 0x3000000 ends at
    // 0x05000000 and passes as a source; 0x04FFFFFE with length 2 ends there too but is refused as
    // a destination. 0x05F80000 is the reverse, accepted only as a destination. A range does not
    // wrap into a mirror either: two bytes from 0x060FFFFF are refused, though a plain read across
    // that end goes on at 0x06000000.
    const Case cases[] = {
        {0x26000000, 0x100000, true, 0x06000000},
        {0x060FFFFF, 2, false, refused},
        {0x00380000, 4, true, 0x00280000},
        {0x05A00000, 0x100000, true, 0x05A00000},
        {0x05C00000, 0xC0000, true, 0x05C00000},
        {0x05CBFFFF, 2, true, refused},
        {0x05E00000, 0x100000, true, 0x05E00000},
        {0x05F00000, 0x80000, false, 0x05F00000},
        {0x20000000, 0x80000, false, 0x00000000},
        {0x00000000, 0x80000, true, refused},
        {0x0007FFFF, 2, false, refused},
        {0x02000000, 0x3000000, false, 0x02000000},
        {0x04FFFFFE, 2, true, refused},
        {0x05F80000, 0x200, true, 0x05F80000},
        {0x05F80000, 0x200, false, refused},
        {0x05F801FF, 2, true, refused},
        {0x00100000, 2, false, refused},
        {0xFFFFFFF0, 0x20, true, refused},
        {0x06000010, 0xFFFFFFFFFFFFFFF8, true, refused}, // the end would wrap in 64 bits too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.address << " " << c.length << " " << c.destination);
        if (c.folded) {
            EXPECT_EQ(session->validateRange(c.address, c.length, c.destination), *c.folded);
        } else {
            EXPECT_EQ(errorOf<std::runtime_error>(
                          [&] { session->validateRange(c.address, c.length, c.destination); }),
                      at("DMA destination/source device or range pending", c.address));
        }
    }
}

} // namespace
} // namespace velmora

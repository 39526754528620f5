/*
 * Runs the reset routines of the boot ROM and the resident firmware as native functions and checks
 * what they leave in work RAM, the platform's registers, the cache policy's record and the on-chip
 * image. A reset goes through begin_reset_000034e8, continue_reset_00003504 and
 * continue_reset_00003510 in that order; the smaller routines are also run on their own to show
 * which step causes which effect. The routines find their services through address words in work
 * RAM and refuse to run if such a word is not the expected one. The interrupt mask is kept in
 * three places, work RAM, the platform and the SCU registers, which must agree.
 */
#include "aot/big_endian.hpp"
#include "boot/reset_routines.hpp"
#include "tests/support/error_text.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

using test::errorOf;
// Boot ROM offset of the first of the two copy descriptors that the reset tail runs; the second
// follows 12 bytes later, at 0x3558.
constexpr std::uint32_t kDescriptor = 0x354C;

// Raised message and whether it had the expected kind.
// Work RAM as the resident firmware leaves it, and a boot ROM with two copy descriptors.
class Reset : public ::testing::Test {
public:
    // The words at 0x06000280, 0x06000300, 0x06000340 and 0x06000344 are the bindings that the
    // routines check, and 0x06000348 holds the interrupt mask. The other values are chosen so that
    // a changed bit or a misplaced copy shows.
    Reset() : workRam(std::make_unique<WorkRam>()) {
        ram().write32(0x06000280, 0x060014C0);
        ram().write32(0x06000300, 0x060014A8);
        ram().write32(0x06000340, 0x06000C00);
        ram().write32(0x06000344, 0x06000C0A);
        ram().write32(0x06000348, 0x12345678);
        ram().write8(0x06000827, 0xC5);
        ram().write8(0x0600065B, 0x21);
        rom.resize(FirmwareData::kSize);
        // The 32 source words of the vector table are numbered, so that a shifted or shortened
        // copy is noticed.
        for (std::uint32_t i = 0; i < 32; ++i) {
            storeBe32(&rom[0x370 + 4 * i], 0xA0000000 + i);
        }
        storeBe32(&rom[0x700], 0x0BADF00D);
        descriptor(kDescriptor, 2, 0x06000400, 0x3600);
        // Its source, 0x06000404, is the second word written by the first descriptor, so the tail
        // gets 0x22222222 to 0x06000500 only if it runs the two in order.
        descriptor(kDescriptor + 12, 1, 0x06000500, 0x06000404);
        storeBe32(&rom[0x3600], 0x11111111);
        storeBe32(&rom[0x3604], 0x22222222);
    }

    WorkRam& ram() { return *workRam; }
    // A full copy of work RAM; comparing one from before a refused call with one from after it
    // shows that nothing was written, wherever it might have been.
    std::vector<std::uint8_t> snapshot() const {
        return {workRam->bytes.begin(), workRam->bytes.end()};
    }
    // A descriptor is three big-endian words: the number of 32-bit words to copy, the destination
    // and the source.
    void descriptor(std::uint32_t at, std::uint32_t count, std::uint32_t to, std::uint32_t from) {
        storeBe32(&rom[at], count);
        storeBe32(&rom[at + 4], to);
        storeBe32(&rom[at + 8], from);
    }
    // Built from rom at the time of the call, so a test must make its changes to rom or the
    // descriptors first.
    FirmwareData firmware() { return FirmwareData(rom); }

    std::unique_ptr<WorkRam> workRam;
    std::vector<std::uint8_t> rom;
    NativePlatform platform;
    NativeCodePolicy policy;
    OnChipResetConfiguration onChip;
};

TEST_F(Reset, ClearTakesExactlyTheVideoStorage) {
    // These two words lie on either side of the first cleared address, 0x060764D0; from there the
    // clear runs to the last byte of work RAM.
    ram().write32(0x060764CC, 0xAAAAAAAA);
    ram().write32(0x060764D0, 0xBBBBBBBB);
    ram().write8(0x060FFFFF, 0xCC);
    std::vector<std::uint8_t> vdp1(0xC0000, 0x5A);
    clear_06004002(ram(), vdp1);
    EXPECT_EQ(ram().read32(0x060764CC), 0xAAAAAAAAu);
    EXPECT_EQ(ram().read32(0x060764D0), 0u);
    EXPECT_EQ(ram().read8(0x060FFFFF), 0u);
    EXPECT_EQ(std::count(vdp1.begin(), vdp1.end(), 0), 0xC0000);

    std::vector<std::uint8_t> small(0xBFFFF);
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { clear_06004002(ram(), small); }),
              "Startup video data storage must be exactly 0xc0000 bytes");
}

TEST_F(Reset, BeginSetsTheMaskAndStopsTheSlave) {
    begin_reset_000034e8(ram(), platform);
    // The fixture's mask 0x12345678 is ORed with 0x7FFE and then ANDed with 0xFFFFFFFE: the low
    // half 0x5678 becomes 0x7FFE and the upper half stays.
    EXPECT_EQ(ram().read32(0x06000348), 0x12347FFEu);
    EXPECT_EQ(platform.interruptMask, 0x12347FFEu);
    // scuRegisters holds 32-bit registers, so a byte offset is divided by 4 to get the index.
    EXPECT_EQ(platform.scuRegisters[0xA0 / 4], 0x12347FFEu);
    EXPECT_EQ(ram().read8(0x06000827), 0x85) << "bit 6 cleared";
    EXPECT_EQ(platform.slaveHeld, 1);
    EXPECT_EQ(platform.systemCommand, 3);
    EXPECT_EQ(platform.systemCommands, 1u);
}

TEST_F(Reset, ContinueHoldsSoundAndSetsScuDefaults) {
    // With the four low bits set beforehand, 0x0E afterwards shows that bit 0 is cleared and its
    // neighbours are kept.
    platform.dmaOperation = 0x0F;
    // Not 0 beforehand, so the 0 expected at this offset below must have been written.
    platform.scuRegisters[0x0C / 4] = 99; // D0AD
    continue_reset_00003504(ram(), platform);
    // Bit 4 is set in the stored copy of the port, 0x21 to 0x31, and the same value goes to the
    // port itself, where that bit holds the sound CPU.
    EXPECT_EQ(ram().read8(0x0600065B), 0x31);
    EXPECT_EQ(platform.systemPort2, 0x31);
    EXPECT_EQ(platform.soundHold, 1);
    EXPECT_EQ(platform.dmaOperation, 0x0E);

    const std::pair<std::uint32_t, std::uint32_t> scu[] = {
        {0x00, 0},     {0x0C, 0},          {0x10, 0},          {0x14, 7},
        {0x34, 7},     {0x54, 7},          {0x60, 0},          {0x80, 0},
        {0x90, 0x3FF}, {0x94, 0x1FF},      {0x98, 0},          {0xA0, 0x12345678},
        {0xA8, 1},     {0xB0, 0x1FF01FF0}, {0xB4, 0x1FF01FF0}, {0xB8, 0x1F},
    };
    for (const auto& [offset, value] : scu) {
        EXPECT_EQ(platform.scuRegisters[offset / 4], value) << std::hex << offset;
    }
    EXPECT_EQ(platform.interruptMask, 0x12345678u);
    EXPECT_EQ(platform.reserved16, 13) << "bit 3 of 0x0600024b clear";
    EXPECT_EQ(platform.reserved32, 0x06000000u);
    EXPECT_EQ(platform.reserved8, 1);

    // With bit 3 set the value becomes 12 instead of 13. Running bios_000035d8 alone shows that
    // the choice is made in this step.
    ram().write8(0x0600024B, 0x08);
    bios_000035d8(ram(), platform);
    EXPECT_EQ(platform.reserved16, 12);
}

TEST_F(Reset, EachBindingIsCheckedBeforeItsRoutineChangesAnything) {
    struct Case {
        std::uint32_t slot;
        const char* message;
        std::function<void(Reset&)> run;
    };
    // The tail depends on two bindings and has one message for both, so it is run once with each
    // of them altered.
    const Case cases[] = {
        {0x06000344, "Unresolved BIOS mask-service binding at 0x06000344",
         [](Reset& r) { begin_reset_000034e8(r.ram(), r.platform); }},
        {0x06000340, "Unresolved BIOS mask-set binding at 0x06000340",
         [](Reset& r) { continue_reset_00003504(r.ram(), r.platform); }},
        {0x06000340, "Unresolved BIOS mask-set binding at 0x06000340",
         [](Reset& r) { bios_000035d8(r.ram(), r.platform); }},
        {0x06000280, "Unresolved BIOS vector-service binding in reset tail",
         [](Reset& r) { continue_reset_00003510(r.ram(), r.firmware(), r.policy, r.onChip); }},
        {0x06000300, "Unresolved BIOS vector-service binding in reset tail",
         [](Reset& r) { continue_reset_00003510(r.ram(), r.firmware(), r.policy, r.onChip); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Reset& r = *this;
        const std::uint32_t bound = ram().read32(c.slot);
        // Two bytes past the expected address is enough to be refused. The snapshot is taken after
        // this write, so that a difference can come only from the routine.
        ram().write32(c.slot, bound + 2);
        const std::vector<std::uint8_t> before = snapshot();
        EXPECT_EQ(errorOf<std::runtime_error>([&] { c.run(r); }), c.message);
        EXPECT_TRUE(before == snapshot());
        // The platform and the policy are not renewed between cases, so a change made by an
        // earlier case would still show here.
        EXPECT_EQ(platform.slaveHeld, 0);
        EXPECT_EQ(platform.scuRegisters[0x14 / 4], 0u);
        EXPECT_TRUE(policy.writes.empty());
        // Put back so that the next case fails on its own slot and not on this one.
        ram().write32(c.slot, bound);
    }
}

TEST_F(Reset, CacheSetUpIsRecorded) {
    // A leftover entry: the count of 280 and the first entry below hold only if the routine starts
    // its record afresh.
    policy.writes.push_back({1, 2, 3});
    bios_000040ce(policy);
    // Four writes come first, then 68 for each of the four ways, then four more: 4 + 4 x 68 + 4 =
    // 280. Way k starts at index 4 + 68 x k, and its last 64 writes run from 0x60000000 to
    // 0x600003F0 in steps of 0x10.
    ASSERT_EQ(policy.writes.size(), 280u);
    EXPECT_EQ(policy.writes[0], (CacheWrite{0xFFFFFE92, 0, 1}));
    EXPECT_EQ(policy.writes[4], (CacheWrite{0xFFFFFE92, 0, 1})) << "way 0";
    EXPECT_EQ(policy.writes[8], (CacheWrite{0x60000000, 0, 4}));
    EXPECT_EQ(policy.writes[71], (CacheWrite{0x600003F0, 0, 4}));
    EXPECT_EQ(policy.writes[72], (CacheWrite{0xFFFFFE92, 0x40, 1})) << "way 1";
    EXPECT_EQ(policy.writes[208], (CacheWrite{0xFFFFFE92, 0xC0, 1})) << "way 3";
    EXPECT_EQ(policy.writes[279], (CacheWrite{0xFFFFFE92, 1, 1}));
    EXPECT_EQ(policy.purges, 1u);
    EXPECT_EQ(policy.ccr, 1);
}

TEST_F(Reset, TailFillsOnChipDefaultsTablesAndCopies) {
    continue_reset_00003510(ram(), firmware(), policy, onChip);
    EXPECT_EQ(policy.writes.size(), 280u);
    EXPECT_EQ(policy.ccr, 1);
    const std::pair<std::uint32_t, std::vector<std::uint8_t>> onChipBytes[] = {
        {0xFFFFFE10, {0x81, 0x00}},
        {0xFFFFFE60, {0x01, 0x00, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x00, 0x00}},
        {0xFFFFFEE0, {0x00, 0x01, 0x00, 0x00, 0x68, 0x69}},
        {0xFFFFFF0C, {0x00, 0x00, 0x00, 0x6E}},
        {0xFFFFFFA0, {0x00, 0x00, 0x00, 0x6D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6C}},
    };
    // Counts the expected bytes that are not 0. If the whole image has just as many, nothing was
    // set outside the listed ranges.
    std::size_t nonZero = 0;
    for (const auto& [address, bytes] : onChipBytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            EXPECT_EQ(onChip.image[address - kOnChipBase + i], bytes[i]) << std::hex << address + i;
            nonZero += bytes[i] != 0;
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(onChip.image.begin(), onChip.image.end(),
                                                     [](auto b) { return b; })),
              nonZero)
        << "all other bytes stay 0";
    EXPECT_EQ(onChip.base, 0xFFFFFE00u);
    EXPECT_EQ(onChip.flag, 1);

    EXPECT_EQ(ram().read32(0x06000A80), 0xA0000000u);
    // The last of the 32 vectors: 0x06000A80 + 4 x 31 = 0x06000AFC, from ROM offset 0x3EC.
    EXPECT_EQ(ram().read32(0x06000AFC), 0xA000001Fu);
    // This is slot 64 of the handler table, 0x06000900 + 4 x 64. Its handler comes from
    // 0x06000618, which the fixture leaves 0; the ObservedPrefix test has an address there and
    // finds it in the slot.
    EXPECT_EQ(ram().read32(0x06000A00), 0x06002052u) << "a zero handler becomes the default";
    EXPECT_EQ(ram().read32(0x06000100), 0x0BADF00Du);
    EXPECT_EQ(ram().read32(0x06000400), 0x11111111u);
    EXPECT_EQ(ram().read32(0x06000404), 0x22222222u);
    EXPECT_EQ(ram().read32(0x06000500), 0x22222222u) << "second descriptor, work RAM source";
}

TEST_F(Reset, HandlerAndVectorTables) {
    resident_060014a8(ram(), 2, 0x06001234);
    EXPECT_EQ(ram().read32(0x06000908), 0x06001234u);
    const char* outside = "Unimplemented work RAM address";
    // Slot 0x3FFBC0 would lie at 0x06FFF800, past the end of work RAM.
    EXPECT_EQ(errorOf<std::out_of_range>([&] { resident_060014a8(ram(), 0x3FFBC0, 1); }), outside);
    // 0x06000900 + 4 x slot wraps to 0x060008fc in 32 bits.
    EXPECT_EQ(errorOf<std::out_of_range>([&] { resident_060014a8(ram(), 0x3FFFFFFF, 1); }),
              outside);
    // The word at the wrapped address must not have been written before the refusal.
    EXPECT_EQ(ram().read32(0x060008FC), 0u);

    // 124 bytes are 31 words, one short of the table.
    std::vector<std::uint8_t> vectors(124);
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { resident_060014c0(ram(), vectors); }),
              "Vector source must contain 32 words");
}

TEST_F(Reset, CopyDescriptorRefusals) {
    struct Case {
        const char* what;
        std::uint32_t count, to, from;
        std::uint32_t at = kDescriptor;
        const char* message;
        bool invalidArgument = false;
    };
    const char* ram = "Unimplemented work RAM address";
    // A copy of 0x40000 words, 1 MiB, is still an accepted count and gets as far as the address
    // checks; one word more is refused for the count itself. With destination 0xFFF00000 that 1
    // MiB ends exactly at 2^32, so an end computed in 32 bits would be 0.
    const Case cases[] = {
        {"unaligned descriptor", 1, 0x06000400, 0x3600, kDescriptor + 2,
         "Unaligned BIOS copy descriptor", true},
        {"count 0", 0, 0x06000400, 0x3600, kDescriptor, "Unsupported BIOS copy count"},
        {"count too large", 0x40001, 0x06000400, 0x3600, kDescriptor,
         "Unsupported BIOS copy count"},
        {"unaligned destination", 1, 0x06000402, 0x3600, kDescriptor, "Unaligned BIOS word copy",
         true},
        {"unaligned source", 1, 0x06000400, 0x3602, kDescriptor, "Unaligned BIOS word copy", true},
        {"destination below work RAM", 1, 0x05FFFFFC, 0x3600, kDescriptor, ram},
        {"destination past the end", 2, 0x060FFFFC, 0x3600, kDescriptor, ram},
        {"destination wrapping in 32 bits", 0x40000, 0xFFF00000, 0x3600, kDescriptor, ram},
        {"source past the boot ROM", 2, 0x06000400, 0x7FFFC, kDescriptor,
         "Unimplemented BIOS data address"},
        {"source past work RAM", 2, 0x06000400, 0x060FFFFC, kDescriptor, ram},
        {"source in no memory", 1, 0x06000400, 0x00100000, kDescriptor, ram},
        {"descriptor at the ROM's end", 1, 0x06000400, 0x3600, 0x7FFF8, ram},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The descriptor at 0x7FFF8 would need four bytes beyond the ROM, so it is not written.
        // The routine takes an address whose 12 bytes do not fit in the ROM for a work RAM
        // address, hence that message.
        if (c.at + 12 <= FirmwareData::kSize) {
            // Rounding down puts a valid descriptor at 0x354C for the unaligned case, which leaves
            // the address passed in as the one thing wrong.
            descriptor(c.at & ~3u, c.count, c.to, c.from);
        }
        const FirmwareData rom = firmware();
        const std::vector<std::uint8_t> before = snapshot();
        // The string named ram above hides the fixture's ram(), so work RAM is reached through
        // workRam here.
        const auto run = [&] { bios_00000d10(*workRam, rom, c.at); };
        EXPECT_EQ(c.invalidArgument ? errorOf<std::invalid_argument>(run)
                                    : errorOf<std::out_of_range>(run),
                  c.message);
        EXPECT_TRUE(before == snapshot()) << "nothing copied";
    }
    const FirmwareData rom = firmware();
    // The first address lies 8 bytes below work RAM, with just its last word inside; the second
    // wraps to 8 when 12 is added and must not pass for a ROM offset.
    EXPECT_EQ(errorOf<std::out_of_range>([&] { bios_00000d10(*workRam, rom, 0x05FFFFF8); }), ram);
    EXPECT_EQ(errorOf<std::out_of_range>([&] { bios_00000d10(*workRam, rom, 0xFFFFFFFC); }), ram);
}

TEST_F(Reset, CopyDescriptorsFromRomAndWorkRam) {
    const FirmwareData rom = firmware();
    // The result is the address after the descriptor, which is where a following one would start.
    EXPECT_EQ(bios_00000d10(ram(), rom, kDescriptor), kDescriptor + 12);
    EXPECT_EQ(ram().read32(0x06000400), 0x11111111u);
    EXPECT_EQ(ram().read32(0x06000404), 0x22222222u);

    // A descriptor in work RAM whose copy overlaps forward repeats its first word.
    ram().write32(0x06001000, 3);
    // Copying upwards word by word, each step reads what the step before has just written, so
    // 0x11111111 spreads up to 0x0600040C. A copy that read the whole source first would leave
    // 0x22222222 at 0x06000408.
    ram().write32(0x06001004, 0x06000404);
    ram().write32(0x06001008, 0x06000400);
    EXPECT_EQ(bios_00000d10(ram(), rom, 0x06001000), 0x0600100Cu);
    for (std::uint32_t a = 0x06000400; a <= 0x0600040C; a += 4) {
        EXPECT_EQ(ram().read32(a), 0x11111111u) << std::hex << a;
    }
}

TEST_F(Reset, MaskSetServiceKeepsTheMaskInAllThreePlaces) {
    resident_06000c00(ram(), platform, 0xA5A5F00F);
    EXPECT_EQ(ram().read32(0x06000348), 0xA5A5F00Fu);
    EXPECT_EQ(platform.interruptMask, 0xA5A5F00Fu);
    EXPECT_EQ(platform.scuRegisters[0xA0 / 4], 0xA5A5F00Fu);
    EXPECT_EQ(std::count(platform.scuRegisters.begin(), platform.scuRegisters.end(), 0u), 47)
        << "no other SCU register";
}

TEST_F(Reset, MaskChangeServiceAndsTheFirstArgumentWithTheSecondOrTheOldMask) {
    struct Case {
        std::uint32_t old, first, second, mask;
    };
    // The new mask is first & (second | old). In the first row 0x000000FF | 0x0000FF00 is
    // 0x0000FFFF, and ANDed with 0x0F0F0F0F it gives 0x00000F0F. In the last row the AND with 0
    // wins over the OR with all ones, because it comes last.
    const Case cases[] = {
        {0x0000FF00, 0x0F0F0F0F, 0x000000FF, 0x00000F0F},
        {0x0000FF00, 0x000000FF, 0x0F0F0F0F, 0x0000000F}, // the arguments' roles swapped
        {0x12345678, 0xFFFFFFFE, 0x00007FFE, 0x12347FFE}, // the reset's change
        {0xFFFFFFFF, 0x00000000, 0xFFFFFFFF, 0x00000000},
    };
    for (const Case& c : cases) {
        ram().write32(0x06000348, c.old);
        resident_06000c0a(ram(), platform, c.first, c.second);
        EXPECT_EQ(ram().read32(0x06000348), c.mask) << std::hex << c.old;
        EXPECT_EQ(platform.interruptMask, c.mask);
        EXPECT_EQ(platform.scuRegisters[0xA0 / 4], c.mask);
    }
}

TEST_F(Reset, PortTwoStepOnItsOwnHoldsTheSoundCpu) {
    ram().write32(0x06000340, 0); // no binding is needed
    platform.dmaOperation = 0x0F;
    bios_000040c0(ram(), platform);
    EXPECT_EQ(ram().read8(0x0600065B), 0x31);
    EXPECT_EQ(platform.systemPort2, 0x31);
    EXPECT_EQ(platform.soundHold, 1);
    // Unchanged, since clearing bit 0 of this register is the work of bios_000040a8, tested next.
    EXPECT_EQ(platform.dmaOperation, 0x0F);
    EXPECT_EQ(platform.scuRegisters[0x14 / 4], 0u) << "no SCU defaults";
}

TEST_F(Reset, DmaorStepOnItsOwnClearsOnlyDme) {
    platform.dmaOperation = 0x0F;
    bios_000040a8(platform);
    EXPECT_EQ(platform.dmaOperation, 0x0E);
    EXPECT_EQ(platform.systemPort2, 0);
    EXPECT_EQ(ram().read8(0x0600065B), 0x21);
}

TEST_F(Reset, OnChipDefaultsTakeIcrFromTheArgument) {
    continue_reset_00003510(ram(), firmware(), policy, onChip);
    OnChipResetConfiguration same;
    bios_00003020(same, 0x0001);
    EXPECT_EQ(same.image, onChip.image) << "the reset's ICR is 1";
    EXPECT_EQ(same.base, 0xFFFFFE00u);
    EXPECT_EQ(same.flag, 1);

    OnChipResetConfiguration other;
    bios_00003020(other, 0xABCD);
    EXPECT_EQ(other.image[0xE0], 0xAB);
    EXPECT_EQ(other.image[0xE1], 0xCD);
    // The argument is stored high byte first at 0xE0 and 0xE1. Putting the reset's 0x0001 back
    // there lets the two whole images be compared.
    other.image[0xE0] = 0x00;
    other.image[0xE1] = 0x01;
    EXPECT_EQ(other.image, onChip.image) << "nothing but ICR differs";
}

TEST(ObservedPrefix, ResetRoutinesAcceptWorkRamWithTheObservedSystemVariables) {
    auto workRam = std::make_unique<WorkRam>();
    install_observed_jp1_prefix(*workRam);
    const std::pair<std::uint32_t, std::uint32_t> words[] = {
        {0x06000280, 0x060014C0}, {0x06000300, 0x060014A8}, {0x06000340, 0x06000C00},
        {0x06000344, 0x06000C0A}, {0x06000618, 0x06000C34},
    };
    for (const auto& [address, value] : words) {
        EXPECT_EQ(workRam->read32(address), value) << std::hex << address;
    }

    // The tail needs valid descriptors here: a ROM of zeros would give it a copy count of 0, which
    // is refused.
    std::vector<std::uint8_t> rom(FirmwareData::kSize);
    storeBe32(&rom[0x354C], 1); // two one-word copies within work RAM
    storeBe32(&rom[0x3550], 0x06000800);
    storeBe32(&rom[0x3554], 0x06000804);
    storeBe32(&rom[0x3558], 1);
    storeBe32(&rom[0x355C], 0x06000808);
    storeBe32(&rom[0x3560], 0x0600080C);
    NativePlatform platform;
    NativeCodePolicy policy;
    OnChipResetConfiguration onChip;
    begin_reset_000034e8(*workRam, platform);
    continue_reset_00003504(*workRam, platform);
    continue_reset_00003510(*workRam, FirmwareData(rom), policy, onChip);
    EXPECT_EQ(workRam->read32(0x06000A00), 0x06000C34u) << "the observed handler in slot 64";
    EXPECT_EQ(platform.slaveHeld, 1);
}

TEST_F(Reset, MasterHandOffRecord) {
    ram().write32(0x06064E7C, 0x060FFF00);
    const MasterStartRecord start = handoff_060540a4(ram());
    EXPECT_EQ(start.stack, 0x060FFF00u);
    // 0x300 below the stack address, which is read from 0x06064E7C.
    EXPECT_EQ(start.gbr, 0x060FFC00u);
    EXPECT_EQ(start.sr, 0xF0u);
}

TEST(DisplayWait, OneStepSwitchesTheDisplayOffOnlyInsideVerticalBlanking) {
    struct Case {
        DisplayResetState before;
        bool finished;
        std::uint16_t tvmd;
    };
    // Bit 3 of tvstat alone decides: 0x0008 and 0x000F finish, while 0x0007, with the three bits
    // below it, does not. Finishing clears bit 15 of tvmd and keeps the rest, 0x8110 to 0x0110; if
    // it is already clear, the step still reports success.
    const Case cases[] = {
        {{0x8110, 0x0008}, true, 0x0110},
        {{0x8110, 0x000F}, true, 0x0110},  // with HBLANK, ODD and PAL
        {{0x8110, 0x0000}, false, 0x8110}, // in the picture
        {{0x8110, 0x0007}, false, 0x8110}, // in horizontal blanking only
        {{0x0110, 0x0008}, true, 0x0110},  // already off
    };
    for (const Case& c : cases) {
        DisplayResetState state = c.before;
        EXPECT_EQ(finish_display_000034ca(state), c.finished) << std::hex << c.before.tvstat;
        EXPECT_EQ(state.tvmd, c.tvmd);
        EXPECT_EQ(state.tvstat, c.before.tvstat);
    }
}

TEST(NativePlatform, PortTwoAndSystemCommands) {
    NativePlatform platform;
    platform.writeAudioPort2(0x5F);
    EXPECT_EQ(platform.systemPort2, 0x5F);
    EXPECT_EQ(platform.soundHold, 1);
    // 0xEF has every bit but bit 4, so that bit alone holds the sound CPU, and clearing it lets
    // go.
    platform.writeAudioPort2(0xEF);
    EXPECT_EQ(platform.soundHold, 0);

    platform.sendSystemCommand(3);
    // A repeated command leaves the slave held just the same, but it is counted again.
    platform.sendSystemCommand(3);
    EXPECT_EQ(platform.slaveHeld, 1);
    EXPECT_EQ(platform.systemCommands, 2u);
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { platform.sendSystemCommand(2); }),
              "Unimplemented system-manager command");
    // The refused command is neither stored nor counted: the last one is still 3 and the count
    // still 2.
    EXPECT_EQ(platform.systemCommand, 3);
    EXPECT_EQ(platform.systemCommands, 2u);
}

} // namespace
} // namespace velmora

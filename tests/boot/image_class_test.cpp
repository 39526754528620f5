/*
 * Checks the edges of the three memories the boot code reads: the firmware image, the cartridge
 * image and work RAM. They are read at their last valid bytes and then just outside, where
 * std::out_of_range with that memory's own message must come instead of a wrapped or partial read.
 * The firmware is addressed by offset from 0, the other two by guest address.
 */
#include "boot/cartridge_image.hpp"
#include "boot/firmware_data.hpp"
#include "boot/image_loaders.hpp"
#include "boot/work_ram.hpp"
#include "tests/support/board_images.hpp"
#include "tests/support/error_text.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace velmora {
namespace {

using test::errorOf;
TEST(ImageClasses, WrongByteCountsAreInvalidArguments) {
    // One byte short of 512 KiB here and one byte over 48 MiB below: the size must match exactly.
    EXPECT_EQ(
        errorOf<std::invalid_argument>([] { FirmwareData(std::vector<std::uint8_t>(0x7FFFF)); }),
        "Expected 512 KiB transformed BIOS data");
    EXPECT_EQ(errorOf<std::invalid_argument>(
                  [] { CartridgeImage(std::vector<std::uint8_t>(0x3000001)); }),
              "Expected 48 MiB ST-V cartridge data");
}

TEST(ImageClasses, FirmwareBounds) {
    std::vector<std::uint8_t> bytes(FirmwareData::kSize);
    bytes[0x7FFFC] = 0x12;
    bytes[0x7FFFF] = 0x78;
    const FirmwareData firmware(std::move(bytes));
    // An empty span may start right at the end, 0x80000, but one byte further even length 0 is
    // refused.
    EXPECT_TRUE(firmware.span(0x80000, 0).empty());
    EXPECT_EQ(firmware.span(0x7FFFF, 1)[0], 0x78);
    EXPECT_EQ(firmware.read32(0x7FFFC), 0x12000078u);
    const char* outside = "Unimplemented BIOS data address";
    EXPECT_EQ(errorOf<std::out_of_range>([&] { firmware.span(0x7FFFF, 2); }), outside);
    EXPECT_EQ(errorOf<std::out_of_range>([&] { firmware.span(0x80001, 0); }), outside);
    EXPECT_EQ(errorOf<std::out_of_range>([&] { firmware.span(0, 0x80001); }), outside);
    EXPECT_EQ(errorOf<std::out_of_range>([&] { firmware.read32(0x7FFFD); }), outside);
    // offset + 4 would wrap to 2 in 32 bits.
    EXPECT_EQ(errorOf<std::out_of_range>([&] { firmware.read32(0xFFFFFFFE); }), outside);
}

TEST(ImageClasses, CartridgeBoundsAndCacheThroughAlias) {
    const CartridgeImage cartridge = load_cartridge(test::kCartridge);
    const auto upper = cartridge.span(0x24000000, 4);
    EXPECT_EQ(upper.data(), cartridge.bytes().data() + 0x2000000) << "bit 29 ignored";
    EXPECT_EQ(cartridge.read32(0x04000000), 0x55505052u); // "UPPR"
    EXPECT_EQ(cartridge.read32(0x04FFFFFC), 0x4C415354u); // "LAST"
    EXPECT_EQ(cartridge.span(0x02000000, 0x3000000).size(), 0x3000000u);
    const char* outside = "Unimplemented cartridge data address";
    // The last pair has offset 1 and the largest 64-bit length: their sum wraps to 0, so a plain
    // check of offset + length against the size would let it through.
    for (const auto& [address, length] :
         std::vector<std::pair<std::uint32_t, std::uint64_t>>{{0x05000000, 1},
                                                              {0x01FFFFFF, 1},
                                                              {0x04FFFFFD, 4},
                                                              {0x02000000, 0x3000001},
                                                              {0x02000001, 0xFFFFFFFFFFFFFFFF}}) {
        EXPECT_EQ(errorOf<std::out_of_range>([&] { cartridge.span(address, length); }), outside)
            << std::hex << address << " " << length;
    }
    EXPECT_EQ(errorOf<std::out_of_range>([&] { cartridge.read32(0x04FFFFFD); }), outside);
}

TEST(ImageClasses, WorkRamReaders) {
    auto ram = std::make_unique<WorkRam>();
    WorkRam& workRam = *ram;
    workRam.bytes[0xFFFFC] = 0xAB;
    workRam.bytes[0xFFFFF] = 0xCD;
    EXPECT_EQ(workRam.read32(0x060FFFFC), 0xAB0000CDu);
    EXPECT_EQ(workRam.read8(0x060FFFFF), 0xCD);
    const char* outside = "Unimplemented work RAM address";
    EXPECT_EQ(errorOf<std::out_of_range>([&] { workRam.read32(0x060FFFFD); }), outside);
    // Three of these four bytes lie inside work RAM, but the first is one byte below its base.
    EXPECT_EQ(errorOf<std::out_of_range>([&] { workRam.read32(0x05FFFFFF); }), outside);
    EXPECT_EQ(errorOf<std::out_of_range>([&] { workRam.read32(0xFFFFFFFE); }), outside);
    EXPECT_EQ(errorOf<std::out_of_range>([&] { workRam.read8(0x06100000); }), outside);
    EXPECT_EQ(errorOf<std::out_of_range>([&] { workRam.read8(0x05FFFFFF); }), outside);
}

} // namespace
} // namespace velmora

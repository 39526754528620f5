#include "session/native_session.hpp"
#include "tests/support/board_images.hpp"
#include "tests/support/error_text.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The player hands the session the image paths as wide arguments, so that images load from a
// folder of any name: here the demo images, copied into a folder whose name has letters of no
// single narrow code page. Windows build only: natively every path is bytes anyway.
namespace velmora {
namespace {

namespace fs = std::filesystem;

class UnicodeImageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directory(folder);
        for (const char* name : {test::kEprom, test::kBios, test::kCartridge, test::kResident}) {
            fs::copy_file(name, folder / name);
        }
    }
    void TearDown() override { fs::remove_all(folder); }

    const fs::path folder = fs::current_path() / L"im\u00e1genes-\u00f1\u00fc-\u0436\u753b";
};

TEST_F(UnicodeImageFolder, TheSessionLoadsAndVerifiesImagesFromWidePaths) {
    std::unique_ptr<NativeSession> session;
    ASSERT_NO_THROW(session = std::make_unique<NativeSession>(
                        folder / L"eprom.bin", folder / L"bios.bin", folder / L"cartridge.bin",
                        folder / L"resident.bin"));
    EXPECT_EQ(session->masterContext.pc, 0x06004108u);
}

TEST_F(UnicodeImageFolder, AnImageOfTheRightSizeButAnotherDigestThereGetsTheLoadersMessage) {
    // Read whole and digested: the loader opened the file behind the wide path.
    const std::vector<char> zeros(FirmwareData::kSize);
    std::ofstream(folder / L"bios.bin", std::ios::binary | std::ios::trunc)
        .write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    EXPECT_EQ(test::errorOf([&] {
                  NativeSession(folder / L"eprom.bin", folder / L"bios.bin",
                                folder / L"cartridge.bin", folder / L"resident.bin");
              }),
              "BIOS SHA-1 mismatch");
}

} // namespace
} // namespace velmora

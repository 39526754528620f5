#include "tests/host/child_process.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace velmora {
namespace {

// The probe and the stand-in library lie in probe\ below this test's working directory. Started
// by that relative name with another folder as its working directory, the program must still
// find the library beside itself.
TEST(ControllersLaunch, ARelativeNameFromAnotherFolderStillFindsTheLibrary) {
    const std::filesystem::path elsewhere = std::filesystem::current_path() / L"elsewhere";
    std::filesystem::create_directories(elsewhere);
    const std::wstring name = L"probe\\controllers_probe.exe";
    ASSERT_TRUE(std::filesystem::exists(name));
    ASSERT_FALSE(std::filesystem::exists(elsewhere / name));

    test::ChildProcess probe(name, elsewhere);
    std::string output;
    EXPECT_EQ(probe.finish(output), 0u);
    std::erase(output, '\r');
    EXPECT_EQ(output, "Started as probe\\controllers_probe.exe\nControllers ready\n");
}

} // namespace
} // namespace velmora

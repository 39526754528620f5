#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

namespace velmora::test {

// A fresh folder under the current directory that is the current directory while the object
// lives, for code that writes its files there; removed with its contents afterwards.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& name)
        : previous_(std::filesystem::current_path()), path_(previous_ / name) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The name of the running test, for a scratch folder of its own.
inline std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "-" + info->name();
}

} // namespace velmora::test

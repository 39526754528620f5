/*
 * Splits the process's command line into wide paths and accepts the result only when its count
 * matches the narrow one.
 */
#include "app/wide_arguments_windows.hpp"

#include <memory>
#include <stdexcept>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace velmora {
namespace {

constexpr const char* kUnreadable = "Cannot read native Unicode arguments";

struct LocalRelease {
    void operator()(LPWSTR* list) const { LocalFree(list); }
};

} // namespace

std::vector<std::filesystem::path> wideArguments(int narrowCount) {
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalRelease> list(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!list || count != narrowCount) {
        throw std::runtime_error(kUnreadable);
    }
    // Each path copies its string, so the result outlives the list, which is freed on return.
    return {list.get(), list.get() + count};
}

} // namespace velmora

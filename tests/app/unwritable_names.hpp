#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Names at which a writer cannot finish its file: a directory stands there (with a file of its
// own inside), or a link to /dev/full, a device that refuses every byte as a full disk does. The
// Windows build's tests run as Windows programs, which have no /dev/full: there the full disk is
// left to the native build and to the player's runs under Wine (player_e2e.py).
namespace velmora::test {

enum class Unwritable { directory, fullDisk };

inline std::vector<Unwritable> unwritableKinds() {
#ifdef _WIN32
    return {Unwritable::directory};
#else
    return {Unwritable::directory, Unwritable::fullDisk};
#endif
}

inline const char* describe(Unwritable kind) {
    return kind == Unwritable::directory ? "a directory" : "a link to /dev/full";
}

inline void makeUnwritable(const std::string& name, Unwritable kind) {
    if (kind == Unwritable::directory) {
        std::filesystem::create_directories(name);
        std::ofstream(std::filesystem::path(name) / "kept") << "kept";
    } else {
        std::filesystem::create_symlink("/dev/full", name);
    }
}

// What stood at the name is still there, untouched: the directory with its file, or the link
// and the device it points to.
inline bool leftAlone(const std::string& name, Unwritable kind) {
    namespace fs = std::filesystem;
    if (kind == Unwritable::directory) {
        return fs::is_directory(name) && fs::is_regular_file(fs::path(name) / "kept");
    }
    return fs::is_symlink(name) && fs::is_character_file("/dev/full");
}

} // namespace velmora::test

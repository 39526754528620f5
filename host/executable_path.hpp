#pragma once

#include <filesystem>

namespace velmora {

// Windows build: the full path of this process's executable, whatever the working directory and
// the name the program was started by; empty when the system cannot tell.
std::filesystem::path executablePath();

} // namespace velmora

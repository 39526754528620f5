#pragma once

#include "tests/fuzz/harness.hpp"

#include <filesystem>
#include <string>

// Files that stand in for a reader's input, in a folder of the process's own that is emptied
// before each input and removed at exit.
namespace velmora::fuzz {

// The folder, emptied.
const std::filesystem::path& freshScratch();

// A path that the input decides is read in place of `original`: the input's bytes, the original
// with bytes changed, the original cut or lengthened, a missing file, a directory, a link that
// loops, an endless device, or the original itself.
std::string replacement(Input& input, const std::filesystem::path& original);

} // namespace velmora::fuzz

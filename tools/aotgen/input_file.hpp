#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::aotgen {

// The bytes of an input file of at most `limit` bytes. The file is read, never sized first, so
// that a device or a pipe that never ends is refused like a file that is too long. `what` names
// the input in the messages ("page plan", "image"), which all carry the path.
std::vector<std::uint8_t> readInputFile(const std::string& what, const std::string& path,
                                        std::size_t limit);

} // namespace velmora::aotgen

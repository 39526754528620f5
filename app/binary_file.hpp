#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The diagnostic files' byte-level helpers. A file that cannot be created is skipped: the
// writers never raise for file problems.
namespace velmora {

// Creates or truncates the file in binary mode and writes the bytes.
void writeBinaryFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Appends the low `width` bytes of value, least significant first.
void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, unsigned width);

} // namespace velmora

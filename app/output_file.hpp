#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>

// How the player writes its files: each is created or truncated and filled whole. A file that
// could not be finished (the disk is full) is removed, so that no cut picture, sound or dump
// passes for a whole one; only a plain file is removed, never a directory, a device or a link
// that stands at the name, which are not the writer's own output.
namespace velmora {

// Writes the bytes in binary mode. False when the file could not be created or not written whole.
[[nodiscard]] bool writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// "Cannot write " + path: what a file not written whole is reported with.
std::string cannotWrite(const std::string& path);

// The diagnostic files: a file not written whole costs one line, cannotWrite(path), on standard
// error, and the run goes on; they never raise for file problems.
void writeDiagnosticFile(const std::string& path, std::span<const std::uint8_t> bytes);
// A text file, filled by `fill`.
void writeDiagnosticText(const std::string& path, const std::function<void(std::ostream&)>& fill);

} // namespace velmora

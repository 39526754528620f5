/*
 * Fills files through one shared routine, which takes the open mode and a function that writes the
 * content. The plain writer returns the result to its caller; the diagnostic ones turn a failure
 * into a line on standard error.
 */
#include "app/output_file.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace velmora {
namespace {

bool writeWhole(const std::string& path, std::ios::openmode mode,
                const std::function<void(std::ostream&)>& fill) {
    std::ofstream out(path, mode | std::ios::trunc);
    if (!out.is_open()) {
        return false;
    }
    fill(out);
    // Closing flushes the last buffered bytes, so a full disk may show only now. Earlier write
    // errors are still set in the stream state.
    out.close();
    if (out.fail()) {
        std::error_code ignored;
        // symlink_status does not follow a link, so a link is not mistaken for its target.
        if (std::filesystem::symlink_status(path, ignored).type() ==
            std::filesystem::file_type::regular) {
            std::filesystem::remove(path, ignored);
        }
        return false;
    }
    return true;
}

void report(const std::string& path, bool written) {
    if (!written) {
        std::cerr << cannotWrite(path) + '\n'; // one insertion: the game thread writes too
    }
}

} // namespace

bool writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return writeWhole(path, std::ios::binary, [bytes](std::ostream& out) {
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    });
}

std::string cannotWrite(const std::string& path) {
    return "Cannot write " + path;
}

void writeDiagnosticFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    report(path, writeWholeFile(path, bytes));
}

void writeDiagnosticText(const std::string& path, const std::function<void(std::ostream&)>& fill) {
    report(path, writeWhole(path, std::ios::out, fill));
}

} // namespace velmora

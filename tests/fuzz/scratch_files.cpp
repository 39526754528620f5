#include "tests/fuzz/scratch_files.hpp"

#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace velmora::fuzz {
namespace {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch() : path_(fs::temp_directory_path() / ("velmora-fuzz-" + std::to_string(::getpid()))) {}
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& fresh() {
        fs::remove_all(path_);
        fs::create_directories(path_);
        return path_;
    }

private:
    fs::path path_;
};

// Each original is read once: the cartridge alone is 48 MiB.
const std::vector<std::uint8_t>& contents(const fs::path& path) {
    static std::map<fs::path, std::vector<std::uint8_t>> originals;
    auto [entry, added] = originals.try_emplace(path);
    if (added) {
        std::ifstream in(path, std::ios::binary);
        entry->second.resize(fs::file_size(path));
        in.read(reinterpret_cast<char*>(entry->second.data()),
                static_cast<std::streamsize>(entry->second.size()));
        if (!in) {
            throw std::logic_error("fuzz: cannot read " + path.string());
        }
    }
    return entry->second;
}

void write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::logic_error("fuzz: cannot write " + path.string());
    }
}

// Byte changes: (offset, value) pairs, the offset taken modulo the size.
void change(std::vector<std::uint8_t>& bytes, Input& input) {
    while (!input.empty() && !bytes.empty()) {
        const std::uint32_t offset = input.take<std::uint32_t>();
        bytes[offset % bytes.size()] = input.take<std::uint8_t>();
    }
}

enum class Form : std::uint32_t {
    InputBytes,
    Changed,
    Resized,
    Missing,
    Directory,
    LoopingLink,
    EndlessDevice,
    Original,
    Count,
};

} // namespace

const fs::path& freshScratch() {
    static Scratch scratch;
    return scratch.fresh();
}

std::string replacement(Input& input, const fs::path& original) {
    const fs::path path = freshScratch() / original.filename();
    switch (static_cast<Form>(input.below(static_cast<std::uint32_t>(Form::Count)))) {
    case Form::InputBytes:
        write(path, input.rest());
        break;
    case Form::Changed: {
        std::vector<std::uint8_t> bytes = contents(original);
        change(bytes, input);
        write(path, bytes);
        break;
    }
    case Form::Resized: {
        // Up to 64 KiB shorter or longer; the new tail is the input's byte.
        std::vector<std::uint8_t> bytes = contents(original);
        const auto delta = static_cast<std::int16_t>(input.take<std::uint16_t>());
        const std::uint8_t fill = input.take<std::uint8_t>();
        const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(bytes.size()) + delta * 2;
        bytes.resize(static_cast<std::size_t>(std::max<std::ptrdiff_t>(size, 0)), fill);
        change(bytes, input);
        write(path, bytes);
        break;
    }
    case Form::Missing:
        break;
    case Form::Directory:
        fs::create_directory(path);
        break;
    case Form::LoopingLink:
        fs::create_symlink(path.filename(), path);
        break;
    case Form::EndlessDevice:
        return "/dev/zero";
    case Form::Original:
    case Form::Count:
        return original.string();
    }
    return path.string();
}

} // namespace velmora::fuzz

/*
 * Makes the file a harness hands to its reader in place of an original: replacement() empties the
 * scratch folder, lets the input pick a form and returns a path. Small forms are built in the
 * scratch folder, while changed and resized ones come from Copies, which keeps its own folder for
 * the life of the process and edits files there. A path into either folder holds good only until
 * the next call, which empties the one and may restore the other.
 */
#include "tests/fuzz/scratch_files.hpp"

#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velmora::fuzz {
namespace {

namespace fs = std::filesystem;

// A folder of the process's own, removed at exit.
class Folder {
public:
    explicit Folder(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("velmora-fuzz-" + name + "-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A plain logic_error is none of the kinds exercise() checks against a message list, so a fault
// here ends as a finding instead of passing for a refusal.
[[noreturn]] void harnessFault(const std::string& what, const fs::path& path) {
    throw std::logic_error("fuzz: cannot " + what + " " + path.string());
}

// Each original is read once: the cartridge alone is 48 MiB.
const std::vector<std::uint8_t>& contents(const fs::path& path) {
    static std::map<fs::path, std::vector<std::uint8_t>> originals;
    // References into a std::map stay valid as entries are added, so callers may keep the returned
    // vector.
    auto [entry, added] = originals.try_emplace(path);
    if (added) {
        std::ifstream in(path, std::ios::binary);
        entry->second.resize(fs::file_size(path));
        in.read(reinterpret_cast<char*>(entry->second.data()),
                static_cast<std::streamsize>(entry->second.size()));
        if (!in) {
            harnessFault("read", path);
        }
    }
    return entry->second;
}

void writeAt(std::fstream& file, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// One copy of each original, changed in place for an input and put back before the next one,
// so that a changed cartridge costs a few writes instead of 48 MiB.
class Copies {
public:
    // The copy of `original` cut or lengthened by `delta` bytes (the new tail `fill`), then with
    // (offset, value) changes from the input, each offset taken modulo the size.
    fs::path changed(const fs::path& original, Input& input, std::int64_t delta,
                     std::uint8_t fill) {
        // Must come first: changed_ remembers a single change, and recording the next would lose
        // it.
        restore();
        const std::vector<std::uint8_t>& bytes = contents(original);
        // Copies are told apart by file name alone, so the originals in use need distinct names.
        const fs::path copy = folder_.path() / original.filename();
        if (!fs::exists(copy)) {
            fs::copy_file(original, copy);
        }
        changed_ = {original, copy, {}};
        const auto size = static_cast<std::int64_t>(bytes.size());
        // A cut longer than the file leaves it empty: 16384 bytes with a delta of -65536 gives 0.
        const auto newSize = static_cast<std::uint64_t>(std::max<std::int64_t>(size + delta, 0));
        fs::resize_file(copy, newSize);
        std::fstream file(copy, std::ios::binary | std::ios::in | std::ios::out);
        if (newSize > bytes.size()) {
            writeAt(file, bytes.size(), std::vector<std::uint8_t>(newSize - bytes.size(), fill));
        }
        // Each change uses five bytes, four for the offset and one for the value. An empty file
        // takes none, as the modulus would be 0.
        while (!input.empty() && newSize > 0) {
            const std::uint64_t offset = input.take<std::uint32_t>() % newSize;
            const std::uint8_t value = input.take<std::uint8_t>();
            writeAt(file, offset, std::span(&value, 1));
            changed_.offsets.push_back(offset);
        }
        if (!file) {
            harnessFault("change", copy);
        }
        return copy;
    }

private:
    void restore() {
        if (changed_.copy.empty()) {
            return;
        }
        const std::vector<std::uint8_t>& bytes = contents(changed_.original);
        // Taken before the resize below, since it tells where the original's bytes were cut off:
        // 16384 cut to 10000 gets bytes 10000 to 16383 rewritten.
        const std::uint64_t size = fs::file_size(changed_.copy);
        fs::resize_file(changed_.copy, bytes.size());
        std::fstream file(changed_.copy, std::ios::binary | std::ios::in | std::ios::out);
        if (size < bytes.size()) {
            writeAt(file, size, std::span(bytes).subspan(size));
        }
        for (const std::uint64_t offset : changed_.offsets) {
            // Offsets past the original size lay in the added tail, which the resize has cut off.
            if (offset < bytes.size()) {
                writeAt(file, offset, std::span(bytes).subspan(offset, 1));
            }
        }
        if (!file) {
            harnessFault("restore", changed_.copy);
        }
        changed_ = {};
    }

    struct Change {
        fs::path original;
        fs::path copy;
        std::vector<std::uint64_t> offsets;
    };
    // Kept apart from the scratch folder, which is emptied again and again, so that the copies
    // last.
    Folder folder_{"copies"};
    Change changed_;
};

void write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        harnessFault("write", path);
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
    static Folder scratch("scratch");
    // Removes links themselves, not their targets, so originals linked from here survive.
    fs::remove_all(scratch.path());
    fs::create_directories(scratch.path());
    return scratch.path();
}

// Call it before placing other files in the scratch folder, because it empties that folder.
std::string replacement(Input& input, const fs::path& original) {
    static Copies copies;
    const fs::path path = freshScratch() / original.filename();
    switch (static_cast<Form>(input.below(static_cast<std::uint32_t>(Form::Count)))) {
    case Form::InputBytes:
        write(path, input.rest());
        break;
    case Form::Changed:
        return copies.changed(original, input, 0, 0).string();
    case Form::Resized: {
        // Up to 64 KiB shorter or longer.
        const std::int64_t delta =
            std::int64_t{static_cast<std::int16_t>(input.take<std::uint16_t>())} * 2;
        const std::uint8_t fill = input.take<std::uint8_t>();
        return copies.changed(original, input, delta, fill).string();
    }
    case Form::Missing:
        break;
    case Form::Directory:
        fs::create_directory(path);
        break;
    case Form::LoopingLink:
        // The target is the link's own name, resolved in its own folder, so following it never
        // reaches a file.
        fs::create_symlink(path.filename(), path);
        break;
    case Form::EndlessDevice:
        return "/dev/zero";
    // The original itself is handed out, so a reader must not write to it. Count cannot come from
    // below() and only completes the switch.
    case Form::Original:
    case Form::Count:
        return original.string();
    }
    return path.string();
}

} // namespace velmora::fuzz

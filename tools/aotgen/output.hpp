#pragma once

#include "tools/aotgen/page_code.hpp"

#include <string>
#include <vector>

namespace velmora::aotgen {

struct Translation {
    std::vector<PageCode> sh2Pages;
    std::vector<PageCode> m68kPages; // consecutive page numbers
    std::vector<std::string> inputs; // described in every file's header
};

// Writes pages_0.cpp .. pages_<shards-1>.cpp, page_table.cpp and manifest.txt into the folder.
// Files whose content is unchanged are left alone, so rebuilds stay incremental.
// Writes the file unless it already holds exactly this content.
void writeIfChanged(const std::string& path, const std::string& content);

void writeTranslation(const Translation& translation, const std::string& folder, unsigned shards);

} // namespace velmora::aotgen

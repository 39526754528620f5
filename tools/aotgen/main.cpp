#include "tools/aotgen/arguments.hpp"
#include "tools/aotgen/translate.hpp"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace velmora::aotgen;
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() == 1 && words[0] == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Arguments arguments;
    try {
        arguments = parseArguments(words);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "aotgen: %s\n%s", error.what(), kUsage);
        return 2;
    }
    try {
        translate(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "aotgen: %s\n", error.what());
        return 1;
    }
    return 0;
}

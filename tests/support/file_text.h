// A file's whole contents, as the tests read back what a program wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace qv::test {

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace qv::test

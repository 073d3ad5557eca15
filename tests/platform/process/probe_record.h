// Reading what the process probe recorded, for the tests that start it.
#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "wait_for.h"

namespace qv::test {

struct ProbeRecord {
    bool found = false;
    int nice = 0;
    std::string folder;
    int inheritedDescriptors = -1;
    std::vector<std::string> arguments;
};

// Waits up to `limitMs` for the probe's record file and reads it.
inline ProbeRecord readProbeRecord(const std::string& file, int limitMs = 20000) {
    ProbeRecord record;
    std::ifstream in;
    waitFor(
        [&] {
            in.open(file, std::ios::binary);
            return static_cast<bool>(in);
        },
        std::chrono::milliseconds(limitMs), std::chrono::milliseconds(10));
    if (!in) return record;
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    for (int i = 0; i < 4 && std::getline(lines, line); ++i) {
        if (line.rfind("fds=", 0) == 0) record.inheritedDescriptors = std::stoi(line.substr(4));
        if (line.rfind("nice=", 0) == 0) record.nice = std::stoi(line.substr(5));
        if (line.rfind("cwd=", 0) == 0) record.folder = line.substr(4);
        if (line.rfind("argc=", 0) == 0) count = std::stoi(line.substr(5));
    }
    std::string argument;
    while (std::getline(lines, argument, '\0')) record.arguments.push_back(argument);
    record.found = static_cast<int>(record.arguments.size()) == count - 1;
    return record;
}

// The nice value of a running process from /proc (field 19 of its stat line); -100 if gone.
inline int niceOfProcess(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -100;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    // Fields after the command name start at 3 (state); nice is field 19.
    for (int i = 3; i < 19; ++i) rest >> field;
    int nice = -100;
    rest >> nice;
    return nice;
}

}  // namespace qv::test

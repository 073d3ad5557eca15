// Alarm sound for tests: remembers every file played and every beep, and always succeeds
// unless told otherwise.
#pragma once

#include <string>
#include <vector>

#include "platform/sound.h"

namespace qv::test {

class RecordingSound final : public Sound {
  public:
    bool playFile(const std::string& path) override {
        played.push_back(path);
        return plays;
    }
    bool beep() override {
        ++beeps;
        return plays;
    }
    std::vector<std::string> played;
    int beeps = 0;
    bool plays = true;
};

}  // namespace qv::test

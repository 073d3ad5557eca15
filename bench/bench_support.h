// What the benchmarks share: a prompter that answers every box with its default (and prints
// it), and the process's resident memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/prompter.h"
#include "store/store_status.h"

namespace qv::bench {

class DefaultAnswers final : public qv::Prompter {
  public:
    int ask(const qv::MessageBoxRequest& request) override {
        std::printf("box: %s\n", request.text.c_str());
        return request.defaultButton;
    }
};

// Ends the benchmark when building its data fails: figures over a half-built store mean
// nothing.
inline void mustSucceed(qv::StoreCode code) {
    if (code == qv::StoreCode::Ok) return;
    std::fprintf(stderr, "store: %s\n", qv::storeCodeText(code).c_str());
    std::abort();
}

// Resident memory in kB (VmRSS of /proc/self/status); 0 when it cannot be read.
inline long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
    }
    return 0;
}

}  // namespace qv::bench

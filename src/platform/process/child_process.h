// Creating a child process without any shell: fork, set its priority and folder, exec. The
// exec failure of the child is reported back to the parent through a close-on-exec pipe.
#pragma once

#include <string>
#include <vector>

#include "platform/launcher.h"

namespace qv {

struct ChildSpawn {
    std::string program;                 // resolved path (see resolveProgram)
    std::vector<std::string> arguments;  // without argv[0]
    std::string folder;                  // empty = inherit
    int niceValue = 0;
    bool setNice = true;
};

struct [[nodiscard]] ChildResult {
    int pid = 0;  // 0 when not started
    int error = 0;
    bool niceApplied = true;  // false: the wanted nice value was refused, the child runs at 0
                              // or at the value it inherited
};

// The nice value that stands for a priority on this system.
int niceValueFor(ProcessPriority priority);

// Where exec would find `program`: itself when it contains a '/', else the first executable
// regular file of that name in PATH. Empty when not found.
std::string resolveProgram(const std::string& program);

// Starts the child in a session of its own with no inherited descriptors but 0-2. Never
// throws; on failure pid = 0 and error = the errno of the failed step.
ChildResult spawnChild(const ChildSpawn& spawn);

}  // namespace qv

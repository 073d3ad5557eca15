// What the program's command line selects for one run.
#pragma once

#include <string>
#include <vector>

namespace qv {

struct StartupOptions {
    // "/I" (any letter case) as an argument, or --inactive: the monitor starts inactive and
    // Setup is locked for this run.
    bool inactive = false;
};

// Reads the arguments after the program name; anything not recognised is ignored.
StartupOptions parseStartupOptions(const std::vector<std::string>& args);

}  // namespace qv

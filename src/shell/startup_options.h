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

// What to do with a command line before any window, display or folder is touched: run, or
// answer --help / --version on standard output, or refuse an option nobody knows (status 2).
// Qt's own options (-platform, -style, --display...) are let through for QApplication; other
// words that are not options are ignored.
struct CommandLineAnswer {
    enum class Kind { Run, Help, Version, Refuse };
    Kind kind = Kind::Run;
    std::string text;  // the help or version text, or the refusal line
    int exitCode = 0;  // for everything but Run
};
CommandLineAnswer checkCommandLine(const std::vector<std::string>& args);

}  // namespace qv

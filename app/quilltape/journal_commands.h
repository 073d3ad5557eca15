// quilltape --record and --play: the recorder and the player without a window.
#pragma once

#include <string>

namespace qv {

// Records the desktop into the file until the stop keys or SIGINT/SIGTERM; prints what it
// does on stdout. Returns the exit status.
int recordMacroCommand(const std::string& path);

// Replays the file on the desktop at `speed`; SIGINT stops it. Returns the exit status.
int playMacroCommand(const std::string& path, double speed);

}  // namespace qv

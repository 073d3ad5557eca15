// Quilltape's command line:
//   quilltape [FILE.MAC]                  edit the file (no file dialog)
//   quilltape edit=FILE.MAC               the same ("edit=" found anywhere, in any letter case)
//   quilltape --record FILE.MAC           record the desktop into the file until the stop
//                                         keys or SIGINT
//   quilltape --play FILE.MAC [--speed F] replay the file (F 2 = twice as fast)
#pragma once

#include <string>
#include <vector>

namespace qv {

struct QuilltapeOptions {
    enum class Mode { Edit, Record, Play, Help, Invalid };
    Mode mode = Mode::Edit;
    std::string path;  // empty: ask with the file dialog
    double speed = 1.0;
    std::string error;  // for Invalid
};

// `args` without the program name.
QuilltapeOptions parseQuilltapeArgs(const std::vector<std::string>& args);

std::string quilltapeUsage();

}  // namespace qv

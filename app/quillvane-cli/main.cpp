// quillvane-cli: looks at, adds, changes and removes tasks of a Quillvane data folder from the
// command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli_command.h"
#include "schedule/task_tables.h"
#include "script/script_files.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Tasks added with exceptions copy their script items through these passes.
    qv::ScriptFileTaskItems scriptItems;
    qv::setTaskScriptItems(&scriptItems);
    return qv::cli::runCli(args, std::cout, std::cerr);
}

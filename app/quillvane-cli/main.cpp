// quillvane-cli: looks at and adds tasks of a Quillvane data folder from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli_command.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return qv::cli::runCli(args, std::cout, std::cerr);
}
